#include "file_support.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace shapefile_detail {

namespace {

struct FolderAndName {
  std::string folder;  // empty for the current folder; ends without "/"
  std::string name;
};

FolderAndName SplitPath(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

mode_t ModeForNewFile(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string BaseName(const std::string& path) {
  for (size_t i = path.size(); i-- > 1;) {
    char c = path[i];
    if (c == '/' || c == '\\') break;
    if (c == '.') return path.substr(0, i);
  }
  return path;
}

std::string FindFileIgnoringCase(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return path;
  FolderAndName parts = SplitPath(path);
  DIR* folder = opendir(parts.folder.empty() ? "." : parts.folder.c_str());
  if (folder == nullptr) return {};
  std::string found;
  while (dirent* entry = readdir(folder)) {
    if (strcasecmp(entry->d_name, parts.name.c_str()) == 0) {
      found = JoinPath(parts.folder, entry->d_name);
      break;
    }
  }
  closedir(folder);
  return found;
}

int64_t FileLength(FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return -1;
  return info.st_size;
}

FILE* CreateReplacementFile(const std::string& target, std::string& tempPath) {
  FolderAndName parts = SplitPath(target);
  std::string pattern = JoinPath(parts.folder, "." + parts.name + ".XXXXXX");
  int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) return nullptr;
  FILE* file = nullptr;
  if (fchmod(descriptor, ModeForNewFile(target)) == 0) file = fdopen(descriptor, "w+b");
  if (file == nullptr) {
    close(descriptor);
    unlink(pattern.c_str());
    return nullptr;
  }
  tempPath = pattern;
  return file;
}

bool FinishReplacementFile(FILE* file, const std::string& tempPath, const std::string& target,
                           bool keep) {
  bool written = fflush(file) == 0 && fsync(fileno(file)) == 0;
  written = (fclose(file) == 0) && written;
  if (keep && written && rename(tempPath.c_str(), target.c_str()) == 0) return true;
  unlink(tempPath.c_str());
  return false;
}

}  // namespace shapefile_detail

void SwapWord(int length, void* bytes) {
  auto* b = static_cast<unsigned char*>(bytes);
  std::reverse(b, b + length);
}

void* SfRealloc(void* pointer, size_t size) {
  return pointer == nullptr ? std::malloc(size) : std::realloc(pointer, size);
}
