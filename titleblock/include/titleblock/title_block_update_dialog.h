// "Insert/Update Title Block/Note Block Using Database Information": the
// dialog of operation 6. It offers the blocks whose saved links hold, reads
// the chosen block's linked tables into the key index and records of the
// update state, and lets the user take the key value from the database (one
// value for every reference) or from each reference's own attribute. OK
// hands the choice back in the update state.
#pragma once

#include <vector>

#include "core/dialogs/module_resources.h"
#include "titleblock/drawing_blocks.h"

// The block list's item: "QTY: ", the count right-aligned in 3 characters,
// a tab and the block name.
CString BlockListItem(const CString& count, const CString& block);

class CTitleBlockUpdateDlg : public CIconDialog {
 public:
  static constexpr int IDC_KEY_VALUE_LIST = 1000;
  static constexpr int IDC_BLOCK_LIST = 1001;
  static constexpr int IDC_KEY_ATTRIBUTE_LIST = 1002;
  static constexpr int IDC_ATTRIBUTES_LABEL = 1063;
  static constexpr int IDC_KEY_ATTRIBUTE_LABEL = 1059;
  static constexpr int IDC_KEY_VALUES_LABEL = 1061;
  static constexpr int IDC_KEY_FIELD = 1062;
  static constexpr int IDC_KEY_VALUE_LABEL = 1064;
  static constexpr int IDC_STATUS = 1065;
  static constexpr int IDC_KEY_ATTRIBUTE = 1093;
  static constexpr int IDC_CURRENT_BLOCK = 1094;
  static constexpr int IDC_KEY_VALUE = 1095;
  static constexpr int IDC_PREVIEW = 1099;
  static constexpr int IDC_FROM_ATTRIBUTES = 1101;
  static constexpr int IDC_FROM_DATABASE = 1102;
  static constexpr int IDC_PROGRESS = 1160;

  explicit CTitleBlockUpdateDlg(CWnd* parent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose();
  void OnBlockSelected();
  void OnKeyAttributeSelected();
  void OnKeyValueSelected();
  void OnKeyValueEdited();
  void OnKeyAttributeEdited();
  void OnSourceAttributes();
  void OnSourceDatabase();

 private:
  void ReadBlockLinks(const std::vector<DrawingBlock>& blocks);
  void ListUsableBlocks(const std::vector<DrawingBlock>& blocks);
  void ExtractKeyValues(CString block);
  void ListKeyValues();
  CString LinkedKeyAttribute() const;
  BOOL PreselectKeyAttribute();
  void ShowKeySide(bool fromAttributes);
  CString Text(int id) const;

  CProgressCtrl m_progress;
  CStatic m_status, m_attributesLabel, m_keyAttributeLabel, m_keyValueLabel, m_keyValuesLabel, m_keyField;
  CButton m_previewCheck, m_okButton, m_fromAttributes, m_fromDatabase;
  CListBox m_keyValueList, m_blockList, m_keyAttributeList;
  CEdit m_keyValueEdit, m_currentBlockEdit, m_keyAttributeEdit;
  std::vector<std::vector<CString>> m_linkedTags;  // per block of the drawing, in block-table order
};
