// "New or Existing File" for coordinate files: the shapefile import picks the
// CRD file that receives its points, an existing one or a new one. The
// caller sets the label text (and whether the identifiers are alphanumeric)
// before DoModal and reads the choice afterwards.
#pragma once

#include "core/dialogs/module_resources.h"

// The label of the chooser, set by its caller: "File type> Alphanumerical .CRD"
// or "File type> Numerical .CRD". The shapefile import knows it by the second
// name.
extern CString g_crdFileTypeLabel;
inline CString& g_crdFileTypeText = g_crdFileTypeLabel;

// 1 when the identifiers about to be imported are not all numeric; an existing
// numeric CRD file then draws a warning.
extern int g_shpIdsAlphanumeric;

// The file chosen in the chooser. Callers empty it before DoModal; a chooser
// that ends without a choice leaves it as it was.
extern CString g_chosenCrdPath;
// 1 when the choice came from New: the caller then creates the file
// (OpenCoordFile with create 1), which takes the place of a file of that name
// only once it is complete. The chooser itself deletes nothing.
extern int g_chosenCrdIsNew;

class CNewOrExistingCrdDlg : public CIconDialog {
 public:
  explicit CNewOrExistingCrdDlg(CWnd* parent = nullptr);

  // The folder the file dialogs start in: the last folder, else tmpdir$, set
  // by the initialisation. Afterwards the chosen file, or a folder when none
  // was chosen.
  CString filePath;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;  // the Existing button
  void OnNewFile();

 private:
  using FileCheck = bool (CNewOrExistingCrdDlg::*)(const CString& path);

  bool HasFocus(int controlId) const;
  void Choose(int button, BOOL open, DWORD flags, FileCheck accept);
  // Runs the file dialog from filePath; the chosen path, empty when cancelled.
  CString AskForFile(BOOL open, DWORD flags);
  // filePath := the folder of `path`, remembered for the next run.
  void RememberFolderOf(const CString& path);
  bool CheckExistingFile(const CString& path);
  bool AcceptNewFile(const CString& path);

  CStatic m_fileTypeLabel;
  CButton m_newFileButton;
};
