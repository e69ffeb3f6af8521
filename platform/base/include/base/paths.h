// Path text. Paths are written with "/"; where a stored path is split, "/" and
// "\" both count as separators, so paths stored by Windows installations still
// parse.
#pragma once

#include <string>
#include <string_view>

namespace base {

bool IsPathSeparator(char c);

// Where the file name of `path` starts: just after its last separator, or 0.
size_t FileNameStart(std::string_view path);

// The folder of `path`, ending with the separator that ended it; empty for a
// bare file name.
std::string FolderOfPath(std::string_view path);

std::string FileNameOfPath(std::string_view path);

// `folder` and `name` joined with "/" when the folder does not already end in
// a separator; an empty folder gives the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// The position of the dot that starts the extension of the file name, or npos.
size_t ExtensionDot(std::string_view path);

// `path` without the extension of its file name.
std::string PathWithoutExtension(std::string_view path);

// True when a file (not a folder) is at `path`.
bool FileExists(std::string_view path);

// `path` when a file is there; else the file of the same folder whose name
// differs from it only in letter case; else empty. Files on other systems are
// named without regard to case, and stored paths keep whatever case they had.
std::string FindFileIgnoringCase(const std::string& path);

}  // namespace base
