/*
 * Splits and joins path text around its last separator, and looks files up on disk. FileNameStart
 * decides where folder and name part, and the other splitting functions build on it; the search
 * without regard to case splits the path, scans the folder and joins the result again.
 */
#include "base/paths.h"

#include <filesystem>

#include "base/text.h"

namespace base {

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

size_t FileNameStart(std::string_view path) {
  size_t last = path.find_last_of("/\\");
  return last == std::string_view::npos ? 0 : last + 1;
}

std::string FolderOfPath(std::string_view path) {
  size_t start = FileNameStart(path);
  if (start == 0) return {};
  // The last separator is put back unless another stands before it: "a/b" and "a//b" both give
  // "a/".
  std::string folder(path.substr(0, start - 1));
  // A separator at the very start is the root folder, which is a folder here.
  if (folder.empty() || !IsPathSeparator(folder.back())) folder += path[start - 1];
  return folder;
}

std::string FileNameOfPath(std::string_view path) { return std::string(path.substr(FileNameStart(path))); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!folder.empty() && !IsPathSeparator(folder.back())) joined += '/';
  return joined += name;
}

size_t ExtensionDot(std::string_view path) {
  size_t dot = path.rfind('.');
  // A dot before the file name belongs to a folder, so "v1.2/readme" has no extension.
  return dot == std::string_view::npos || dot < FileNameStart(path) ? std::string_view::npos : dot;
}

std::string PathWithoutExtension(std::string_view path) { return std::string(path.substr(0, ExtensionDot(path))); }

bool FileExists(std::string_view path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

std::string FindFileIgnoringCase(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (FileExists(path)) return path;
  std::string folder = FolderOfPath(path);
  std::string name = FileNameOfPath(path);
  // A folder that cannot be opened sets `error`, which skips the loop and gives an empty result.
  fs::directory_iterator entries(folder.empty() ? "." : folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::string entryName = entries->path().filename().string();
    if (EqualsIgnoringCase(entryName, name) && entries->is_regular_file(error)) return JoinPath(folder, entryName);
  }
  return {};
}

}  // namespace base
