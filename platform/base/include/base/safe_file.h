// Writing a whole file so that no reader, crash or kill ever finds a part of
// it. The content goes into a temporary file of its own beside the target,
// created exclusively (nothing planted under that name is followed), flushed
// to the disk, and then takes the target's place in one rename; the folder is
// flushed after it. Every file the system rewrites goes through here.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Replaces the file at `path` with `content`, or creates it. The file keeps
// its permission bits (a new file gets 0666 less the umask). A symbolic link
// at `path` stays, and the file it names is the one replaced. On failure the
// file is as it was and `error`, when given, says why.
bool ReplaceFileSafely(const std::string& path, std::string_view content, std::string* error = nullptr);

// Creates the file at `path` with `content` only when nothing is there yet,
// also when another process creates it meanwhile.
bool CreateFileSafely(const std::string& path, std::string_view content, std::string* error = nullptr);

}  // namespace base
