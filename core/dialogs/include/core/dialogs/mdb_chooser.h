// "New or Existing File": picks an existing Access database or creates a new,
// empty one, for the output database (mode 0) or the template database
// (mode 1). Callers set the members before DoModal and read them afterwards.
#pragma once

#include "core/dialogs/module_resources.h"

constexpr int MDB_CHOOSER_OUTPUT = 0;
constexpr int MDB_CHOOSER_TEMPLATE = 1;

// m_newFormat after a New button.
constexpr int MDB_NEW_FORMAT_NONE = 0;
constexpr int MDB_NEW_FORMAT_ACCESS_97 = 1;
constexpr int MDB_NEW_FORMAT_ACCESS_2000 = 2;

// Set when the chooser was ended through its close box; cleared by every
// initialisation.
extern int g_mdbChooserClosed;

class CNewOrExistingMdbDlg : public CIconDialog {
 public:
  explicit CNewOrExistingMdbDlg(CWnd* parent = nullptr);

  CString m_templateFolder;  // start folder in template mode; then the chosen file's folder
  CString m_outputFolder;    // the same in output mode
  int m_mode = MDB_CHOOSER_OUTPUT;
  CString m_resultPath;  // the chosen or created file; empty when none
  CString m_caption;     // caption when m_newOnly is 1
  int m_newTemplateCreated = 0;
  int m_newOnly = 0;  // 1: only the two New buttons
  int m_newFormat = MDB_NEW_FORMAT_NONE;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;  // the Existing button
  void OnNewAccess2000();
  void OnNewAccess97();
  void OnClose();

 private:
  CString& ModeFolder() { return m_mode == MDB_CHOOSER_TEMPLATE ? m_templateFolder : m_outputFolder; }
  CString CurrentDatabase() const;
  bool HasFocus(int controlId) const;
  void CreateNewDatabase(int controlId, const char* formatDigit, int newFormat);
};

// Operation 14: runs the chooser for the output database and leaves the
// chosen path in g_chosenMdbPath (null when nothing was chosen) and the
// result code for the dispatcher.
void ChooseMdbFileCommand();
