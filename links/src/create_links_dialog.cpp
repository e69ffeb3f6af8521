/*
 * Lets the user choose the block, the record key and the table source for linking block references
 * in bulk. Choosing a block lists its attribute tags; OnFirstKey and OnSecondKey then move the
 * selected text out of its list into an edit and put the replaced one back. m_secondKeySource
 * remembers which list the second key came from. OnInitDialog fills the lists and replays the
 * stored choice through the same handlers, and OnOK copies the edits into the members and stores
 * the choice.
 */
#include "core/db/dbcheck.h"
#include "core/db/dbodbc.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "link_entities.h"
#include "links/links_from_blocks.h"
#include "prompting/feature.h"

namespace {

// The values are part of the stored setting, which FormatLinksChoice writes and ParseLinksChoice
// reads, so changing them would make choices already saved mean something else.
constexpr int SOURCE_NONE = 0;
constexpr int SOURCE_ATTRIBUTE = 1;
constexpr int SOURCE_TABLE = 2;

// Moves the text at `index` out of the list and returns it.
CString TakeItem(CListBox& list, int index) {
  CString text;
  // The text has to be read before the deletion, after which the index belongs to the next item.
  list.GetText(index, text);
  list.DeleteString(static_cast<UINT>(index));
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCreateLinksDlg, CIconDialog)
  ON_LBN_SELCHANGE(IDC_BLOCK_LIST, &CCreateLinksDlg::OnBlockSelected)
  ON_LBN_SELCHANGE(IDC_ATTRIBUTE_LIST, &CCreateLinksDlg::OnAttributeSelected)
  ON_LBN_SELCHANGE(IDC_TABLE_LIST, &CCreateLinksDlg::OnTableSelected)
  ON_BN_CLICKED(IDC_FIRST_KEY_BUTTON, &CCreateLinksDlg::OnFirstKey)
  ON_BN_CLICKED(IDC_SECOND_KEY_BUTTON, &CCreateLinksDlg::OnSecondKey)
  ON_EN_CHANGE(IDC_OUTPUT_PATH, &CCreateLinksDlg::OnKeyEditChanged)
  ON_EN_CHANGE(IDC_CURRENT_BLOCK, &CCreateLinksDlg::OnKeyEditChanged)
  ON_EN_CHANGE(IDC_FIRST_KEY, &CCreateLinksDlg::OnKeyEditChanged)
  ON_EN_CHANGE(IDC_SECOND_KEY, &CCreateLinksDlg::OnKeyEditChanged)
END_MESSAGE_MAP()

CCreateLinksDlg::CCreateLinksDlg(CWnd* parent) : CIconDialog(IDD_CREATE_LINKS, parent) {}

void CCreateLinksDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TEMPLATE_PATH, m_templateEdit);
  DDX_Control(dx, IDC_OUTPUT_PATH, m_outputEdit);
  DDX_Control(dx, IDC_BLOCK_LIST, m_blockList);
  DDX_Control(dx, IDC_CURRENT_BLOCK, m_currentBlockEdit);
  DDX_Control(dx, IDC_FIRST_KEY_BUTTON, m_firstKeyButton);
  DDX_Control(dx, IDC_FIRST_KEY, m_firstKeyEdit);
  DDX_Control(dx, IDC_SECOND_KEY_BUTTON, m_secondKeyButton);
  DDX_Control(dx, IDC_SECOND_KEY, m_secondKeyEdit);
  DDX_Control(dx, IDC_ATTRIBUTE_LIST, m_attributeList);
  DDX_Control(dx, IDC_TABLE_LIST, m_tableList);
  DDX_Control(dx, IDOK, m_okButton);
}

BOOL CCreateLinksDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  // The edits are only displays: their texts come from the settings and the list handlers, so a
  // key shown is one that was in a list.
  for (CEdit* edit : {&m_templateEdit, &m_outputEdit, &m_currentBlockEdit, &m_firstKeyEdit, &m_secondKeyEdit})
    edit->SetReadOnly(TRUE);
  m_outputEdit.SetWindowText(ReadModuleSetting(SETTING_OUTPUT_DB));
  m_templateEdit.SetWindowText(ReadModuleSetting(SETTING_TEMPLATE_MDB));
  // g_linkCandidates brings in the block names and takes out the table names, so the blocks must
  // be in the list box before it is emptied below.
  for (POSITION at = g_linkCandidates.GetHeadPosition(); at;) m_blockList.AddString(g_linkCandidates.GetNext(at));
  m_firstKeyButton.EnableWindow(FALSE);
  m_secondKeyButton.EnableWindow(FALSE);
  m_okButton.EnableWindow(FALSE);
  g_linkCandidates.RemoveAll();
  if (DaoEngineReady()) ListQualifiedTables();
  m_secondKeySource = SOURCE_NONE;
  // Comes last because it searches the block and table lists, which must be full by now.
  RestoreLastChoice();
  return TRUE;
}

// The output tables that can receive links, into the table list and
// g_linkCandidates.
void CCreateLinksDlg::ListQualifiedTables() {
  CString outputPath, templatePath;
  m_outputEdit.GetWindowText(outputPath);
  m_templateEdit.GetWindowText(templatePath);
  AfxDaoInit();
  CDaoDatabase output, templateDb;
  try {
    OpenOutputDatabase(output, outputPath);
    templateDb.Open(templatePath, FALSE, FALSE, "");
    for (const CString& name : UserTableNames(output)) {
      // A count of 2 means that both PT_ID and GIS_KEY exist as text fields; a table with only one
      // of them is left out.
      if (CountTextFields(output, name, {"PT_ID", "GIS_KEY"}) == 2 && IsTemplateFeature(templateDb, name)) {
        m_tableList.AddString(name);
        // OnSecondKey takes the chosen table out of the list box but not out of g_linkCandidates,
        // which keeps all the names.
        g_linkCandidates.AddTail(name);
      }
    }
  } catch (CDaoException* e) {
    // Tables added before the failure stay listed, and both databases are closed below whichever
    // of them failed.
    ShowDatabaseError(e, this);
  }
  CloseQuietly(output);
  CloseQuietly(templateDb);
  AfxDaoTerm();
}

void CCreateLinksDlg::RestoreLastChoice() {
  const CString stored = ReadModuleSetting(SETTING_LINKS_FROM_BLOCKS);
  if (stored.IsEmpty()) return;
  const LinksFromBlocksChoice last = ParseLinksChoice(stored);
  const int block = last.blockName.IsEmpty() ? LB_ERR : m_blockList.FindStringExact(-1, last.blockName);
  // If the remembered block is not among the current ones, nothing is restored, since its
  // attributes could not be listed.
  if (block == LB_ERR) return;
  m_blockList.SetCurSel(block);
  // SetCurSel sends no selection message, so the handler is called directly; it fills the
  // attribute list that the next search needs.
  OnBlockSelected();
  if (!last.firstKey.IsEmpty()) {
    const int attribute = m_attributeList.FindStringExact(-1, last.firstKey);
    if (attribute != LB_ERR) {
      m_attributeList.SetCurSel(attribute);
      // This takes the first key out of the attribute list, so the search for the second key below
      // cannot find the same attribute.
      OnFirstKey();
    }
  }
  CListBox* list = last.secondKeySource == SOURCE_ATTRIBUTE ? &m_attributeList
                   : last.secondKeySource == SOURCE_TABLE   ? &m_tableList
                                                            : nullptr;
  if (!list || last.secondKey.IsEmpty()) return;
  const int item = list->FindStringExact(-1, last.secondKey);
  if (item == LB_ERR) return;
  list->SetCurSel(item);
  OnSecondKey();
}

CString CCreateLinksDlg::SelectedText(const CListBox& list) {
  CString text;
  const int index = list.GetCurSel();
  if (index != LB_ERR) list.GetText(index, text);
  return text;
}

void CCreateLinksDlg::OnBlockSelected() {
  CString name = SelectedText(m_blockList);
  name.Trim();
  name.MakeUpper();
  if (name.IsEmpty()) return;
  m_attributeList.ResetContent();
  m_firstKeyEdit.SetWindowText("");
  m_currentBlockEdit.SetWindowText(name);
  CString secondKey;
  m_secondKeyEdit.GetWindowText(secondKey);
  // An attribute chosen as second key belongs to the previous block and is dropped, while a table
  // does not depend on the block and stays.
  if (!secondKey.IsEmpty() && m_secondKeySource == SOURCE_ATTRIBUTE) {
    m_secondKeyEdit.SetWindowText("");
    m_secondKeySource = SOURCE_NONE;
  }
  resbuf* block = acdbTblSearch("BLOCK", name, 0);
  // Group -2 of a block table record holds the name of the first entity in the block definition.
  const resbuf* first = FindResbuf(block, -2);
  ads_name entity = {0, 0};
  bool more = first != nullptr;
  if (first) {
    // The name is copied because acutRelRb frees the list that `first` points into.
    entity[0] = first->resval.rlname[0];
    entity[1] = first->resval.rlname[1];
  }
  acutRelRb(block);
  while (more) {
    resbuf* definition = acdbEntGet(entity);
    const resbuf* type = FindResbuf(definition, 0);
    const resbuf* tag = FindResbuf(definition, 2);
    // In an ATTDEF, group 2 is the attribute tag; the other entities of the block are passed over.
    if (type && type->resval.rstring && CString(type->resval.rstring).CompareNoCase("ATTDEF") == 0 && tag &&
        tag->resval.rstring)
      m_attributeList.AddString(tag->resval.rstring);
    acutRelRb(definition);
    ads_name next;
    // Within a block definition acdbEntNext steps from entity to entity and stops returning RTNORM
    // after the last, which ends the loop.
    more = acdbEntNext(entity, next) == RTNORM;
    entity[0] = next[0];
    entity[1] = next[1];
  }
  UpdateOkButton();
}

void CCreateLinksDlg::OnAttributeSelected() {
  if (m_attributeList.GetCurSel() == LB_ERR) return;
  m_firstKeyButton.EnableWindow(TRUE);
  m_secondKeyButton.EnableWindow(TRUE);
  // At most one of the two lists has a selection, because OnSecondKey tries the attribute list
  // first and an old selection there would win over a table.
  m_tableList.SetCurSel(-1);
}

void CCreateLinksDlg::OnTableSelected() {
  if (m_tableList.GetCurSel() == LB_ERR) return;
  // A table can only be the second key, while an attribute can be either.
  m_firstKeyButton.EnableWindow(FALSE);
  m_secondKeyButton.EnableWindow(TRUE);
  m_attributeList.SetCurSel(-1);
}

void CCreateLinksDlg::OnFirstKey() {
  const int index = m_attributeList.GetCurSel();
  if (index == LB_ERR) return;
  CString previous;
  m_firstKeyEdit.GetWindowText(previous);
  m_firstKeyEdit.SetWindowText(TakeItem(m_attributeList, index));
  // The replaced key becomes available again: with ID as first key and TYPE selected, TYPE moves
  // to the edit and ID returns to the list.
  if (!previous.IsEmpty()) m_attributeList.AddString(previous);
  // The selected item has left the list, so there is nothing to move until the user selects again.
  m_firstKeyButton.EnableWindow(FALSE);
  m_secondKeyButton.EnableWindow(FALSE);
  UpdateOkButton();
}

void CCreateLinksDlg::OnSecondKey() {
  const int attribute = m_attributeList.GetCurSel();
  const int table = m_tableList.GetCurSel();
  if (attribute == LB_ERR && table == LB_ERR) return;
  CString previous;
  m_secondKeyEdit.GetWindowText(previous);
  // Kept before the branches overwrite it, because the old key must return to the list it came
  // from. If table PIPES is replaced by attribute KIND, KIND leaves the attribute list and PIPES
  // goes back to the table list.
  const int previousSource = m_secondKeySource;
  if (attribute != LB_ERR) {
    m_secondKeyEdit.SetWindowText(TakeItem(m_attributeList, attribute));
    m_secondKeySource = SOURCE_ATTRIBUTE;
  } else {
    m_secondKeyEdit.SetWindowText(TakeItem(m_tableList, table));
    m_secondKeySource = SOURCE_TABLE;
  }
  if (!previous.IsEmpty() && previousSource == SOURCE_ATTRIBUTE) m_attributeList.AddString(previous);
  if (!previous.IsEmpty() && previousSource == SOURCE_TABLE) m_tableList.AddString(previous);
  m_firstKeyButton.EnableWindow(FALSE);
  m_secondKeyButton.EnableWindow(FALSE);
  UpdateOkButton();
}

void CCreateLinksDlg::OnKeyEditChanged() { UpdateOkButton(); }

void CCreateLinksDlg::UpdateOkButton() {
  bool complete = true;
  // OK needs all four texts; clearing one, as OnBlockSelected does with the first key, disables it
  // again.
  for (const CEdit* edit : {&m_outputEdit, &m_currentBlockEdit, &m_firstKeyEdit, &m_secondKeyEdit})
    complete = complete && edit->GetWindowTextLength() > 0;
  m_okButton.EnableWindow(complete ? TRUE : FALSE);
}

// Only the OK button itself starts the work: Enter in a list does not.
void CCreateLinksDlg::OnOK() {
  CWnd* focus = GetFocus();
  if (!focus || focus != GetDlgItem(IDOK)) return;
  // The texts are copied now because the controls are gone once the dialog has closed.
  m_currentBlockEdit.GetWindowText(m_blockName);
  m_firstKeyEdit.GetWindowText(m_firstKeyTag);
  m_secondKeyEdit.GetWindowText(m_secondKey);
  m_outputEdit.GetWindowText(m_outputDatabase);
  m_templateEdit.GetWindowText(m_templateDatabase);
  if (m_secondKeySource == SOURCE_ATTRIBUTE || m_secondKeySource == SOURCE_TABLE) {
    // Block VALVE with first key ID and table PIPES is stored as "VALVE|ID|2PIPES", which
    // RestoreLastChoice replays the next time.
    WriteModuleSetting(FormatLinksChoice({m_blockName, m_firstKeyTag, m_secondKeySource, m_secondKey}),
                       SETTING_LINKS_FROM_BLOCKS);
    m_choiceMade = 1;
  }
  m_secondKeyIsAttribute = m_secondKeySource == SOURCE_ATTRIBUTE ? 1 : 0;
  CIconDialog::OnOK();
}
