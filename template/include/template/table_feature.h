// A new feature from a table of an output database: the tables that can
// become features, the rows a table gives, and the dialog that picks one.
#pragma once

#include <optional>
#include <vector>

#include "core/dialogs/module_resources.h"
#include "dao/dao.h"
#include "mfc/collections.h"

// Tables of the output database that can become a feature, in the
// database's order, upper-cased: user tables with a usable field besides
// PT_ID and GIS_KEY, whose PT_ID and GIS_KEY (where present) are text.
std::vector<CString> CandidateTables(CDaoDatabase& outputDb);

// One planned grid row.
struct TableFeatureRow {
  CString abbreviation;
  CString fullName;
  CString type = "Char";           // "Char", "Int" or "Real"
  std::optional<size_t> standard;  // the standard attribute it is
};
struct TableFeature {
  int tableFieldCount = 0;
  std::vector<TableFeatureRow> rows;  // the standard fields first, in their order
};
// The rows the table gives; a missing PT_ID or GIS_KEY is added to the table
// as a text field. Throws CDaoException*; `feature` keeps what was read.
void ReadTableFeature(CDaoDatabase& outputDb, const CString& table, TableFeature& feature);

extern CStringList g_objectDataTables;

class CNewFeatureFromTableDlg : public CIconDialog {
 public:
  static constexpr int IDC_TABLE_LIST = 1079;
  static constexpr int IDC_OPEN_DATABASE = 1148;
  static constexpr int IDC_DATABASE_PATH = 1107;
  static constexpr int IDC_SELECTED_TABLE = 1022;
  static constexpr int IDC_OBJECT_DATA = 1184;

  explicit CNewFeatureFromTableDlg(CWnd* parent = nullptr);
  ~CNewFeatureFromTableDlg() override;

  CDaoDatabase* m_pDatabase = nullptr;
  CString m_tableName;     // out
  CString m_databasePath;  // out
  CString m_browseFolder;
  BOOL m_daoReady = FALSE;
  int m_source = 0;  // in: nonzero shows the object-data box; out: 1 output database, 2 object data
  CStringList m_outputTables;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose();
  void OnSelectObjectData();
  void OnOpenOutputDatabase();
  void OnUpdateSelectedTable();
  void OnSelchangeTableList();

  CButton m_okButton;
  CButton m_objectDataBox;
  CListBox m_tableList;
  CEdit m_selectedTable;
  CEdit m_databasePathEdit;

 private:
  void ListTables(const CString& path);
  void ShowList(const CStringList& tables);
  void ShowSelectedTable(const CString& table);
  void EndDatabase();
};
