/*
 * Reads and writes a pair of shape files: the .shp records and the .shx index that locates them.
 * Opening validates both headers and loads the index into the handle; reads and writes then go
 * through that in-memory index and one record buffer shared by the handles. A write changes the
 * record, the index and the bounds in memory, but the headers and the index reach the files only
 * in ShpClose, so a changed set is complete only after that call. A created set lives in temporary
 * files that replace their targets on close, while an opened one is changed in place.
 */
#include "shapefile/shape_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/paths.h"
#include "file_support.h"

using namespace shapefile_detail;

namespace {

// Both the .shp and the .shx file start with a header of this size.
constexpr int kHeaderBytes = 100;
constexpr int kRecordHeaderBytes = 8;
constexpr int kIndexEntryBytes = 8;
constexpr int32_t kFileCode = 9994;
// Accepted when reading only; BuildHeader writes kFileCode, so an updated file loses the old code.
constexpr int32_t kOldFileCode = 9997;
constexpr int32_t kVersion = 1000;
// The handle keeps offsets and sizes as int32_t byte counts, so the limit is 2147483647 bytes,
// although the files count in 16-bit words and could name larger positions.
constexpr int64_t kLargestFile = std::numeric_limits<int32_t>::max();

// The record buffer that every handle shares; released by any ShpClose.
unsigned char* g_shpRecordBuffer = nullptr;
// Capacity in bytes, not the size of the current record. Loading or writing a record overwrites
// the buffer and may move it, and a close frees it, so a pointer into it must not be kept across
// those calls.
size_t g_shpRecordBufferSize = 0;

// Groups the types by the layout of their record content; Z and M blocks are decided separately by
// HasZBlock and WritesMBlock.
enum class ShapeFamily { Point, MultiPoint, Parts, Other };

// The null type and unknown values give Other, which ShpReadObject answers with an object without
// geometry and ShpWriteObject refuses.
ShapeFamily FamilyOf(int32_t type) {
  switch (type) {
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM: return ShapeFamily::Point;
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM: return ShapeFamily::MultiPoint;
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM:
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
    case SHPT_MULTIPATCH: return ShapeFamily::Parts;
    default: return ShapeFamily::Other;
  }
}

// A multipatch has a Z block although it is not one of the types with a Z name.
bool HasZBlock(int32_t type) {
  return type == SHPT_POINTZ || type == SHPT_ARCZ || type == SHPT_POLYGONZ || type == SHPT_MULTIPOINTZ ||
         type == SHPT_MULTIPATCH;
}

// The types the format defines; a header naming another describes nothing readable.
bool IsDefinedShapeType(int32_t type) {
  switch (type) {
    case SHPT_NULL:
    case SHPT_POINT:
    case SHPT_ARC:
    case SHPT_POLYGON:
    case SHPT_MULTIPOINT:
    case SHPT_POINTZ:
    case SHPT_ARCZ:
    case SHPT_POLYGONZ:
    case SHPT_MULTIPOINTZ:
    case SHPT_POINTM:
    case SHPT_ARCM:
    case SHPT_POLYGONM:
    case SHPT_MULTIPOINTM:
    case SHPT_MULTIPATCH: return true;
    default: return false;
  }
}

bool IsMeasuredType(int32_t type) {
  return type == SHPT_POINTM || type == SHPT_ARCM || type == SHPT_POLYGONM || type == SHPT_MULTIPOINTM;
}

// The measures of the Z types are optional; an object can leave them out.
bool WritesMBlock(int32_t type, bool measuresWritten) {
  // A multipatch is written without measures whatever the object asks for. ContentBytes and the
  // writing code both use this answer, so the computed size and the bytes written stay equal.
  return IsMeasuredType(type) || (HasZBlock(type) && type != SHPT_MULTIPATCH && measuresWritten);
}

// Two types whose records are read alike (an Arc file may hold Polygon records).
bool SameRecordLayout(int32_t a, int32_t b) {
  // Measures are left out of the comparison because the readers detect them from the length that
  // remains. A Polygon record in a PolygonM file is therefore accepted, while one in a PolygonZ
  // file is not.
  return FamilyOf(a) == FamilyOf(b) && HasZBlock(a) == HasZBlock(b) && (a == SHPT_MULTIPATCH) == (b == SHPT_MULTIPATCH);
}

// Every part starts at a vertex, the first at vertex 0, each after the one
// before it; a shape without vertices has at most one (empty) part.
bool PartStartsAreValid(const int32_t* starts, int32_t partCount, int32_t vertexCount) {
  // Returns before it looks at starts when there are no parts, so a null array is fine here.
  if (vertexCount == 0) return partCount == 0 || (partCount == 1 && starts[0] == 0);
  if (partCount < 1 || starts[0] != 0) return false;
  for (int32_t i = 1; i < partCount; ++i)
    if (starts[i] <= starts[i - 1]) return false;
  // The starts increase, so checking the last one bounds them all. With 8 vertices the starts 0, 4
  // pass, but 0, 8 fail because the second part would have no vertex.
  return starts[partCount - 1] < vertexCount;
}

double ValueOrZero(const double* values, int32_t i) { return values ? values[i] : 0.0; }

// Tries the two usual spellings first and searches the folder for a name in mixed case only when
// neither opens.
FILE* OpenCompanion(const std::string& basePath, const char* lower, const char* upper, const char* mode) {
  for (const char* extension : {lower, upper}) {
    if (FILE* file = fopen((basePath + extension).c_str(), mode)) return file;
  }
  std::string found = base::FindFileIgnoringCase(basePath + lower);
  return found.empty() ? nullptr : fopen(found.c_str(), mode);
}

bool HasAcceptedFileCode(const unsigned char* header) {
  int32_t code = LoadInt32BE(header);
  return code == kFileCode || code == kOldFileCode;
}

// Length in bytes that a header declares, or -1 when it is below a header or
// beyond what the file holds.
int64_t DeclaredLength(const unsigned char* header, int64_t actualLength) {
  // The header counts 16-bit words, so a stored 50 means 100 bytes, a file with a header and
  // nothing else. Widening before the multiplication keeps large counts from overflowing.
  int64_t declared = int64_t{LoadInt32BE(header + 24)} * 2;
  if (declared < kHeaderBytes || declared > actualLength) return -1;
  return declared;
}

bool ReadHeader(FILE* file, unsigned char* header, int64_t& declaredLength) {
  int64_t actual = FileLength(file);
  // FileLength gives -1 on failure, which this comparison rejects together with files that are too
  // short.
  if (actual < kHeaderBytes || !ReadAt(file, 0, header, kHeaderBytes)) return false;
  if (!HasAcceptedFileCode(header)) return false;
  declaredLength = DeclaredLength(header, actual);
  return declaredLength >= 0 && declaredLength <= kLargestFile;
}

// An entry's offset or size in bytes; -1 for values that no record can have.
int32_t WordsToBytes(int32_t words) { return (words < 0 || int64_t{words} * 2 > kLargestFile) ? -1 : words * 2; }

bool LoadIndex(ShpHandle* handle, int64_t indexLength) {
  // A trailing partial entry is dropped: 130 bytes leave 30 after the header, which make 3
  // entries.
  int64_t count = (indexLength - kHeaderBytes) / kIndexEntryBytes;
  // An empty index still gets one slot, so that a null pointer can only mean a failed allocation.
  size_t slots = static_cast<size_t>(std::max<int64_t>(count, 1));
  handle->recordOffsets = static_cast<int32_t*>(calloc(slots, sizeof(int32_t)));
  handle->recordSizes = static_cast<int32_t*>(calloc(slots, sizeof(int32_t)));
  auto* entries = static_cast<unsigned char*>(malloc(slots * kIndexEntryBytes));
  bool loaded = handle->recordOffsets && handle->recordSizes && entries &&
                ReadAt(handle->shxFile, kHeaderBytes, entries, count * kIndexEntryBytes);
  for (int64_t i = 0; loaded && i < count; ++i) {
    handle->recordOffsets[i] = WordsToBytes(LoadInt32BE(entries + i * kIndexEntryBytes));
    handle->recordSizes[i] = WordsToBytes(LoadInt32BE(entries + i * kIndexEntryBytes + 4));
  }
  free(entries);
  handle->recordCount = handle->maxRecords = static_cast<int32_t>(count);
  // On failure the arrays stay in the handle, and LoadPair releases them through FreeHandle.
  return loaded;
}

// The header's bounds in file order: x, y minima, x, y maxima, z range, m range.
template <typename Handle>
auto HeaderBounds(Handle* h) {
  // Pointers rather than values, so that LoadPair and BuildHeader share one order for reading and
  // writing. The handle keeps the axes as x, y, z, m in two arrays, whereas the file puts both x,
  // y minima before the maxima and then stores z and m as ranges.
  return std::array{&h->boundsMin[0], &h->boundsMin[1], &h->boundsMax[0], &h->boundsMax[1],
                    &h->boundsMin[2], &h->boundsMax[2], &h->boundsMin[3], &h->boundsMax[3]};
}

// The streams must be closed first: the handle also owns the buffer that a created .shp stream
// writes through.
void FreeHandle(ShpHandle* handle) {
  free(handle->recordOffsets);
  free(handle->recordSizes);
  delete handle;
}

// Reads the headers and the index of an open pair; takes over both files.
ShpHandle* LoadPair(FILE* shp, FILE* shx, bool writable) {
  // Both files are closed on every failing path from here on, so a caller must not close them
  // again after a null result.
  auto* handle = new (std::nothrow) ShpHandle;
  if (handle == nullptr) {
    fclose(shp);
    fclose(shx);
    return nullptr;
  }
  handle->shpFile = shp;
  handle->shxFile = shx;
  handle->writable = writable;
  unsigned char mainHeader[kHeaderBytes], indexHeader[kHeaderBytes];
  int64_t mainLength = 0, indexLength = 0;
  if (!ReadHeader(shp, mainHeader, mainLength) || !ReadHeader(shx, indexHeader, indexLength) ||
      !IsDefinedShapeType(LoadInt32LE(mainHeader + 32)) || !LoadIndex(handle, indexLength)) {
    fclose(shp);
    fclose(shx);
    FreeHandle(handle);
    return nullptr;
  }
  // The declared length, not the size on disk, is where the next record is appended; bytes beyond
  // it do not belong to the records and get overwritten.
  handle->fileSize = static_cast<int32_t>(mainLength);
  handle->shapeType = indexHeader[32];
  auto bounds = HeaderBounds(handle);
  for (int i = 0; i < 8; ++i) *bounds[i] = LoadDoubleLE(indexHeader + 36 + 8 * i);
  // Without records the header's bounds describe no vertex, so the first shape written must
  // replace them rather than widen them.
  handle->boundsSet = handle->recordCount > 0;
  return handle;
}

// The caller passes the length because the two files share everything in the header but that. The
// file code and length are big-endian, the version, type and bounds little-endian; the eight
// doubles from byte 36 fill the header exactly to byte 100.
void BuildHeader(const ShpHandle* handle, unsigned char* header, int64_t lengthBytes) {
  std::memset(header, 0, kHeaderBytes);
  StoreInt32BE(header, kFileCode);
  StoreInt32BE(header + 24, static_cast<int32_t>(lengthBytes / 2));
  StoreInt32LE(header + 28, kVersion);
  StoreInt32LE(header + 32, handle->shapeType);
  auto bounds = HeaderBounds(handle);
  for (int i = 0; i < 8; ++i) StoreDoubleLE(header + 36 + 8 * i, *bounds[i]);
}

// Also writes the whole index from memory, since neither PlaceRecord nor ShpWriteObject touches
// the .shx file.
bool ShpWriteHeader(ShpHandle* handle) {
  unsigned char header[kHeaderBytes];
  BuildHeader(handle, header, handle->fileSize);
  // The cursor goes along because this write moves the stream; otherwise a later record at the old
  // end would be taken for a continuation and land in the wrong place.
  bool written = WriteAt(handle->shpFile, 0, header, kHeaderBytes, &handle->shpCursor);
  int64_t indexLength = int64_t{handle->recordCount} * kIndexEntryBytes + kHeaderBytes;
  BuildHeader(handle, header, indexLength);
  // The call stands before written so that it is made even after an earlier failure, while the
  // failure is still remembered.
  written = WriteAt(handle->shxFile, 0, header, kHeaderBytes) && written;
  size_t entryBytes = static_cast<size_t>(handle->recordCount) * kIndexEntryBytes;
  auto* entries = static_cast<unsigned char*>(malloc(std::max<size_t>(entryBytes, 1)));
  if (entries == nullptr) return false;
  for (int32_t i = 0; i < handle->recordCount; ++i) {
    // The file holds offsets and sizes in 16-bit words: a record at byte 100 with 128 bytes of
    // content is stored as 50 and 64.
    StoreInt32BE(entries + i * kIndexEntryBytes, handle->recordOffsets[i] / 2);
    StoreInt32BE(entries + i * kIndexEntryBytes + 4, handle->recordSizes[i] / 2);
  }
  written = WriteAt(handle->shxFile, kHeaderBytes, entries, entryBytes) && written;
  free(entries);
  return written;
}

ShpObject* ShpNewObject() { return new (std::nothrow) ShpObject; }

template <typename T>
T* AllocateZeroed(int32_t count) {
  // At least one element is requested, so null means out of memory and not an empty shape.
  return static_cast<T*>(calloc(static_cast<size_t>(std::max(count, 1)), sizeof(T)));
}

// Every object gets the four arrays whatever its type, and a missing z or m reads as zero. After a
// failure the arrays that were obtained stay in the object for ShpDestroyObject to free.
bool AllocateVertices(ShpObject* object, int32_t count) {
  object->vertexCount = count;
  object->x = AllocateZeroed<double>(count);
  object->y = AllocateZeroed<double>(count);
  object->z = AllocateZeroed<double>(count);
  object->m = AllocateZeroed<double>(count);
  return object->x && object->y && object->z && object->m;
}

bool AllocateParts(ShpObject* object, int32_t count) {
  object->partCount = count;
  object->partStarts = AllocateZeroed<int32_t>(count);
  object->partTypes = AllocateZeroed<int32_t>(count);
  if (!object->partStarts || !object->partTypes) return false;
  // Only multipatch records store part types; parts of the other types keep this value.
  std::fill(object->partTypes, object->partTypes + std::max(count, 1), SHPP_RING);
  return true;
}

// A slot that an index entry of an opened file gives is reused only when it
// lies wholly in the records part of the file.
bool SlotIsInFile(const ShpHandle* handle, int32_t index) {
  int64_t offset = handle->recordOffsets[index], size = handle->recordSizes[index];
  // An entry that WordsToBytes turned into -1 fails here. In a file of 236 bytes a record at 100
  // with 128 bytes of content just fits, as 100 + 8 + 128 is 236.
  return offset >= kHeaderBytes && size >= 0 && offset + kRecordHeaderBytes + size <= handle->fileSize;
}

// ---- reading records --------------------------------------------------------

// The content of one record, read with bounds known in advance.
struct RecordContent {
  const unsigned char* bytes;
  int64_t length;

  int32_t Int(int64_t at) const { return LoadInt32LE(bytes + at); }
  double Double(int64_t at) const { return LoadDoubleLE(bytes + at); }
  void Doubles(int64_t at, int32_t count, double* into) const {
    for (int32_t i = 0; i < count; ++i) into[i] = Double(at + 8 * i);
  }
};

// Bytes 0 to 3 hold the record's type, so the box takes bytes 4 to 35 and the counts follow at 36.
void ReadBox(const RecordContent& content, ShpObject* object) {
  object->xMin = content.Double(4);
  object->yMin = content.Double(12);
  object->xMax = content.Double(20);
  object->yMax = content.Double(28);
}

// Reads the x, y pairs from `at`, then the Z block when the type has one and the
// M block when the record still holds one.
void ReadVertexBlocks(const RecordContent& content, int64_t at, int32_t type, ShpObject* object) {
  // The caller has already allocated the arrays and checked that the x, y pairs and the Z block
  // fit; only the M block is checked here.
  int32_t n = object->vertexCount;
  for (int32_t i = 0; i < n; ++i) {
    object->x[i] = content.Double(at + 16 * i);
    object->y[i] = content.Double(at + 16 * i + 8);
  }
  at += 16 * int64_t{n};
  int64_t rangeBlock = 16 + 8 * int64_t{n};
  if (HasZBlock(type)) {
    object->zMin = content.Double(at);
    object->zMax = content.Double(at + 8);
    content.Doubles(at + 16, n, object->z);
    at += rangeBlock;
  }
  // Decided by length and not by type. With 5 vertices the block needs 16 + 40 = 56 bytes; if
  // fewer remain, the measures stay zero.
  if (content.length - at >= rangeBlock) {
    object->mMin = content.Double(at);
    object->mMax = content.Double(at + 8);
    content.Doubles(at + 16, n, object->m);
  }
}

// The least a record must hold after its counts and parts. Measures are not included because a
// record may lack them.
int64_t VertexBlockBytes(int32_t type, int32_t n) {
  return 16 * int64_t{n} + (HasZBlock(type) ? 16 + 8 * int64_t{n} : 0);
}

bool ReadParts(const RecordContent& content, int32_t type, ShpObject* object) {
  if (content.length < 44) return false;
  int32_t p = content.Int(36), n = content.Int(40);
  if (p < 0 || n < 0) return false;
  int64_t partBytes = 4 * int64_t{p} * (type == SHPT_MULTIPATCH ? 2 : 1);
  // Checked in 64 bits before anything is allocated, so damaged counts can neither overflow the
  // sum nor ask for more memory than the record's size justifies.
  if (44 + partBytes + VertexBlockBytes(type, n) > content.length) return false;
  if (!AllocateVertices(object, n) || !AllocateParts(object, p)) return false;
  for (int32_t i = 0; i < p; ++i) object->partStarts[i] = content.Int(44 + 4 * int64_t{i});
  // Callers may use the starts as vertex indexes without checking them again, so a record with
  // starts out of order is refused as a whole.
  if (!PartStartsAreValid(object->partStarts, p, n)) return false;
  if (type == SHPT_MULTIPATCH)
    for (int32_t i = 0; i < p; ++i) object->partTypes[i] = content.Int(44 + 4 * int64_t{p + i});
  ReadBox(content, object);
  ReadVertexBlocks(content, 44 + partBytes, type, object);
  return true;
}

bool ReadMultiPoint(const RecordContent& content, int32_t type, ShpObject* object) {
  if (content.length < 40) return false;
  int32_t n = content.Int(36);
  if (n < 0 || 40 + VertexBlockBytes(type, n) > content.length) return false;
  if (!AllocateVertices(object, n)) return false;
  ReadBox(content, object);
  ReadVertexBlocks(content, 40, type, object);
  return true;
}

bool ReadPoint(const RecordContent& content, int32_t type, ShpObject* object) {
  // The offset of the measure: a point has its type and x, y in 20 bytes, and a Z value adds 8. A
  // PointZ record of 36 bytes thus has a measure at 28, one of 28 bytes has none.
  int64_t at = HasZBlock(type) ? 28 : 20;
  if (content.length < at || !AllocateVertices(object, 1)) return false;
  object->x[0] = content.Double(4);
  object->y[0] = content.Double(12);
  if (HasZBlock(type)) object->z[0] = content.Double(20);
  if (content.length - at >= 8) object->m[0] = content.Double(at);
  // Point records store no box, so the extents come from the single vertex.
  object->xMin = object->xMax = object->x[0];
  object->yMin = object->yMax = object->y[0];
  object->zMin = object->zMax = object->z[0];
  object->mMin = object->mMax = object->m[0];
  return true;
}

// The buffer only grows, up to the largest record met, until ReleaseRecordBuffer. On failure the
// old buffer and its size remain valid.
bool GrowRecordBuffer(size_t size) {
  if (size <= g_shpRecordBufferSize) return true;
  if (!GrowArray(g_shpRecordBuffer, size)) return false;
  g_shpRecordBufferSize = size;
  return true;
}

// Loads record `index` into the shared buffer; gives its usable content.
bool LoadRecord(ShpHandle* handle, int32_t index, RecordContent& content) {
  int64_t size = handle->recordSizes[index];
  // At least the 4 bytes of the record's type must be there, since ShpReadObject reads them
  // without a further check.
  if (!SlotIsInFile(handle, index) || size < 4) return false;
  size_t total = static_cast<size_t>(size) + kRecordHeaderBytes;
  if (!GrowRecordBuffer(total) ||
      !ReadAt(handle->shpFile, handle->recordOffsets[index], g_shpRecordBuffer, total, &handle->shpCursor))
    return false;
  // A record never reaches beyond what either its own header or the index says.
  int64_t ownSize = int64_t{LoadInt32BE(g_shpRecordBuffer + 4)} * 2;
  content = {g_shpRecordBuffer + kRecordHeaderBytes, std::min(size, ownSize)};
  // The record's own header may give a smaller or even negative size than the index, so the
  // minimum has to be tested again.
  return content.length >= 4;
}

// ---- writing records --------------------------------------------------------

int64_t ContentBytes(int32_t type, int32_t partCount, int32_t vertexCount, bool measures) {
  // Must agree byte for byte with BuildContent, which writes without bounds checks. A Polygon with
  // 1 part and 5 vertices takes 44 + 4 + 80 = 128 bytes; a PolygonZ with measures adds two blocks
  // of 56 and takes 240.
  int64_t n = vertexCount;
  int64_t blocks = (HasZBlock(type) ? 16 + 8 * n : 0) + (WritesMBlock(type, measures) ? 16 + 8 * n : 0);
  switch (FamilyOf(type)) {
    case ShapeFamily::Point: return 20 + (HasZBlock(type) ? 8 : 0) + (WritesMBlock(type, measures) ? 8 : 0);
    case ShapeFamily::MultiPoint: return 40 + 16 * n + blocks;
    case ShapeFamily::Parts: return 44 + 4 * int64_t{partCount} * (type == SHPT_MULTIPATCH ? 2 : 1) + 16 * n + blocks;
    case ShapeFamily::Other: break;
  }
  return -1;
}

// The checks that let BuildContent use the x, y and part arrays directly. Missing z, m or part
// types are allowed, because the writer has defaults for them.
bool ObjectFitsFamily(const ShpObject* object, ShapeFamily family) {
  int32_t n = object->vertexCount, p = object->partCount;
  if (n < 0 || p < 0 || (n > 0 && (!object->x || !object->y))) return false;
  if (family == ShapeFamily::Point) return n >= 1;
  if (family == ShapeFamily::Parts)
    return (p == 0 || object->partStarts) && PartStartsAreValid(object->partStarts, p, n);
  return true;
}

// Appends little-endian values one after another and does not know the buffer's end; the caller
// sizes the buffer with ContentBytes beforehand.
class RecordWriter {
 public:
  explicit RecordWriter(unsigned char* bytes) : bytes_(bytes) {}
  void Int(int32_t value) { StoreInt32LE(bytes_ + at_, value), at_ += 4; }
  void Double(double value) { StoreDoubleLE(bytes_ + at_, value), at_ += 8; }
  void Doubles(const double* values, int32_t count) {
    // A null array still writes count zeros, which keeps the block at the size that ContentBytes
    // computed.
    for (int32_t i = 0; i < count; ++i) Double(ValueOrZero(values, i));
  }

 private:
  unsigned char* bytes_;
  int64_t at_ = 0;
};

void WriteVertexBlocks(RecordWriter& out, int32_t type, const ShpObject* object) {
  for (int32_t i = 0; i < object->vertexCount; ++i) {
    out.Double(object->x[i]);
    out.Double(object->y[i]);
  }
  if (HasZBlock(type)) {
    out.Double(object->zMin);
    out.Double(object->zMax);
    out.Doubles(object->z, object->vertexCount);
  }
  if (WritesMBlock(type, object->measuresWritten)) {
    out.Double(object->mMin);
    out.Double(object->mMax);
    out.Doubles(object->m, object->vertexCount);
  }
}

// Writes the extents as the object holds them. A caller that changed vertices has to run
// ShpComputeExtents before writing, or the record gets the old box.
void ShpSetBounds(RecordWriter& out, const ShpObject* object) {
  out.Double(object->xMin);
  out.Double(object->yMin);
  out.Double(object->xMax);
  out.Double(object->yMax);
}

void BuildContent(unsigned char* bytes, int32_t type, const ShpObject* object) {
  RecordWriter out(bytes);
  // The type is the handle's and not the object's, so the records written to one file share a
  // type.
  out.Int(type);
  switch (FamilyOf(type)) {
    case ShapeFamily::Point:
      out.Double(object->x[0]);
      out.Double(object->y[0]);
      if (HasZBlock(type)) out.Double(ValueOrZero(object->z, 0));
      if (WritesMBlock(type, object->measuresWritten)) out.Double(ValueOrZero(object->m, 0));
      break;
    case ShapeFamily::MultiPoint:
      ShpSetBounds(out, object);
      out.Int(object->vertexCount);
      WriteVertexBlocks(out, type, object);
      break;
    case ShapeFamily::Parts:
      ShpSetBounds(out, object);
      out.Int(object->partCount);
      out.Int(object->vertexCount);
      for (int32_t i = 0; i < object->partCount; ++i) out.Int(object->partStarts[i]);
      if (type == SHPT_MULTIPATCH)
        for (int32_t i = 0; i < object->partCount; ++i) out.Int(object->partTypes ? object->partTypes[i] : SHPP_RING);
      WriteVertexBlocks(out, type, object);
      break;
    case ShapeFamily::Other: break;
  }
}

bool GrowIndex(ShpHandle* handle) {
  // The growth is geometric with a fixed start, so a new file goes from 0 to 100 slots and then to
  // 230. The cap keeps the index within the largest file size.
  int64_t wanted = static_cast<int64_t>(handle->maxRecords * 1.3 + 100);
  int32_t capacity = static_cast<int32_t>(std::min<int64_t>(wanted, kLargestFile / 8));
  if (capacity <= handle->recordCount) return false;
  bool grown = GrowArray(handle->recordOffsets, static_cast<size_t>(capacity));
  // The second array is grown even when the first could not be. maxRecords rises only when both
  // succeeded, so it never exceeds what either array holds.
  if (!GrowArray(handle->recordSizes, static_cast<size_t>(capacity)) || !grown) return false;
  handle->maxRecords = capacity;
  return true;
}

// Places record `index` (recordCount for an append) in the in-memory index and
// gives its offset, or -1 when the file cannot grow by it.
int64_t PlaceRecord(ShpHandle* handle, int32_t index, int32_t contentLength) {
  bool append = index == handle->recordCount;
  // A record that fits stays in place; a larger one moves to the end, and its old bytes remain in
  // the file unused.
  if (!append && SlotIsInFile(handle, index) && handle->recordSizes[index] >= contentLength) {
    // The slot shrinks with its record: after 128 bytes are replaced by 80, a later record of 128
    // bytes no longer fits and is appended.
    handle->recordSizes[index] = contentLength;
    return handle->recordOffsets[index];
  }
  int64_t recordLength = int64_t{contentLength} + kRecordHeaderBytes;
  // Checked before the index changes, so a refused record leaves recordCount and fileSize as they
  // were. In an empty file a record with 128 bytes of content goes to offset 100 and fileSize
  // becomes 236.
  if (handle->fileSize + recordLength > kLargestFile) return -1;
  if (append && handle->recordCount + 1 > handle->maxRecords && !GrowIndex(handle)) return -1;
  if (append) ++handle->recordCount;
  handle->recordOffsets[index] = handle->fileSize;
  handle->recordSizes[index] = contentLength;
  handle->fileSize += static_cast<int32_t>(recordLength);
  return handle->recordOffsets[index];
}

// Called after PlaceRecord, so recordCount already includes the new shape. With several records
// the bounds only widen, and overwriting a shape does not narrow them; with a single record they
// start again from that shape.
void WidenFileBounds(ShpHandle* handle, const ShpObject* object) {
  if (object->vertexCount == 0) return;
  auto vertex = [object](int32_t i, int axis) {
    const double* arrays[4] = {object->x, object->y, object->z, object->m};
    return ValueOrZero(arrays[axis], i);
  };
  // The first shape with vertices sets the bounds; the zeros of the header of
  // an empty set are not a vertex.
  if (handle->recordCount == 1 || !handle->boundsSet) {
    for (int axis = 0; axis < 4; ++axis) handle->boundsMin[axis] = handle->boundsMax[axis] = vertex(0, axis);
    handle->boundsSet = true;
  }
  for (int32_t i = 0; i < object->vertexCount; ++i)
    for (int axis = 0; axis < 4; ++axis) {
      handle->boundsMin[axis] = std::min(handle->boundsMin[axis], vertex(i, axis));
      handle->boundsMax[axis] = std::max(handle->boundsMax[axis], vertex(i, axis));
    }
}

// The size has to return to zero along with the pointer, or GrowRecordBuffer would report a freed
// buffer as large enough.
void ReleaseRecordBuffer() {
  free(g_shpRecordBuffer);
  g_shpRecordBuffer = nullptr;
  g_shpRecordBufferSize = 0;
}

bool WriteEmptyHeader(FILE* file, int32_t shapeType) {
  ShpHandle model;
  model.shapeType = shapeType;
  unsigned char header[kHeaderBytes];
  BuildHeader(&model, header, kHeaderBytes);
  // The flush matters because LoadPair asks the system for the file's length, which does not count
  // bytes still in the stream's buffer.
  return WriteAt(file, 0, header, kHeaderBytes) && fflush(file) == 0;
}

}  // namespace

ShpHandle* ShpOpen(const char* path, const char* access) {
  if (path == nullptr || access == nullptr) return nullptr;
  // Any other access string opens the pair for reading only, and ShpWriteObject then refuses the
  // handle.
  bool update = !strcmp(access, "rb+") || !strcmp(access, "r+b") || !strcmp(access, "r+");
  const char* mode = update ? "r+b" : "rb";
  std::string base = BaseName(path);
  FILE* shp = OpenCompanion(base, ".shp", ".SHP", mode);
  FILE* shx = shp ? OpenCompanion(base, ".shx", ".SHX", mode) : nullptr;
  if (shx == nullptr) {
    if (shp) fclose(shp);
    return nullptr;
  }
  return LoadPair(shp, shx, update);
}

ShpHandle* ShpCreate(const char* path, int32_t shapeType) {
  if (path == nullptr) return nullptr;
  std::string base = BaseName(path);
  std::string shpTarget = base + ".shp", shxTarget = base + ".shx", shpTemp, shxTemp;
  StreamBuffer shpBuffer;
  FILE* shp = CreateReplacementFile(shpTarget, shpTemp, &shpBuffer);
  FILE* shx = shp ? CreateReplacementFile(shxTarget, shxTemp) : nullptr;
  bool ready = shx && WriteEmptyHeader(shp, shapeType) && WriteEmptyHeader(shx, shapeType);
  // Loading the headers just written gives a new set the same state as an opened one, and makes
  // creation fail for a type that IsDefinedShapeType rejects.
  ShpHandle* handle = ready ? LoadPair(shp, shx, true) : nullptr;
  if (handle == nullptr) {
    // When ready is true, LoadPair has failed and has closed both streams itself; closing them
    // again would be a double close. The temporary files are removed in either case.
    if (!ready && shp) fclose(shp);
    if (!ready && shx) fclose(shx);
    if (shp) unlink(shpTemp.c_str());
    if (shx) unlink(shxTemp.c_str());
    return nullptr;
  }
  handle->shpTarget = shpTarget;
  handle->shxTarget = shxTarget;
  handle->shpTemp = shpTemp;
  handle->shxTemp = shxTemp;
  // Moving the pointer leaves the memory where it is, so the stream goes on using the same buffer,
  // which now lives as long as the handle.
  handle->shpBuffer = std::move(shpBuffer);
  return handle;
}

// Each output may be null. The bounds arrays must have room for four doubles in the order x, y, z,
// m.
void ShpGetInfo(const ShpHandle* handle, int32_t* recordCount, int32_t* shapeType, double* minBounds,
                double* maxBounds) {
  if (handle == nullptr) return;
  if (recordCount) *recordCount = handle->recordCount;
  if (shapeType) *shapeType = handle->shapeType;
  if (minBounds) std::copy(handle->boundsMin, handle->boundsMin + 4, minBounds);
  if (maxBounds) std::copy(handle->boundsMax, handle->boundsMax + 4, maxBounds);
}

// The caller owns the result and frees it with ShpDestroyObject. Null means a bad index or an
// unreadable record; a null shape gives an object without geometry instead.
ShpObject* ShpReadObject(ShpHandle* handle, int32_t index) {
  if (handle == nullptr || index < 0 || index >= handle->recordCount) return nullptr;
  RecordContent content{};
  if (!LoadRecord(handle, index, content)) return nullptr;
  ShpObject* object = ShpNewObject();
  if (object == nullptr) return nullptr;
  int32_t type = handle->shapeType;
  object->shapeType = type;
  object->shapeId = index;
  ShapeFamily family = FamilyOf(type);
  // LoadRecord guarantees the 4 bytes read here.
  int32_t recordType = content.Int(0);
  if (family == ShapeFamily::Other || recordType == SHPT_NULL) return object;
  bool read = SameRecordLayout(recordType, type);
  if (read && family == ShapeFamily::Parts) read = ReadParts(content, type, object);
  if (read && family == ShapeFamily::MultiPoint) read = ReadMultiPoint(content, type, object);
  if (read && family == ShapeFamily::Point) read = ReadPoint(content, type, object);
  if (!read) {
    ShpDestroyObject(object);
    return nullptr;
  }
  return object;
}

int32_t ShpWriteObject(ShpHandle* handle, int32_t index, const ShpObject* object) {
  if (handle == nullptr || object == nullptr || !handle->writable) return -1;
  // Makes ShpClose write the headers and the index; without it the new record would be missing
  // from the .shx file.
  handle->updated = true;
  int32_t type = handle->shapeType;
  ShapeFamily family = FamilyOf(type);
  // An index of -1 appends. The refusals up to the placing of the record return -1 without setting
  // writeFailed, so the set can still be finished.
  if (index < -1 || index >= handle->recordCount || family == ShapeFamily::Other || !ObjectFitsFamily(object, family))
    return -1;
  int64_t contentLength = ContentBytes(type, object->partCount, object->vertexCount, object->measuresWritten);
  // Also makes the later narrowing of the length to int32_t lossless.
  if (contentLength < 0 || contentLength + kRecordHeaderBytes > kLargestFile) return -1;
  size_t recordLength = static_cast<size_t>(contentLength) + kRecordHeaderBytes;
  if (!GrowRecordBuffer(recordLength)) return -1;
  // Taken only after the buffer has grown, since growing may move it.
  unsigned char* record = g_shpRecordBuffer;
  BuildContent(record + kRecordHeaderBytes, type, object);
  if (index == -1) index = handle->recordCount;
  int64_t offset = PlaceRecord(handle, index, static_cast<int32_t>(contentLength));
  // Record numbers in the file start at 1, while the handle's indexes start at 0.
  StoreInt32BE(record, index + 1);
  StoreInt32BE(record + 4, static_cast<int32_t>(contentLength / 2));
  bool written = offset >= 0 && WriteAt(handle->shpFile, offset, record, recordLength, &handle->shpCursor);
  if (!written) {
    // The in-memory index may already name a record that is not in the file. ShpClose therefore
    // reports failure, and for a created set discards the temporary files.
    handle->writeFailed = true;
    return -1;
  }
  WidenFileBounds(handle, object);
  return index;
}

ShpObject* ShpCreateObject(int32_t shapeType, int32_t shapeId, int32_t partCount, const int32_t* partStarts,
                           const int32_t* partTypes, int32_t vertexCount, const double* x, const double* y,
                           const double* z, const double* m) {
  if (vertexCount < 0 || partCount < 0 || (vertexCount > 0 && (!x || !y)) || (partCount > 0 && !partStarts))
    return nullptr;
  ShpObject* object = ShpNewObject();
  if (object == nullptr) return nullptr;
  object->shapeType = shapeType;
  object->shapeId = shapeId;
  bool made = true;
  if (FamilyOf(shapeType) == ShapeFamily::Parts) {
    // A shape given without parts gets one; the zeroed array makes it start at vertex 0, and its
    // type is SHPP_RING.
    made = AllocateParts(object, std::max(1, partCount));
    for (int32_t i = 0; made && i < partCount; ++i) {
      object->partStarts[i] = partStarts[i];
      object->partTypes[i] = partTypes ? partTypes[i] : SHPP_RING;
    }
  }
  made = made && AllocateVertices(object, vertexCount);
  if (!made) {
    ShpDestroyObject(object);
    return nullptr;
  }
  // Z types also take measures. Arrays passed for a type without the matching block are ignored,
  // and those values stay zero.
  bool takesZ = HasZBlock(shapeType), takesM = takesZ || IsMeasuredType(shapeType);
  for (int32_t i = 0; i < vertexCount; ++i) {
    object->x[i] = x[i];
    object->y[i] = y[i];
    if (takesZ && z) object->z[i] = z[i];
    if (takesM && m) object->m[i] = m[i];
  }
  ShpComputeExtents(object);
  return object;
}

void ShpComputeExtents(ShpObject* object) {
  // An object without vertices keeps the extents it has.
  if (object == nullptr || object->vertexCount <= 0 || !object->x || !object->y) return;
  const double* arrays[4] = {object->x, object->y, object->z, object->m};
  double* minima[4] = {&object->xMin, &object->yMin, &object->zMin, &object->mMin};
  double* maxima[4] = {&object->xMax, &object->yMax, &object->zMax, &object->mMax};
  for (int axis = 0; axis < 4; ++axis) {
    // Starting from the first vertex rather than zero keeps zero out of the range: x values 3, 7,
    // 5 give 3 to 7. A missing z or m array gives 0 to 0.
    double low = ValueOrZero(arrays[axis], 0), high = low;
    for (int32_t i = 1; i < object->vertexCount; ++i) {
      low = std::min(low, ValueOrZero(arrays[axis], i));
      high = std::max(high, ValueOrZero(arrays[axis], i));
    }
    *minima[axis] = low;
    *maxima[axis] = high;
  }
}

void ShpDestroyObject(ShpObject* object) {
  if (object == nullptr) return;
  for (void* array :
       {static_cast<void*>(object->x), static_cast<void*>(object->y), static_cast<void*>(object->z),
        static_cast<void*>(object->m), static_cast<void*>(object->partStarts), static_cast<void*>(object->partTypes)})
    free(array);
  delete object;
}

int ShpClose(ShpHandle* handle) {
  if (handle == nullptr) return 0;
  // Must come before the files are closed or renamed, and its failure counts like that of a
  // record.
  if (handle->updated && handle->writable && !ShpWriteHeader(handle)) handle->writeFailed = true;
  bool finished;
  if (!handle->shpTemp.empty()) {
    // One failed write discards both temporary files and leaves the existing targets untouched.
    finished = FinishReplacementFiles(
        {{handle->shpFile, handle->shpTemp, handle->shpTarget}, {handle->shxFile, handle->shxTemp, handle->shxTarget}},
        !handle->writeFailed);
  } else {
    finished = fclose(handle->shpFile) == 0;
    // The second file is closed even when closing the first failed.
    finished = (fclose(handle->shxFile) == 0) && finished && !handle->writeFailed;
  }
  FreeHandle(handle);
  // Affects the other open handles only in that their next read or write allocates the buffer
  // anew.
  ReleaseRecordBuffer();
  return finished ? 1 : 0;
}
