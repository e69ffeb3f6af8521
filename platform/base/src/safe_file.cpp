#include "base/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace base {
namespace {

// Temporary files are named "<name>.tmp-" and six letters or digits. Their
// writer holds a lock on one until it has taken its place, so one that
// nobody holds was left by a writer that died; it goes at the next write.
constexpr const char* TEMPORARY_MARK = ".tmp-";
constexpr size_t TEMPORARY_LETTERS = 6;
// A writer locks its file just after creating it: younger files are spared.
constexpr time_t TEMPORARY_GRACE_SECONDS = 10;

bool Fail(std::string* error, const std::string& path) {
  if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a path names, through a symbolic link that leads to one.
std::string TargetOf(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

bool IsTemporaryOf(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + TEMPORARY_LETTERS || entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return;
  const std::string prefix = name + TEMPORARY_MARK;
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(directory)) {
    if (!IsTemporaryOf(entry->d_name, prefix)) continue;
    int fd = ::openat(::dirfd(directory), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime > TEMPORARY_GRACE_SECONDS &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(::dirfd(directory), entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(directory);
}

// A new temporary file beside `target`, locked; -1 on failure. Created with
// 0666, so that the umask applies as to any new file.
int CreateTemporary(const std::string& target, std::string& temporary) {
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[TEMPORARY_LETTERS];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    temporary = target + TEMPORARY_MARK;
    for (unsigned char r : random) temporary += LETTERS[r % (sizeof LETTERS - 1)];
    int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The content in a new temporary file beside `target` with the permissions
// (and, where allowed, the owner) of `existing`; the file stays open and
// locked in `fd` until the caller has put it in place.
bool WriteTemporary(const std::string& target, std::string_view content, const struct stat* existing,
                    std::string& temporary, int& fd, std::string* error) {
  RemoveStaleTemporaries(FolderOf(target), NameOf(target));
  fd = CreateTemporary(target, temporary);
  if (fd < 0) return Fail(error, target);
  bool written = true;
  if (existing) {
    // The owner stays where the writer may keep it; elsewhere the new file
    // is the writer's, with the old permissions.
    [[maybe_unused]] int owned = ::fchown(fd, existing->st_uid, existing->st_gid);
    written = ::fchmod(fd, existing->st_mode & 07777) == 0;
  }
  written = written && WriteAll(fd, content) && ::fsync(fd) == 0;
  if (written) return true;
  Fail(error, target);
  ::unlink(temporary.c_str());
  ::close(fd);
  return false;
}

}  // namespace

bool ReplaceFileSafely(const std::string& path, std::string_view content, std::string* error) {
  const std::string target = TargetOf(path);
  struct stat existing;
  bool exists = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  std::string temporary;
  int fd = -1;
  if (!WriteTemporary(target, content, exists ? &existing : nullptr, temporary, fd, error)) return false;
  bool replaced = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!replaced) {
    Fail(error, path);
    ::unlink(temporary.c_str());
  }
  ::close(fd);
  if (replaced) SyncFolder(FolderOf(target));
  return replaced;
}

bool CreateFileSafely(const std::string& path, std::string_view content, std::string* error) {
  std::string temporary;
  int fd = -1;
  if (!WriteTemporary(path, content, nullptr, temporary, fd, error)) return false;
  // link, unlike rename, fails when something is at `path` already.
  bool created = ::link(temporary.c_str(), path.c_str()) == 0;
  if (!created) Fail(error, path);
  ::unlink(temporary.c_str());
  ::close(fd);
  if (created) SyncFolder(FolderOf(path));
  return created;
}

}  // namespace base
