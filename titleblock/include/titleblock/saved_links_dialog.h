// "Saved Blocks Links Settings in Current Drawing": the chooser that Load
// shows. It offers the block definitions of the drawing whose saved links
// all fit them (every saved tag is in the definition) and hands back the
// chosen name. It changes nothing itself.
#pragma once

#include <vector>

#include "core/dialogs/module_resources.h"
#include "titleblock/drawing_blocks.h"

// The blocks whose saved tags, the lines of `links` give them, all occur in
// the definition's tags joined by blanks (a plain text search); a block
// without saved tags is not offered.
std::vector<CString> BlocksWithFittingLinks(const std::vector<DrawingBlock>& blocks, const std::vector<CString>& links);

class CSavedBlockLinksDlg : public CIconDialog {
 public:
  static constexpr int IDC_BLOCK_LIST = 1000;
  static constexpr int IDC_CURRENT_BLOCK = 1098;

  explicit CSavedBlockLinksDlg(CWnd* parent = nullptr);

  CString chosenBlock;  // the result: empty after Cancel

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnBlockSelected();
  void OnCurrentBlockChanged();

 private:
  CListBox m_blockList;
  CEdit m_currentBlock;
  CButton m_okButton;
};
