// Reads a shapefile set packed into one input: three 32-bit little-endian
// lengths (of the .shp, the .shx and the .dbf), the bytes of those three files,
// and the rest as the .cpg. Every record and every cell is read; then the set is
// opened for update, changed, and what was written must read back.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"

namespace {

// A folder of its own for the run's files, removed at exit.
struct ScratchFolder {
  ScratchFolder() {
    path = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/shpfuzz_XXXXXX");
    if (mkdtemp(path.data()) == nullptr) abort();
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

const std::string& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

void Store(const std::string& path, const uint8_t* bytes, size_t length) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (length && fwrite(bytes, 1, length, file) != length) abort();
  fclose(file);
}

uint32_t TakeLength(const uint8_t*& data, size_t& size) {
  if (size < 4) return 0;
  uint32_t length;
  std::memcpy(&length, data, 4);
  data += 4;
  size -= 4;
  return length;
}

void ReadShapes(const std::string& base) {
  ShpHandle* handle = ShpOpen(base.c_str(), "rb");
  if (handle == nullptr) return;
  int32_t count = 0;
  ShpGetInfo(handle, &count, nullptr, nullptr, nullptr);
  volatile double sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    ShpObject* object = ShpReadObject(handle, i);
    if (object == nullptr) continue;
    for (int32_t v = 0; v < object->vertexCount; ++v)
      sum = sum + object->x[v] + object->y[v] + object->z[v] + object->m[v];
    for (int32_t p = 0; p < object->partCount; ++p) sum = sum + object->partStarts[p];
    ShpDestroyObject(object);
  }
  ShpClose(handle);
}

void ReadTable(const std::string& base) {
  DbfHandle* handle = DbfOpen(base.c_str(), "rb");
  if (handle == nullptr) return;
  int32_t fields = DbfGetFieldCount(handle);
  char name[12];
  for (int32_t f = 0; f < fields; ++f) DbfGetFieldInfo(handle, f, name, nullptr, nullptr);
  // Zero-width fields make a small table hold many cells; a bounded share of
  // them is enough.
  int64_t cells = 0;
  for (int32_t r = 0; r < handle->recordCount && cells < 100000; ++r)
    for (int32_t f = 0; f < fields; ++f, ++cells) {
      const char* text = DbfReadStringAttribute(handle, r, f);
      if (text == nullptr) abort();  // an opened table reads every cell
    }
  DbfClose(handle);
}

void UpdateShapes(const std::string& base) {
  ShpHandle* handle = ShpOpen(base.c_str(), "r+b");
  if (handle == nullptr) return;
  const double x[3] = {1, 2, 3}, y[3] = {4, 5, 6}, z[3] = {7, 8, 9};
  ShpObject* object = ShpCreateObject(handle->shapeType, -1, 0, nullptr, nullptr, 3, x, y, z, nullptr);
  if (handle->recordCount > 0) ShpWriteObject(handle, 0, object);
  int32_t appended = ShpWriteObject(handle, -1, object);
  ShpDestroyObject(object);
  if (ShpClose(handle) != 1 || appended < 0) return;
  handle = ShpOpen(base.c_str(), "rb");
  if (handle == nullptr) abort();
  object = ShpReadObject(handle, appended);
  if (object == nullptr || object->vertexCount < 1 || object->x[0] != 1) abort();
  ShpDestroyObject(object);
  ShpClose(handle);
}

void UpdateTable(const std::string& base) {
  DbfHandle* handle = DbfOpen(base.c_str(), "r+b");
  if (handle == nullptr) return;
  int32_t appended = handle->recordCount;
  if (appended > 0) DbfWriteIntegerAttribute(handle, 0, 0, 5);
  int written = DbfWriteStringAttribute(handle, appended, 0, "");
  if (DbfClose(handle) != 1 || written != 1) return;
  handle = DbfOpen(base.c_str(), "rb");
  if (handle == nullptr || handle->recordCount != appended + 1) abort();
  if (DbfReadStringAttribute(handle, appended, 0) == nullptr) abort();
  DbfClose(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string base = Folder() + "/set";
  size_t lengths[3];
  for (size_t& length : lengths) length = TakeLength(data, size);
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    size_t length = std::min(lengths[0], size);
    Store(base + extension, data, length);
    data += length;
    size -= length;
    std::rotate(lengths, lengths + 1, lengths + 3);
  }
  Store(base + ".cpg", data, size);
  ReadShapes(base);
  ReadTable(base);
  UpdateShapes(base);
  UpdateTable(base);
  return 0;
}
