// Operation 5: "Link Information Stored in Database Fields to Title
// Block/Note Block Attributes in Drawing". The user attaches Access, dBASE
// and Excel files, picks a block definition with attribute definitions and
// builds its link list, one row per attribute tag: the tag takes the value of
// a field of a table, found by a key field. Save writes the block's links into
// the block-links file; Load brings saved links back, keeping those that still
// hold. Nothing is written into the drawing or a database.
//
// Paths keep their case wherever they are stored (the databases setting, the
// block-links file); the dialog shows them in upper case.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/dialogs/module_resources.h"
#include "titleblock/block_links_file.h"
#include "titleblock/odbc_data_sources.h"

// Operation 5: the dialog over the current drawing; without any block
// definition it says so on the command line instead.
void EditTitleBlockLinks();

class CTitleBlockLinksDlg : public CIconDialog {
 public:
  static constexpr int IDC_LINK_LIST = 1000;
  static constexpr int IDC_BLOCK_LIST = 1001;
  static constexpr int IDC_DATABASE_LIST = 1002;
  static constexpr int IDC_LOAD = 1004;
  static constexpr int IDC_ATTACH = 1005;
  static constexpr int IDC_SAVE = 1006;
  static constexpr int IDC_UP = 1008;
  static constexpr int IDC_DETACH = 1009;
  static constexpr int IDC_SET_KEY = 1010;
  static constexpr int IDC_DOWN = 1012;
  static constexpr int IDC_KEY_FIELD = 1063;
  static constexpr int IDC_CURRENT_DATABASE = 1066;
  static constexpr int IDC_CURRENT_TABLE = 1069;
  static constexpr int IDC_ATTRIBUTE_LIST = 1085;
  static constexpr int IDC_TABLE_LIST = 1086;
  static constexpr int IDC_FIELD_LIST = 1087;
  static constexpr int IDC_CURRENT_BLOCK = 1094;
  static constexpr int IDC_CURRENT_ATTRIBUTE = 1095;
  static constexpr int IDC_CURRENT_FIELD = 1096;
  static constexpr int IDC_ADD_LINK = 1097;
  static constexpr int IDC_REMOVE_LINK = 1098;

  // The link list's columns, in the field order of the block-links file.
  enum LinkColumn { COL_BLOCK, COL_ATTRIBUTE, COL_KEY, COL_TABLE, COL_FIELD, COL_DATABASE, LINK_COLUMN_COUNT };

  explicit CTitleBlockLinksDlg(CWnd* parent = nullptr);

  // Lists the fields of a table of a linked database (nothing: no such
  // table). Every listing opens the database; tests count them here.
  using FieldLister =
      std::function<std::optional<std::vector<CString>>(const CString& path, const CString& table, bool daoAvailable)>;
  FieldLister listTableFields;

  BOOL daoAvailable = TRUE;
  LinkDatabaseKind databaseKind = LINK_DB_NONE;
  int linkListFocus = 0;  // 0 idle, 1 the link list has the focus, 2 it lost it

  // The rows as the block-links file stores them: the database in the case
  // of its attached path.
  std::vector<BlockLinkLine> Links() const;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void OnAttachDatabase();
  void OnDetachDatabase();
  void OnDatabaseSelected();
  void OnTableSelected();
  void OnBlockSelected();
  void OnAttributeSelected();
  void OnFieldSelected();
  void OnSetKeyField();
  void OnAddLink();
  void OnRemoveLink();
  void OnMoveLinkUp();
  void OnMoveLinkDown();
  void SaveBlockLinks();
  void LoadBlockLinks();
  void OnCurrentDatabaseChanged();
  void OnCurrentFieldChanged();
  void OnKeyFieldChanged();
  void OnCurrentAttributeChanged();
  void OnLinkClick(NMHDR* header, LRESULT* result);
  void OnLinkDoubleClick(NMHDR* header, LRESULT* result);
  void OnLinkListSetFocus(NMHDR* header, LRESULT* result);
  void OnLinkListKillFocus(NMHDR* header, LRESULT* result);
  void OnSelectorSetFocus();

 private:
  void SaveDatabaseList(bool detached = false);
  void ClearLinkSelection();
  void ClearLeftLinkSelection();  // the six actions' first step
  void ShowBlock(const CString& name);
  void EmptyTablesAndFields();
  void MoveLink(int step);
  void InsertLink(int row, const std::vector<CString>& texts);
  int InsertLinkRow(int row, const CString& block);  // the row with its block, its column widened
  void SetLinkCell(int row, int column, const CString& text);
  void WidenColumn(int column, const CString& text);
  std::vector<CString> LinkRowTexts(int row) const;
  int FirstActiveLink() const;
  void SelectLink(int row);
  void UpdateMoveButtons(int row);
  void DisableRowButtons();
  int FindDatabase(const CString& path) const;
  CString Text(int id) const;

  CEdit m_currentDatabaseEdit, m_currentTableEdit, m_currentBlockEdit, m_currentAttributeEdit, m_currentFieldEdit,
      m_keyFieldEdit;
  CListBox m_databaseList, m_tableList, m_blockList, m_attributeList, m_fieldList;
  CListCtrl m_linkList;
  CButton m_attachButton, m_detachButton, m_setKeyButton, m_addLinkButton, m_removeLinkButton, m_upButton, m_downButton,
      m_saveButton, m_loadButton;

  std::vector<CString> m_databasePaths;  // the databases list's paths as attached, in list order
  CString m_currentDatabase;             // the path of the current database as attached
};
