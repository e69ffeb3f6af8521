/*
 * Gives the path helpers of base an interface of CString and BOOL, and adds a check for characters
 * that a file name may not hold.
 */
#include "core/paths.h"

#include <cstring>

#include "base/paths.h"
#include "core/strings.h"

bool IsPathSeparator(char c) { return base::IsPathSeparator(c); }

CString GetFolderOfPath(const CString& path) { return base::FolderOfPath(path.str()); }

CString JoinFolderAndName(const CString& folder, const char* name) { return base::JoinPath(folder.str(), name); }

BOOL HasBadFileNameChars(char* name) {
  // Trims the caller's own buffer and accepts null, so the null test can follow.
  TrimBlanks(name);
  if (!name || !*name) return TRUE;
  return std::strpbrk(name, "<>/\\\":?|,=`~*") ? TRUE : FALSE;
}

BOOL FileExists(const char* path) { return path && base::FileExists(path) ? TRUE : FALSE; }

int GetAnsiCharset() { return DEFAULT_CHARSET; }
