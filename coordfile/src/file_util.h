// Paths and files as the stores handle them: extensions taken from the file
// name only, sibling files, locked opens, and replacement by rename so that a
// file is never gone before its replacement is complete.
#pragma once

#include <string>

namespace coordfile {

// The extension of the file name, lower case, without the dot ("" for none).
std::string PathExtension(const std::string& path);
bool HasExtension(const std::string& path, const char* extension);
// The path without the file name's extension.
std::string PathStem(const std::string& path);
// The same folder and name with another extension (given without the dot).
std::string SiblingPath(const std::string& path, const char* extension);
bool FileExists(const std::string& path);
bool CanOpenForReading(const std::string& path);
long long FileSize(const std::string& path);  // -1 when missing

// Opens read-write and locks against a second writer; -1 when the file cannot
// be opened or is locked (*locked tells which).
int OpenLockedFile(const std::string& path, bool* locked);
// True when another writer holds the file's lock now.
bool IsLockedByAnother(const std::string& path);

// A free path beside `path`, "name_.ext", then "name_1.ext", ..., taken by
// creating an empty file under it in one step, so that no other file can take
// it meanwhile; every extension in `companions` must be free for the same name
// too. Empty when none can be made.
std::string ClaimUniqueSiblingPath(const std::string& path, const char* extension,
                                   const char* const* companions = nullptr);

// Creates a new file of a free name beside `path` ("name_XXXXXX.ext") in one
// step, so no other file can take the name between check and creation; the
// open descriptor, or -1.
int CreateUniqueSibling(const std::string& path, const char* extension, std::string* created);

// Renames `from` to `to` unless `to` exists (then false, and nothing moves).
bool RenameNoReplace(const std::string& from, const std::string& to);

// Writes `bytes` to a new file beside `target` and renames it over `target`.
bool ReplaceFileContents(const std::string& target, const std::string& bytes);
// Copies `source` over `target` (through a file beside the target).
bool CopyFileOver(const std::string& source, const std::string& target);

}  // namespace coordfile
