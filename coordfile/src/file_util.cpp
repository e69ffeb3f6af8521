/*
 * Gives the stores their path and file helpers on top of POSIX calls: names derived from a path,
 * exclusive locks that do not wait, new files under free names, and renames that do not overwrite.
 * ReplaceFileContents writes a sibling file, syncs it and renames it over the target, so a reader
 * meets either the old contents or the new; CopyFileOver builds on it.
 */
#include "file_util.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "isam/isam.h"

namespace coordfile {

std::string PathExtension(const std::string& path) {
  size_t dot = base::ExtensionDot(path);
  if (dot == std::string::npos) return {};
  return base::LowerAscii(path.substr(dot + 1));
}

bool HasExtension(const std::string& path, const char* extension) { return PathExtension(path) == extension; }

std::string PathStem(const std::string& path) { return base::PathWithoutExtension(path); }

std::string SiblingPath(const std::string& path, const char* extension) { return PathStem(path) + "." + extension; }

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool CanOpenForReading(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

long long FileSize(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<long long>(info.st_size);
}

int OpenLockedFile(const std::string& path, bool* locked) {
  *locked = false;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  // A flock lock belongs to the open file, so a second open in this same process is refused too,
  // and closing the descriptor gives the lock up.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    *locked = true;
    return -1;
  }
  return fd;
}

// A file that is missing or cannot be opened counts as not locked.
bool IsLockedByAnother(const std::string& path) {
  bool locked = false;
  int fd = OpenLockedFile(path, &locked);
  if (fd >= 0) close(fd);
  return locked;
}

std::string ClaimUniqueSiblingPath(const std::string& path, const char* extension, const char* const* companions) {
  std::string stem = PathStem(path) + "_";
  for (int n = 0; n < 100000; ++n) {
    std::string base = n == 0 ? stem : stem + std::to_string(n);
    bool free = true;
    // The companions list ends with a null pointer.
    for (const char* const* c = companions; free && c && *c; ++c) free = !FileExists(base + "." + *c);
    if (!free) continue;
    std::string candidate = base + "." + extension;
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return candidate;
    }
    // Only a taken name is worth another number; a missing folder, for one, would fail for each of
    // them.
    if (errno != EEXIST) return {};
  }
  return {};
}

int CreateUniqueSibling(const std::string& path, const char* extension, std::string* created) {
  std::string pattern = PathStem(path) + "_XXXXXX." + extension;
  // mkostemps needs the length of what follows the six X: for "tmp" that is 3, plus 1 for the dot.
  int fd = mkostemps(pattern.data(), static_cast<int>(strlen(extension)) + 1, O_CLOEXEC);
  if (fd >= 0) *created = pattern;
  return fd;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link cannot replace a file either.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  // Both names now lead to the same file; if the old one cannot go, the new one is taken back.
  if (unlink(from.c_str()) == 0) return true;
  unlink(to.c_str());
  return false;
}

bool ReplaceFileContents(const std::string& target, const std::string& bytes) {
  std::string temp;
  int fd = CreateUniqueSibling(target, "tmp", &temp);
  if (fd < 0) return false;
  struct stat info;
  // mkostemps creates the file for its owner only, so the target's mode is carried over, or 0644
  // is used when there is no target.
  mode_t mode = stat(target.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size() && fchmod(fd, mode) == 0 && fdatasync(fd) == 0;
  // close stands first so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  if (ok) isam::NotifyStep("file.staged");
  if (ok && rename(temp.c_str(), target.c_str()) == 0) {
    isam::NotifyStep("file.replaced");
    base::SyncFolderOf(target);
    return true;
  }
  unlink(temp.c_str());
  return false;
}

bool CopyFileOver(const std::string& source, const std::string& target) {
  std::string bytes;
  return base::ReadWholeFile(source, &bytes) && ReplaceFileContents(target, bytes);
}

}  // namespace coordfile
