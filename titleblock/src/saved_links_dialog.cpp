#include "titleblock/saved_links_dialog.h"

#include "dialog_texts.h"
#include "titleblock/block_links_file.h"

std::vector<CString> BlocksWithFittingLinks(const std::vector<DrawingBlock>& blocks,
                                            const std::vector<CString>& links) {
  std::vector<CString> offered;
  for (const DrawingBlock& block : blocks) {
    CString tagText;
    for (const CString& tag : block.tags) tagText += (tagText.IsEmpty() ? "" : " ") + tag;
    std::vector<CString> saved = SavedTagsOfBlock(links, block.name);
    bool fits = !saved.empty();
    for (const CString& tag : saved) fits = fits && tagText.Find(tag) >= 0;
    if (fits) offered.push_back(block.name);
  }
  return offered;
}

BEGIN_MESSAGE_MAP(CSavedBlockLinksDlg, CIconDialog)
  ON_LBN_SELCHANGE(IDC_BLOCK_LIST, &CSavedBlockLinksDlg::OnBlockSelected)
  ON_EN_CHANGE(IDC_CURRENT_BLOCK, &CSavedBlockLinksDlg::OnCurrentBlockChanged)
END_MESSAGE_MAP()

CSavedBlockLinksDlg::CSavedBlockLinksDlg(CWnd* parent) : CIconDialog(IDD_SAVED_BLOCK_LINKS, parent) {}

void CSavedBlockLinksDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_BLOCK_LIST, m_blockList);
  DDX_Control(dx, IDC_CURRENT_BLOCK, m_currentBlock);
  DDX_Control(dx, IDOK, m_okButton);
}

BOOL CSavedBlockLinksDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  chosenBlock.Empty();
  m_okButton.EnableWindow(FALSE);
  m_currentBlock.SetReadOnly(TRUE);
  std::vector<DrawingBlock> blocks = BlocksWithAttributeDefinitions();
  std::optional<std::string> path = BlockLinksFilePath();
  if (!path) return TRUE;
  EnsureBlockLinksFile(*path);
  for (const CString& name : BlocksWithFittingLinks(blocks, ReadBlockLinksFile(*path))) m_blockList.AddString(name);
  return TRUE;
}

void CSavedBlockLinksDlg::OnBlockSelected() {
  CString name;
  if (GetSelectedText(m_blockList, name)) SetEditText(m_currentBlock, name);
}

void CSavedBlockLinksDlg::OnCurrentBlockChanged() {
  CString text;
  m_currentBlock.GetWindowText(text);
  if (!text.IsEmpty()) m_okButton.EnableWindow(TRUE);
}

// Enter elsewhere than on OK does not choose.
void CSavedBlockLinksDlg::OnOK() {
  CWnd* focus = CWnd::GetFocus();
  if (!focus || focus->GetDlgCtrlID() != IDOK) return;
  m_currentBlock.GetWindowText(chosenBlock);
  CIconDialog::OnOK();
}

void CSavedBlockLinksDlg::OnCancel() {
  chosenBlock.Empty();
  CIconDialog::OnCancel();
}
