// File helpers shared by the shape and table halves: names, byte order,
// reallocation, and files that replace an old one only once they are complete.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shapefile/file_cursor.h"

namespace shapefile_detail {

// The path without the extension of its file name; a path that is all
// extension (".shp") is a name.
std::string BaseName(const std::string& path);

// Reads or writes `length` bytes at `offset`, keeping `cursor` (when given) up
// to date.
bool ReadAt(FILE* file, int64_t offset, void* bytes, size_t length, FileCursor* cursor = nullptr);
bool WriteAt(FILE* file, int64_t offset, const void* bytes, size_t length, FileCursor* cursor = nullptr);

// Size of an open file in bytes, or -1.
int64_t FileLength(FILE* file);

// The buffer that a stream of a new file writes through: large, so that a long
// file reaches the kernel in few whole-page writes. It outlives its stream.
using StreamBuffer = std::unique_ptr<char[]>;

// A file written beside `target` under a temporary name, opened for reading and
// writing, or null. `tempPath` receives its name; `buffer`, when given, the
// stream's buffer, which the caller keeps until the stream is closed.
FILE* CreateReplacementFile(const std::string& target, std::string& tempPath, StreamBuffer* buffer = nullptr);

// Flushes and closes `file`; when `keep` and everything reached the disk,
// renames it over its target, else removes it. Returns true when it replaced the
// target.
bool FinishReplacementFile(FILE* file, const std::string& tempPath, const std::string& target, bool keep);

// The same for the files of one set, brought to the disk together: each one
// replaces its target in turn while all went well; the others are removed.
// Returns true when every one replaced its target.
struct ReplacementFile {
  FILE* file;
  std::string tempPath;
  std::string target;
};
bool FinishReplacementFiles(const std::vector<ReplacementFile>& files, bool keep);

}  // namespace shapefile_detail

// Reverses `length` (2, 4 or 8) bytes in place.
void SwapWord(int length, void* bytes);

// realloc that allocates when `pointer` is null.
void* SfRealloc(void* pointer, size_t size);

namespace shapefile_detail {

// Grows (or first allocates) `array` to `count` elements; unchanged on failure.
template <typename T>
bool GrowArray(T*& array, size_t count) {
  void* grown = SfRealloc(array, count * sizeof(T));
  if (grown == nullptr) return false;
  array = static_cast<T*>(grown);
  return true;
}

constexpr bool kHostIsBigEndian = std::endian::native == std::endian::big;

template <typename T>
T LoadValue(const unsigned char* bytes, bool fileIsBigEndian) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  if (fileIsBigEndian != kHostIsBigEndian) SwapWord(sizeof value, &value);
  return value;
}

template <typename T>
void StoreValue(unsigned char* bytes, T value, bool fileIsBigEndian) {
  if (fileIsBigEndian != kHostIsBigEndian) SwapWord(sizeof value, &value);
  std::memcpy(bytes, &value, sizeof value);
}

inline int32_t LoadInt32BE(const unsigned char* b) { return LoadValue<int32_t>(b, true); }
inline int32_t LoadInt32LE(const unsigned char* b) { return LoadValue<int32_t>(b, false); }
inline double LoadDoubleLE(const unsigned char* b) { return LoadValue<double>(b, false); }
inline void StoreInt32BE(unsigned char* b, int32_t v) { StoreValue(b, v, true); }
inline void StoreInt32LE(unsigned char* b, int32_t v) { StoreValue(b, v, false); }
inline void StoreDoubleLE(unsigned char* b, double v) { StoreValue(b, v, false); }

}  // namespace shapefile_detail
