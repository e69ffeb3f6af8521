// The common file dialogs, run by the UI driver, and file search.
#pragma once

#include <vector>

#include "mfc/cstring.h"
#include "mfc/wintypes.h"

class CWnd;

// The fields of the dialog's settings that callers set before DoModal.
struct OPENFILENAME {
  DWORD lStructSize = 0;
  DWORD Flags = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  const char* lpstrDefExt = nullptr;
  int nFilterIndex = 1;
};

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr, DWORD structSize = 0);
  virtual ~CFileDialog() = default;

  virtual INT_PTR DoModal();  // IDOK or IDCANCEL

  CString GetPathName() const;   // the first chosen file
  CString GetFileName() const;   // its name
  CString GetFileExt() const;    // its extension, without the "."
  CString GetFileTitle() const;  // its name without the extension
  CString GetFolderPath() const;
  // Several files (OFN_ALLOWMULTISELECT): walk with a position.
  void* GetStartPosition() const;
  CString GetNextPathName(void*& position) const;

  OPENFILENAME m_ofn;

 private:
  BOOL open_;
  CString defaultExtension_;
  CString fileName_;
  CString filter_;
  CWnd* parent_;
  std::vector<CString> chosen_;
};

// Files of a folder that match a name pattern with "*" and "?" (the name
// part only), without regard to case. A name without wildcards finds that
// file; when it is missing under its exact name, a file whose name differs
// only in case stands in.
class CFileFind {
 public:
  CFileFind() = default;
  ~CFileFind() = default;
  BOOL FindFile(const char* pattern = nullptr);
  BOOL FindNextFile();  // nonzero while more files follow the one it moved to
  void Close();

  CString GetFilePath() const;
  CString GetFileName() const;
  CString GetFileTitle() const;
  CString GetRoot() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  unsigned long long GetLength() const;

 private:
  CString folder_;
  std::vector<CString> names_;
  size_t next_ = 0;
  CString current_;
};
