// Whole-file reading and making a folder's changes durable.
#pragma once

#include <string>

namespace base {

// The bytes of the file at `path`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Makes the renames and removals in the folder of `path` durable.
bool SyncFolderOf(const std::string& path);

}  // namespace base
