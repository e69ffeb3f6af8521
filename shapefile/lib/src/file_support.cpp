#include "file_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#include "base/paths.h"

namespace shapefile_detail {

namespace {

// A new file under an unused name beginning with `prefix`, readable and
// writable as the target is (or as the process's mask allows for a new one).
int CreateUniqueFile(const std::string& prefix, const std::string& target, std::string& path) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = prefix + std::to_string(getpid()) + "." + std::to_string(++counter);
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EEXIST) continue;
    struct stat info;
    if (descriptor >= 0 && stat(target.c_str(), &info) == 0) fchmod(descriptor, info.st_mode & 07777);
    return descriptor;
  }
  return -1;
}

}  // namespace

std::string BaseName(const std::string& path) {
  return base::ExtensionDot(path) == 0 ? path : base::PathWithoutExtension(path);
}

namespace {

bool Transfer(FILE* file, int64_t offset, size_t length, FileCursor* cursor, bool writing,
              const std::function<size_t()>& move) {
  bool continues = cursor && cursor->end == offset && cursor->writing == writing;
  bool done = (continues || fseeko(file, offset, SEEK_SET) == 0) && move() == length;
  if (cursor) *cursor = {done ? offset + static_cast<int64_t>(length) : -1, writing};
  return done;
}

}  // namespace

bool ReadAt(FILE* file, int64_t offset, void* bytes, size_t length, FileCursor* cursor) {
  return Transfer(file, offset, length, cursor, false, [&] { return fread(bytes, 1, length, file); });
}

// A long file written in order goes to the disk while it is being written:
// the sync that ends its set then waits for the last part only.
constexpr int64_t kWritebackChunk = 8 << 20;

bool WriteAt(FILE* file, int64_t offset, const void* bytes, size_t length, FileCursor* cursor) {
  bool written = Transfer(file, offset, length, cursor, true, [&] { return fwrite(bytes, 1, length, file); });
  int64_t end = offset + static_cast<int64_t>(length);
  if (written && end / kWritebackChunk != offset / kWritebackChunk && fflush(file) == 0)
    sync_file_range(fileno(file), end / kWritebackChunk * kWritebackChunk - kWritebackChunk, kWritebackChunk,
                    SYNC_FILE_RANGE_WRITE);
  return written;
}

int64_t FileLength(FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return -1;
  return info.st_size;
}

constexpr size_t kStreamBufferBytes = 1 << 20;

FILE* CreateReplacementFile(const std::string& target, std::string& tempPath, StreamBuffer* buffer) {
  // A target that could not be written in place is not replaced either.
  if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return nullptr;
  std::string path;
  int descriptor = CreateUniqueFile(
      base::JoinPath(base::FolderOfPath(target), "." + base::FileNameOfPath(target) + "."), target, path);
  if (descriptor < 0) return nullptr;
  FILE* file = fdopen(descriptor, "w+b");
  if (file == nullptr) {
    close(descriptor);
    unlink(path.c_str());
    return nullptr;
  }
  // Without its own buffer the stream keeps the default one.
  if (buffer) {
    buffer->reset(new (std::nothrow) char[kStreamBufferBytes]);
    if (*buffer) setvbuf(file, buffer->get(), _IOFBF, kStreamBufferBytes);
  }
  tempPath = path;
  return file;
}

bool FinishReplacementFile(FILE* file, const std::string& tempPath, const std::string& target, bool keep) {
  return FinishReplacementFiles({{file, tempPath, target}}, keep);
}

namespace {

// Every file waits for the disk in a thread of its own, so that the journal
// commits the set once rather than once per file; a thread that cannot be
// started leaves its file to the caller's thread.
bool SyncTogether(const std::vector<ReplacementFile>& files) {
  std::vector<char> synced(files.size(), 0);
  auto sync = [&](size_t i) { synced[i] = fdatasync(fileno(files[i].file)) == 0; };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < files.size(); ++i) {
    try {
      helpers.emplace_back(sync, i);
    } catch (const std::system_error&) {
      sync(i);
    }
  }
  if (!files.empty()) sync(0);
  for (std::thread& helper : helpers) helper.join();
  return std::all_of(synced.begin(), synced.end(), [](char done) { return done != 0; });
}

// Giving back the pages and blocks of a long file that a new one replaced
// takes a while; a thread of its own does it, holding the old file open
// across the rename (the caller's thread does it when none can start).
int HoldReplacedFile(const std::string& target) { return open(target.c_str(), O_PATH | O_CLOEXEC); }

void ReleaseReplacedFiles(const std::vector<int>& held) {
  if (held.empty()) return;
  auto release = [held] {
    for (int descriptor : held) close(descriptor);
  };
  try {
    std::thread(release).detach();
  } catch (const std::system_error&) {
    release();
  }
}

}  // namespace

bool FinishReplacementFiles(const std::vector<ReplacementFile>& files, bool keep) {
  // The writeback of every file starts before the first wait, so that the
  // set reaches the disk in one go rather than one file after another.
  bool written = true;
  for (const ReplacementFile& f : files) {
    written = fflush(f.file) == 0 && written;
    if (written) sync_file_range(fileno(f.file), 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  // A set that is discarded is not worth the wait.
  written = written && keep && SyncTogether(files);
  for (const ReplacementFile& f : files) written = (fclose(f.file) == 0) && written;
  std::vector<int> held;
  for (const ReplacementFile& f : files) {
    int replaced = written ? HoldReplacedFile(f.target) : -1;
    if (replaced >= 0) held.push_back(replaced);
    written = written && rename(f.tempPath.c_str(), f.target.c_str()) == 0;
    if (!written) unlink(f.tempPath.c_str());
  }
  ReleaseReplacedFiles(held);
  return written;
}

}  // namespace shapefile_detail

void SwapWord(int length, void* bytes) {
  auto* b = static_cast<unsigned char*>(bytes);
  std::reverse(b, b + length);
}

void* SfRealloc(void* pointer, size_t size) {
  return pointer == nullptr ? std::malloc(size) : std::realloc(pointer, size);
}
