/*
 * Runs the dialog that yields the path of an existing or newly made Access database. OnInitDialog
 * works out a start folder from the caller, the current settings or a Lisp variable; a button then
 * opens a file dialog there, and the chosen path and its folder go back into the members. New
 * files pass through CreateReplacing, so an old file is given up only for a finished one.
 * ChooseMdbFileCommand wraps the dialog for the dispatcher and hands the path over in a global
 * that owns its text.
 */
#include "core/dialogs/mdb_chooser.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "core/dispatch.h"
#include "core/gis_settings.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"

int g_mdbChooserClosed = 0;

namespace {

constexpr const char* MDB_DEFAULT_EXTENSION = "*.mdb";
constexpr const char* OPEN_FILTER = "Microsoft Access Databases (*.mdb)|*.mdb||";
constexpr const char* SAVE_FILTER = "Access Databases Files (*.mdb)|*.mdb||";
constexpr DWORD FILE_DIALOG_STRUCT_SIZE = 76;
constexpr const char* FORMAT_DIGIT_ACCESS_2000 = "1";
constexpr const char* FORMAT_DIGIT_ACCESS_97 = "0";
constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";

// A name beside `path` that no file has yet, with ".mdb" as its only dot so
// that the creators take it as it stands.
CString TemporarySibling(const CString& path) {
  namespace fs = std::filesystem;
  // Staying in the target's folder keeps both names on one file system, which rename needs.
  const CString folder = GetFolderOfPath(path);
  for (unsigned attempt = 0;; ++attempt) {
    CString name;
    // Process id and counter keep names apart: process 4711 tries "~new-mdb-4711-0.mdb" first and,
    // if that is taken, "~new-mdb-4711-1.mdb".
    name.Format("~new-mdb-%ld-%u.mdb", static_cast<long>(::getpid()), attempt);
    CString candidate = JoinFolderAndName(folder, name);
    std::error_code error;
    // With an error code, exists does not throw; a failed check counts as not existing and ends
    // the loop.
    if (!fs::exists(fs::path(candidate.GetString()), error)) return candidate;
  }
}

// The new database is made under a temporary name and takes the place of an
// old file of the chosen name only once it exists: a failed creation keeps
// the old file.
bool CreateReplacing(BOOL (*create)(const CString&, char), const char* formatDigit, const CString& path) {
  const CString temporary = TemporarySibling(path);
  bool created = create(temporary, formatDigit[0]);
  // On this platform rename replaces an existing target in one step, so the chosen name never
  // stands for a half-made file.
  if (created && std::rename(temporary.GetString(), path.GetString()) == 0) return true;
  // Reached when either the creation or the rename failed; a partial temporary file must not stay
  // behind.
  std::remove(temporary.GetString());
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNewOrExistingMdbDlg, CIconDialog)
  ON_BN_CLICKED(IDC_MDB_CHOOSER_NEW_ACCESS_2000, &CNewOrExistingMdbDlg::OnNewAccess2000)
  ON_BN_CLICKED(IDC_MDB_CHOOSER_NEW_ACCESS_97, &CNewOrExistingMdbDlg::OnNewAccess97)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CNewOrExistingMdbDlg::CNewOrExistingMdbDlg(CWnd* parent) : CIconDialog(IDD_NEW_OR_EXISTING_MDB, parent) {}

CString CNewOrExistingMdbDlg::CurrentDatabase() const {
  const int id = m_mode == MDB_CHOOSER_TEMPLATE ? SETTING_TEMPLATE_MDB : SETTING_OUTPUT_DB;
  CString path;
  std::string settings = GisSettingsPath();
  if (!settings.empty()) path = ReadGisSettingLine(settings, id);
  // The module setting is asked only when gps.ini gives no path. A path in gps.ini whose file is
  // gone yields an empty result, not the module setting.
  if (path.IsEmpty()) path = ReadModuleSetting(id);
  CFileFind find;
  if (!path.IsEmpty() && !find.FindFile(path)) path.Empty();  // an ODBC connect string is no file either
  return path;
}

BOOL CNewOrExistingMdbDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  // The flag is global and would otherwise still tell of an earlier run.
  g_mdbChooserClosed = 0;
  const CString current = CurrentDatabase();
  // A reference, so the folder found below is stored in the member for the current mode and used
  // later by the file dialogs.
  CString& folder = ModeFolder();
  if (folder.IsEmpty() && !current.IsEmpty()) folder = GetFolderOfPath(current);
  if (folder.IsEmpty()) folder = GetLispText("tmpdir$");
  // Overrides even a folder the caller has set, but only the output one; in template mode it has
  // no effect on the start folder.
  if (!g_chooserStartFolder.IsEmpty()) m_outputFolder = g_chooserStartFolder;
  if (m_newOnly == 1) {
    GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    for (int id : {IDC_MDB_CHOOSER_NEW_ACCESS_97, IDC_MDB_CHOOSER_NEW_ACCESS_2000}) {
      CWnd* button = GetDlgItem(id);
      CRect rect;
      button->GetWindowRect(&rect);
      // GetWindowRect gives screen coordinates while MoveWindow expects the parent's client
      // coordinates. Each button then moves up by its own height: one at top 40 with height 14
      // goes to 26.
      ScreenToClient(&rect);
      button->MoveWindow(rect.left, rect.top - rect.Height(), rect.Width(), rect.Height());
    }
    SetWindowText(m_caption);
  }
  return TRUE;
}

bool CNewOrExistingMdbDlg::HasFocus(int controlId) const {
  CWnd* focus = GetFocus();
  return focus && focus == GetDlgItem(controlId);
}

void CNewOrExistingMdbDlg::OnOK() {
  // Enter also arrives as IDOK, so only a focused Existing button opens the file dialog.
  if (!HasFocus(IDOK)) return;
  CFileDialog dialog(TRUE, MDB_DEFAULT_EXTENSION, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, OPEN_FILTER, nullptr,
                     FILE_DIALOG_STRUCT_SIZE);
  // The file dialog keeps a bare pointer to this text, so the copy has to live until DoModal has
  // returned.
  const CString startFolder = ModeFolder();
  dialog.m_ofn.lpstrInitialDir = startFolder;
  if (dialog.DoModal() == IDOK && !dialog.GetPathName().IsEmpty()) {
    const CString path = dialog.GetPathName();
    if (m_mode == MDB_CHOOSER_TEMPLATE) {
      if (!IsTemplateMdb(path)) {
        MessageBox(path + " is not a GIS template database!", "Error", MB_ICONWARNING | MB_TOPMOST);
        // A wrong template leaves the chooser open for another try, whereas cancelling the file
        // dialog closes it with the result unchanged.
        return;
      }
    }
    m_resultPath = path;
    ModeFolder() = GetFolderOfPath(path);
  }
  CIconDialog::OnOK();
}

void CNewOrExistingMdbDlg::OnNewAccess2000() {
  CreateNewDatabase(IDC_MDB_CHOOSER_NEW_ACCESS_2000, FORMAT_DIGIT_ACCESS_2000, MDB_NEW_FORMAT_ACCESS_2000);
}

void CNewOrExistingMdbDlg::OnNewAccess97() {
  CreateNewDatabase(IDC_MDB_CHOOSER_NEW_ACCESS_97, FORMAT_DIGIT_ACCESS_97, MDB_NEW_FORMAT_ACCESS_97);
}

void CNewOrExistingMdbDlg::CreateNewDatabase(int controlId, const char* formatDigit, int newFormat) {
  if (!HasFocus(controlId)) return;
  CFileDialog dialog(FALSE, MDB_DEFAULT_EXTENSION, nullptr, OFN_OVERWRITEPROMPT, SAVE_FILTER, nullptr,
                     FILE_DIALOG_STRUCT_SIZE);
  const CString startFolder = ModeFolder();
  dialog.m_ofn.lpstrInitialDir = startFolder;
  if (dialog.DoModal() == IDOK) {
    const CString path = dialog.GetPathName();
    const bool templateMode = m_mode == MDB_CHOOSER_TEMPLATE;
    // Both creators share one signature, so the mode only selects the function and the replacing
    // step stays the same.
    BOOL (*create)(const CString&, char) = CreateMdb;
    if (templateMode) create = CreateTemplateMdb;
    if (CreateReplacing(create, formatDigit, path)) {
      m_resultPath = path;
      if (templateMode) m_newTemplateCreated = 1;
      ModeFolder() = GetFolderOfPath(path);
    }
    // Set once a name was confirmed, whether or not the creation succeeded; m_resultPath is what
    // shows that the file was made.
    m_newFormat = newFormat;
  }
  CIconDialog::OnOK();
}

void CNewOrExistingMdbDlg::OnClose() {
  // Set before the base ends the dialog, so ChooseMdbFileCommand can tell this exit from the
  // buttons.
  g_mdbChooserClosed = 1;
  CIconDialog::OnClose();
}

void ChooseMdbFileCommand() {
  CResourceHandleOverride resources(GetModuleInstance());
  CNewOrExistingMdbDlg chooser(CWnd::FromHandle(adsw_acadMainWnd()));
  chooser.m_mode = MDB_CHOOSER_OUTPUT;
  chooser.m_resultPath.Empty();
  if (chooser.DoModal() == -1) acutPrintf("%s", CANNOT_CREATE_DIALOG);
  if (!chooser.m_resultPath.IsEmpty() && g_mdbChooserClosed == 0) {
    // The global owns its text, so the old copy is released before the new one takes its place;
    // without a new choice it is not touched here.
    ReleaseMallocText(g_chosenMdbPath);
    g_chosenMdbPath = MallocCopyOrNull(chooser.m_resultPath);
  }
  // Set on every path, also when the dialog could not be created or nothing was chosen.
  g_lispResultCode = LISP_RESULT_STRING_DONE;
}
