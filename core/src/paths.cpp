#include "core/paths.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "core/strings.h"

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

CString GetFolderOfPath(const CString& path) {
  int last = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  if (last < 0) return CString();
  CString folder = path.Left(last);
  // A separator at the very start is the root folder, which is a folder here.
  if (folder.IsEmpty() || !IsPathSeparator(folder[folder.GetLength() - 1])) folder += path[last];
  return folder;
}

CString JoinFolderAndName(const CString& folder, const char* name) {
  if (folder.IsEmpty() || IsPathSeparator(folder[folder.GetLength() - 1])) return folder + name;
  return folder + "/" + name;
}

BOOL HasBadFileNameChars(char* name) {
  TrimBlanks(name);
  if (!name || !*name) return TRUE;
  return std::strpbrk(name, "<>/\\\":?|,=`~*") ? TRUE : FALSE;
}

BOOL FileExists(const char* path) {
  struct stat info;
  return path && *path && stat(path, &info) == 0 && S_ISREG(info.st_mode) ? TRUE : FALSE;
}

int GetAnsiCharset() { return DEFAULT_CHARSET; }
