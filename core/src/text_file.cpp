#include "core/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/safe_file.h"

namespace {

// The file at `path` opened (made empty when missing: `created`) and locked
// for a change; -1 when that fails. A file replaced while this waited for the
// lock is given up for the one that replaced it, so that every change starts
// from the newest content.
int LockForChange(const std::string& path, bool& created) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
    if (!created) {
      if (errno != EEXIST) return -1;
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;  // removed between the two opens
      if (fd < 0) return -1;
    }
    struct stat locked, named;
    if (::flock(fd, LOCK_EX) != 0) {
      ::close(fd);
      return -1;
    }
    if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
}

}  // namespace

TextFileRead ReadTextFileLines(const std::string& path, std::vector<TextFileLine>& lines) {
  lines.clear();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return errno == ENOENT ? TextFileRead::Missing : TextFileRead::Unreadable;
  std::string content;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
  bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return TextFileRead::Unreadable;

  size_t start = 0;
  while (start < content.size()) {
    size_t newline = content.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back({content.substr(start), ""});
      break;
    }
    size_t textEnd = newline > start && content[newline - 1] == '\r' ? newline - 1 : newline;
    lines.push_back({content.substr(start, textEnd - start), content.substr(textEnd, newline + 1 - textEnd)});
    start = newline + 1;
  }
  return TextFileRead::Read;
}

std::string JoinTextFileLines(const std::vector<TextFileLine>& lines) {
  std::string content;
  for (const auto& line : lines) content += line.text + (line.end.empty() ? "\n" : line.end);
  return content;
}

bool WriteFileReplacing(const std::string& path, const std::string& content) {
  return base::ReplaceFileSafely(path, content);
}

bool CreateFileIfMissing(const std::string& path, const std::string& content) {
  // Nearly every call finds the file there; only a missing one is written
  // (and the exclusive create still loses to one made meanwhile).
  struct stat existing;
  if (::lstat(path.c_str(), &existing) == 0) return false;
  return base::CreateFileSafely(path, content);
}

bool UpdateTextFileLines(const std::string& path,
                         const std::function<bool(std::vector<TextFileLine>& lines, TextFileRead read)>& change) {
  bool created = false;
  int fd = LockForChange(path, created);
  if (fd < 0) return false;
  std::vector<TextFileLine> lines;
  TextFileRead read = created ? TextFileRead::Missing : ReadTextFileLines(path, lines);
  bool written = change(lines, read) && WriteFileReplacing(path, JoinTextFileLines(lines));
  if (!written && created) ::unlink(path.c_str());
  ::close(fd);
  return written;
}
