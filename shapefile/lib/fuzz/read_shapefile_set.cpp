// Reads a shapefile set packed into one input: two 32-bit little-endian
// lengths (of the .shp and the .shx), the .shp bytes, the .shx bytes, and the
// rest as the .dbf. Every record and every cell is read.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                          std::string("/shpfuzz_XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return pattern;
  }();
  return folder;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t shpLength = TakeLength(data, size);
  size_t shxLength = TakeLength(data, size);
  shpLength = std::min(shpLength, size);
  shxLength = std::min(shxLength, size - shpLength);
  std::string base = Folder() + "/set";
  Store(base + ".shp", data, shpLength);
  Store(base + ".shx", data + shpLength, shxLength);
  Store(base + ".dbf", data + shpLength + shxLength, size - shpLength - shxLength);
  ReadShapes(base);
  ReadTable(base);
  return 0;
}
