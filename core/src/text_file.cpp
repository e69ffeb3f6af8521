#include "core/text_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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

// The content in a new file beside `path`; its name, or empty on failure.
static std::string WriteTemporaryBeside(const std::string& path, const std::string& content, mode_t mode) {
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return {};
  bool written = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
  if (close(fd) == 0 && written) return temporary;
  unlink(temporary.c_str());
  return {};
}

bool WriteFileReplacing(const std::string& path, const std::string& content) {
  struct stat existing;
  mode_t mode = stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode();
  std::string temporary = WriteTemporaryBeside(path, content, mode);
  if (temporary.empty()) return false;
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

bool CreateFileIfMissing(const std::string& path, const std::string& content) {
  std::string temporary = WriteTemporaryBeside(path, content, NewFileMode());
  if (temporary.empty()) return false;
  // link, unlike rename, fails when a file appeared at `path` meanwhile.
  bool created = link(temporary.c_str(), path.c_str()) == 0;
  unlink(temporary.c_str());
  return created;
}
