// "Import ASCII Data": a delimited text file into one table of the output
// database. The user splits a sample line into a field list, names and types
// the fields and marks the key; OK reads every line of the file into
// g_noteRecords and hands them to the "Preview/Edit Values" grid in feature
// mode, where they are stored. Field lists can be kept in fields settings
// files (.fds). Nothing is written to the database here.
#pragma once

#include <memory>
#include <vector>

#include "core/dialogs/module_resources.h"
#include "dao/dao.h"
#include "dbutil/ascii_import.h"
#include "dbutil/grid_handover.h"
#include "mfc/collections.h"

// The sample lines: a list box that knows the pixel width of each line (its
// text plus 6 pixels) and keeps its horizontal extent at the widest.
class CExtentListBox : public CListBox {
 public:
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(UINT index);
  void ResetContent();

  std::vector<int> widths;  // in item order
  int maxWidth = 0;

 private:
  void Measure(int index, const char* text);
  void UpdateExtent();
};

// The field list: columns "No", "Name", "Type", "Is Key"; one row selected,
// shown across the whole row.
class CFieldListCtrl : public CListCtrl {
 public:
  // The first row that is selected or has the focus; -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);
};

class CImportAsciiDlg : public CIconDialog {
 public:
  explicit CImportAsciiDlg(CWnd* parent = nullptr);
  ~CImportAsciiDlg() override;

  // Fills splitFields from `line` (NAME, VALUE, TYPE, ISKEY per field).
  void SplitSampleLine(CString line, const CString& fieldDelimiter, const CString& nameDelimiter);
  void LoadFieldSettings();
  void SaveFieldSettings();

  CString databasePath;
  CString asciiPath;
  std::unique_ptr<CDaoDatabase> database;
  CStringList splitFields;
  int currentRow = -1;
  CString keyRowName;
  BOOL selectingTable = FALSE;

  CListBox m_tableList;
  CEdit m_tableNameEdit;
  CListBox m_tableFieldList;
  CExtentListBox m_sampleList;
  CComboBox m_delimiterCombo;
  CButton m_embeddedNamesCheck;
  CComboBox m_nameDelimiterCombo;
  CFieldListCtrl m_fieldList;
  CEdit m_nameEdit;
  CComboBox m_typeCombo;
  CEdit m_keyEdit;
  CButton m_keyButton;
  CProgressCtrl m_progress;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose();
  void OnSetFields();
  void OnFieldListClick(NMHDR* header, LRESULT* result);
  void OnNameChange();
  void OnAccept();
  void OnKeyField();
  void OnTableFieldSelect();
  void OnTableSelect();
  void OnTableNameChange();
  void OnEmbeddedNames();
  // Hands the records to the grid, which stores them.
  virtual void RunGrid(const PreviewRequest& request);

 private:
  CString ItemText(int id) const;
  CString ComboText(const CComboBox& combo) const;
  CString FieldDelimiter() const;
  CString NameDelimiter() const;
  void ShowError(const char* message);
  void ShowDatabaseError(CDaoException* e);
  void CloseDatabase();
  void FillTableFields(const CString& table);
  bool IsTableField(const CString& name, CString* type = nullptr) const;
  void EnableFieldTools(BOOL enable);
  void EnableFieldEditor(BOOL enable);
  void SetNameEditText(const CString& text);
  void ShowRow(int row);
  void FitColumns();
  void GrowColumn(int column, const CString& text);
  void AddFieldRow(int index, const SplitField& field);
  void ClearKey();
  void RestoreKeyRows();
  void MakeKeyRow(int row, const CString& formerName);
  bool SelectedRowIsKey() const;
  void Import();
  std::vector<AsciiFieldDefinition> FieldDefinitions() const;
  void EndImport(int result);
  CString FieldSettingsFolder() const;
};
