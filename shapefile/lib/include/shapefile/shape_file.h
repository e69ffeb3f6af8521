// Geometry half of a shapefile set: the main file (.shp) and its index (.shx).
//
// Plain structures and free functions. The caller owns every handle and object
// it receives and gives it back through ShpClose and ShpDestroyObject. Failure
// is reported by a null result or -1; nothing is printed. The library keeps one
// record buffer shared by all handles, so it is single-threaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "shapefile/file_cursor.h"

enum ShpType : int32_t {
  SHPT_NULL = 0,
  SHPT_POINT = 1,
  SHPT_ARC = 3,
  SHPT_POLYGON = 5,
  SHPT_MULTIPOINT = 8,
  SHPT_POINTZ = 11,
  SHPT_ARCZ = 13,
  SHPT_POLYGONZ = 15,
  SHPT_MULTIPOINTZ = 18,
  SHPT_POINTM = 21,
  SHPT_ARCM = 23,
  SHPT_POLYGONM = 25,
  SHPT_MULTIPOINTM = 28,
  SHPT_MULTIPATCH = 31,
};

// The part type the library gives every part it makes itself.
constexpr int32_t SHPP_RING = 5;

struct ShpHandle {
  FILE* shpFile = nullptr;
  FILE* shxFile = nullptr;

  int32_t shapeType = 0;
  int32_t fileSize = 0;  // bytes; the next record is appended here

  int32_t recordCount = 0;
  int32_t maxRecords = 0;
  int32_t* recordOffsets = nullptr;  // byte offset of each record header
  int32_t* recordSizes = nullptr;    // content bytes of each record, header excluded

  double boundsMin[4] = {0, 0, 0, 0};  // x, y, z, m
  double boundsMax[4] = {0, 0, 0, 0};

  bool updated = false;

  // Beyond the on-disk model: how the pair was opened and how it is finished.
  bool writable = false;
  bool boundsSet = false;    // file bounds hold at least one vertex
  bool writeFailed = false;  // a write went wrong; a created pair is then discarded
  shapefile_detail::FileCursor shpCursor;
  std::string shpTarget, shxTarget;   // created pair: final names, replaced at close
  std::string shpTemp, shxTemp;       // created pair: files written until close
  std::unique_ptr<char[]> shpBuffer;  // created pair: the main file's stream buffer, freed after its close
};

struct ShpObject {
  int32_t shapeType = 0;
  int32_t shapeId = -1;

  int32_t partCount = 0;
  int32_t* partStarts = nullptr;
  int32_t* partTypes = nullptr;

  int32_t vertexCount = 0;
  double* x = nullptr;
  double* y = nullptr;
  double* z = nullptr;
  double* m = nullptr;

  double xMin = 0, yMin = 0, zMin = 0, mMin = 0;
  double xMax = 0, yMax = 0, zMax = 0, mMax = 0;

  // Beyond the on-disk model: false writes a record of a Z type without its
  // optional measures, so that readers see no measures at all.
  bool measuresWritten = true;
};

// Opens an existing pair. Access "rb+", "r+b" or "r+" opens for update (the
// files are then changed in place), any other text read-only. The path may
// carry an extension; it is dropped.
ShpHandle* ShpOpen(const char* path, const char* access);

// Creates a pair for one shape type. The new files are written beside the old
// ones and replace them only when ShpClose finishes them.
ShpHandle* ShpCreate(const char* path, int32_t shapeType);

void ShpGetInfo(const ShpHandle* handle, int32_t* recordCount, int32_t* shapeType, double* minBounds,
                double* maxBounds);

// A new object for record `index`, or null (index out of range, a record that
// does not fit its size fields, a record of another shape type, no memory).
ShpObject* ShpReadObject(ShpHandle* handle, int32_t index);

// Writes `object` as record `index` (-1 appends). Returns the index or -1.
int32_t ShpWriteObject(ShpHandle* handle, int32_t index, const ShpObject* object);

ShpObject* ShpCreateObject(int32_t shapeType, int32_t shapeId, int32_t partCount, const int32_t* partStarts,
                           const int32_t* partTypes, int32_t vertexCount, const double* x, const double* y,
                           const double* z, const double* m);

void ShpComputeExtents(ShpObject* object);
void ShpDestroyObject(ShpObject* object);

// Writes headers and index when records were written, closes and frees the
// handle and releases the shared record buffer. Returns 1, or 0 when the files
// could not be finished (a created pair then leaves the old files as they were).
int ShpClose(ShpHandle* handle);
