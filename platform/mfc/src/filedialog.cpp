/*
 * Chooses and searches for files. A dialog object packs its settings into one request for the UI
 * driver and keeps the paths that come back; its getters take the first path apart or walk them
 * all, and give empty results until DoModal has returned IDOK. A file search collects its matches
 * in FindFile, and FindNextFile must then be called once before the current name and path mean
 * anything.
 */
#include "mfc/filedialog.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/paths.h"
#include "mfc/uidriver.h"

namespace fs = std::filesystem;

namespace {

CString NameOf(const CString& path) { return base::FileNameOfPath(path.str()); }

// The extension a dialog adds to a name typed without one: "*.mdb", ".mdb"
// and "mdb" all mean "mdb".
CString BareExtension(CString extension) {
  // Stars go first, since the dot reaches the front only once they are gone.
  extension.TrimLeft('*');
  extension.TrimLeft('.');
  return extension;
}

bool HasWildcards(const CString& name) { return name.FindOneOf("*?") >= 0; }

bool MatchesNoCase(const CString& pattern, const CString& name) {
  // FNM_PERIOD keeps wildcards from matching a leading dot, so "*" passes over ".cache".
  return fnmatch(pattern.GetString(), name.GetString(), FNM_CASEFOLD | FNM_PERIOD) == 0;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent, DWORD structSize)
    : open_(openFileDialog),
      defaultExtension_(defaultExtension),
      fileName_(fileName),
      filter_(filter),
      parent_(parent) {
  m_ofn.Flags = flags;
  m_ofn.lStructSize = structSize;
}

INT_PTR CFileDialog::DoModal() {
  FileDialogRequest request;
  request.open = open_;
  request.title = m_ofn.lpstrTitle;
  request.defaultExtension = m_ofn.lpstrDefExt ? CString(m_ofn.lpstrDefExt) : defaultExtension_;
  request.fileName = fileName_;
  request.filter = filter_;
  request.filterIndex = m_ofn.nFilterIndex;
  request.initialFolder = m_ofn.lpstrInitialDir;
  request.flags = m_ofn.Flags;
  request.structSize = m_ofn.lStructSize;
  request.parent = parent_;
  // Cleared before the dialog runs, so that cancelling a second run does not leave the first run's
  // paths readable.
  chosen_.clear();
  std::vector<CString> paths;
  if (!AfxGetUiDriver().RunFileDialog(request, paths) || paths.empty()) return IDCANCEL;
  const CString extension = BareExtension(request.defaultExtension);
  for (CString& path : paths) {
    // Only the name is searched for a dot: with "*.mdb", "v1.2/stock" becomes "v1.2/stock.mdb",
    // while "stock.bak" stays as it is.
    if (!extension.IsEmpty() && NameOf(path).Find('.') < 0) path += "." + extension;
  }
  chosen_ = std::move(paths);
  return IDOK;
}

CString CFileDialog::GetPathName() const { return chosen_.empty() ? CString() : chosen_.front(); }
CString CFileDialog::GetFileName() const { return NameOf(GetPathName()); }

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString path = GetPathName();
  size_t start = base::FileNameStart(path.str());
  return start == 0 ? CString() : path.Left(static_cast<int>(start) - 1);
}

void* CFileDialog::GetStartPosition() const {
  return chosen_.empty() ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(1));
}

// Positions count from 1 so that null can mean the end. With two paths, position 1 gives the first
// and becomes 2, then 2 gives the second and becomes null.
CString CFileDialog::GetNextPathName(void*& position) const {
  auto index = reinterpret_cast<std::uintptr_t>(position);
  if (index == 0 || index > chosen_.size()) {
    position = nullptr;
    return CString();
  }
  CString path = chosen_[index - 1];
  position = index < chosen_.size() ? reinterpret_cast<void*>(index + 1) : nullptr;
  return path;
}

// ---- CFileFind --------------------------------------------------------------------------------

BOOL CFileFind::FindFile(const char* pattern) {
  Close();
  CString full = pattern && *pattern ? CString(pattern) : CString("*");
  folder_ = full.Left(static_cast<int>(base::FileNameStart(full.str())));
  CString name = NameOf(full);
  const fs::path folder = folder_.IsEmpty() ? fs::path(".") : fs::path(folder_.GetString());
  std::error_code error;
  // A plain name is first tried exactly as spelled; failing that, the folder is read for an entry
  // that differs only in case.
  if (!HasWildcards(name)) {
    if (fs::exists(fs::path(full.GetString()), error)) {
      names_.push_back(name);
      return TRUE;
    }
  }
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    CString entry = it->path().filename().string();
    if (HasWildcards(name) ? MatchesNoCase(name, entry) : entry.CompareNoCase(name) == 0) names_.push_back(entry);
  }
  std::sort(names_.begin(), names_.end());
  // Several entries may differ only in case; a plain name yields just the first in sort order.
  if (!HasWildcards(name) && names_.size() > 1) names_.resize(1);
  return !names_.empty();
}

// The result tells whether more names remain after this one, so the last match is loaded by a call
// that returns FALSE. A caller's loop must still handle the current name then.
BOOL CFileFind::FindNextFile() {
  if (next_ >= names_.size()) return FALSE;
  current_ = names_[next_++];
  return next_ < names_.size();
}

void CFileFind::Close() {
  folder_.Empty();
  names_.clear();
  next_ = 0;
  current_.Empty();
}

CString CFileFind::GetFilePath() const { return folder_ + current_; }
CString CFileFind::GetFileName() const { return current_; }

CString CFileFind::GetFileTitle() const {
  int dot = current_.ReverseFind('.');
  // A dot in first place starts the name, not an extension: ".profile" stays whole.
  return dot <= 0 ? current_ : current_.Left(dot);
}

CString CFileFind::GetRoot() const { return folder_; }

BOOL CFileFind::IsDirectory() const {
  std::error_code error;
  return fs::is_directory(fs::path(GetFilePath().GetString()), error);
}

BOOL CFileFind::IsDots() const { return current_ == "." || current_ == ".."; }

unsigned long long CFileFind::GetLength() const {
  std::error_code error;
  auto size = fs::file_size(fs::path(GetFilePath().GetString()), error);
  // Zero also stands for a size that could not be read.
  return error ? 0 : size;
}
