// Operation 4: links block references with attributes to the records of the
// output database in bulk. The user picks, in "Create GIS Links", one block
// and two keys: the attribute whose value is the record's PT_ID, and either
// a fixed table or a second attribute whose value names the table. Every
// reference of that block whose key exists in the table gets the entity link
// with the key field PT_ID; a link it already has is rewritten in place.
#pragma once

#include <string>
#include <unordered_set>

#include "core/dialogs/module_resources.h"
#include "mfc/collections.h"
#include "mfc/cstring.h"

// Before the dialog the distinct block names of the selection; the dialog
// takes them and leaves the names of the tables that may receive links (a
// text PT_ID and GIS_KEY, and a feature of that name in the template).
extern CStringList g_linkCandidates;
// The PT_ID values of one table of one output database, read once per run.
extern CString g_ptIdCacheDatabase;
extern CString g_ptIdCacheTable;
extern std::unordered_set<std::string> g_ptIdCache;

// Operation 4 on g_selectionSet, which it narrows to the references it
// considered.
void CreateLinksFromBlocks();

// TRUE when the table of that output database holds a record whose PT_ID
// equals the key value exactly (case counts). The table's values are read
// into g_ptIdCache the first time it is asked for; a table that fails to
// load stays cached as empty.
BOOL FindPtIdInOutputTable(const CString& database, const CString& keyValue, const CString& table);

// The remembered choice of the dialog (setting 15): block, "|", first key,
// "|", then "1" and the second key attribute or "2" and the table.
struct LinksFromBlocksChoice {
  CString blockName;
  CString firstKey;
  int secondKeySource = 0;  // 1 an attribute, 2 a table; 0 none
  CString secondKey;
};
CString FormatLinksChoice(const LinksFromBlocksChoice& choice);
LinksFromBlocksChoice ParseLinksChoice(const CString& text);

// "Create GIS Links" (dialog 139).
class CCreateLinksDlg : public CIconDialog {
 public:
  static constexpr int IDC_TEMPLATE_PATH = 1057;
  static constexpr int IDC_OUTPUT_PATH = 1062;
  static constexpr int IDC_BLOCK_LIST = 1000;
  static constexpr int IDC_CURRENT_BLOCK = 1094;
  static constexpr int IDC_FIRST_KEY_BUTTON = 1004;
  static constexpr int IDC_FIRST_KEY = 1060;
  static constexpr int IDC_SECOND_KEY_BUTTON = 1005;
  static constexpr int IDC_SECOND_KEY = 1061;
  static constexpr int IDC_ATTRIBUTE_LIST = 1001;
  static constexpr int IDC_TABLE_LIST = 1079;

  explicit CCreateLinksDlg(CWnd* parent = nullptr);

  int m_secondKeyIsAttribute = 0;  // set on OK
  int m_choiceMade = 0;            // 1 once OK stored a complete choice
  CString m_firstKeyTag;
  CString m_secondKey;  // an attribute tag or a table
  CString m_blockName;
  CString m_outputDatabase;
  CString m_templateDatabase;
  int m_secondKeySource = 0;  // 0 none, 1 attribute list, 2 table list

  CEdit m_templateEdit;
  CEdit m_outputEdit;
  CListBox m_blockList;
  CEdit m_currentBlockEdit;
  CButton m_firstKeyButton;
  CEdit m_firstKeyEdit;
  CButton m_secondKeyButton;
  CEdit m_secondKeyEdit;
  CListBox m_attributeList;
  CListBox m_tableList;
  CButton m_okButton;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBlockSelected();
  void OnAttributeSelected();
  void OnTableSelected();
  void OnFirstKey();
  void OnSecondKey();
  void OnKeyEditChanged();

 private:
  void ListQualifiedTables();
  void RestoreLastChoice();
  void UpdateOkButton();
  static CString SelectedText(const CListBox& list);
};
