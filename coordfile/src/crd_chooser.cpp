#include "coordfile/crd_chooser.h"

#include "arx/ads.h"
#include "coordfile/coord_handle.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"

CString g_crdFileTypeLabel;
int g_shpIdsAlphanumeric = 0;
CString g_chosenCrdPath;
int g_chosenCrdIsNew = 0;

namespace {

constexpr const char* CRD_DEFAULT_EXTENSION = "*.crd";
constexpr const char* FILTER_FORMAT = "%s Coordinate File (*.crd)|*.crd||";
constexpr const char* MAKER_NAME = "Kestrum";
constexpr const char* WRONG_KIND_WARNING =
    "Type of CRD file is not properly for process! Using this CRD some points could be lost!";

CString CrdFilter() {
  CString filter;
  filter.Format(FILTER_FORMAT, MAKER_NAME);
  return filter;
}

// The remembered folder: setting 21 holds a folder, or a whole path when
// another dialog stored the file itself.
CString LastCrdFolder() {
  CString value = ReadModuleSetting(SETTING_CRD_FILE);
  CString upper = value;
  upper.MakeUpper();
  return upper.Right(4) == ".CRD" ? GetFolderOfPath(value) : value;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNewOrExistingCrdDlg, CIconDialog)
  ON_BN_CLICKED(IDC_CRD_CHOOSER_NEW_FILE, &CNewOrExistingCrdDlg::OnNewFile)
END_MESSAGE_MAP()

CNewOrExistingCrdDlg::CNewOrExistingCrdDlg(CWnd* parent) : CIconDialog(IDD_NEW_OR_EXISTING_CRD, parent) {}

void CNewOrExistingCrdDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CRD_CHOOSER_FILE_TYPE, m_fileTypeLabel);
  DDX_Control(dx, IDC_CRD_CHOOSER_NEW_FILE, m_newFileButton);
}

BOOL CNewOrExistingCrdDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_fileTypeLabel.SetWindowText(g_crdFileTypeLabel);
  g_chosenCrdIsNew = 0;
  filePath = LastCrdFolder();
  if (filePath.IsEmpty()) filePath = GetLispText("tmpdir$");
  return TRUE;
}

bool CNewOrExistingCrdDlg::HasFocus(int controlId) const {
  CWnd* focus = GetFocus();
  return focus && focus == GetDlgItem(controlId);
}

CString CNewOrExistingCrdDlg::AskForFile(BOOL open, DWORD flags) {
  CFileDialog dialog(open, CRD_DEFAULT_EXTENSION, nullptr, flags, CrdFilter());
  const CString startFolder = filePath;
  dialog.m_ofn.lpstrInitialDir = startFolder;
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

void CNewOrExistingCrdDlg::RememberFolderOf(const CString& path) {
  filePath = GetFolderOfPath(path);
  WriteModuleSetting(filePath, SETTING_CRD_FILE);
}

// Opens the file to learn its kind: a numeric file cannot keep alphanumeric
// identifiers. False when it does not open (the open has said why).
bool CNewOrExistingCrdDlg::CheckExistingFile(const CString& path) {
  g_chosenCrdIsNew = 0;
  if (!g_coordFile.OpenCoordFile(path, 0, COORD_FORMAT_NONE)) return false;
  if (g_coordFile.GetCoordFormat() == COORD_FORMAT_NUMERIC_CRD && g_shpIdsAlphanumeric == 1)
    MessageBox(WRONG_KIND_WARNING, "Error", MB_ICONWARNING | MB_TOPMOST);
  g_coordFile.CloseCoordFile();
  return true;
}

// The user agreed to replace the file; the caller's creation replaces it, so
// the user's file stays until its replacement exists.
bool CNewOrExistingCrdDlg::AcceptNewFile(const CString&) {
  g_chosenCrdIsNew = 1;
  return true;
}

void CNewOrExistingCrdDlg::OnOK() {
  Choose(IDOK, TRUE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, &CNewOrExistingCrdDlg::CheckExistingFile);
}

void CNewOrExistingCrdDlg::OnNewFile() {
  Choose(IDC_CRD_CHOOSER_NEW_FILE, FALSE, OFN_OVERWRITEPROMPT, &CNewOrExistingCrdDlg::AcceptNewFile);
}

// Acts only for the button that has the focus. The chooser ends also when no
// file was chosen; filePath then holds a folder.
void CNewOrExistingCrdDlg::Choose(int button, BOOL open, DWORD flags, FileCheck accept) {
  if (!HasFocus(button)) return;
  const CString path = AskForFile(open, flags);
  if (!path.IsEmpty()) {
    RememberFolderOf(path);
    if ((this->*accept)(path)) {
      filePath = path;
      g_chosenCrdPath = path;
    }
  }
  CIconDialog::OnOK();
}
