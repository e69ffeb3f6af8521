// Path and file-name text. Paths are written with "/"; where a stored path is
// split, "/" and "\" both count as separators, so paths stored by Windows
// installations still parse.
#pragma once

#include "mfc/cstring.h"
#include "mfc/types.h"

bool IsPathSeparator(char c);

// The folder of `path`, ending with the separator that ended it: everything up
// to its last separator. Empty for an empty path or a bare file name.
CString GetFolderOfPath(const CString& path);

// `folder` and `name` joined with "/" when the folder does not already end in
// a separator; an empty folder gives the name alone.
CString JoinFolderAndName(const CString& folder, const char* name);

// Trims `name` in place (TrimBlanks); TRUE when the rest is empty or holds one
// of < > / \ " : ? | , = ` ~ *.
BOOL HasBadFileNameChars(char* name);

// TRUE when a file (not a folder) exists at `path`.
BOOL FileExists(const char* path);

// The font character set of the system's text encoding. Text is UTF-8, which
// no single character set covers, so this is the default character set.
int GetAnsiCharset();
