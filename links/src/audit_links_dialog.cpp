/*
 * Runs the audit dialog for one group of links: it shows the group's template, output database and
 * feature, lets the user choose others and ends with a fix, an erase, a move to another table or a
 * confirmed exit. The g_audit globals bring the group in and carry the decision out.
 * RefreshAuditTables reads both databases, fills the table list and works out the table label, and
 * ReselectCurrentTable then puts that label and the selection on screen, so the two run in this
 * order. The label texts are also state: UpdateFixButton reads from them whether each part was
 * found.
 */
#include "core/db/dbcheck.h"
#include "core/db/dbodbc.h"
#include "core/paths.h"
#include "link_entities.h"
#include "links/link_audit.h"
#include "mfc/filedialog.h"
#include "prompting/feature.h"

namespace {

// UpdateFixButton compares the labels with these three texts, so a label must be set from the
// constant and not from a similar literal, or Fix stays disabled.
constexpr const char* TEMPLATE_FOUND = "Template database:";
constexpr const char* OUTPUT_FOUND = "Output database:";
constexpr const char* TABLE_FOUND = "Current Table:";
constexpr const char* MDB_FILTER = "Microsoft Access Databases (*.mdb)|*.mdb||";

// The distinct non-empty features of the template, upper-cased.
std::vector<CString> TemplateFeatures(CDaoDatabase& templateDb) {
  std::vector<CString> features;
  // Looking for the table among the user tables first makes a template without it yield an empty
  // list instead of a DAO exception from Open.
  for (const CString& table : UserTableNames(templateDb)) {
    if (table != "KGIS_SMART_PROMPTING") continue;
    CDaoRecordset records(&templateDb);
    records.Open(dbOpenSnapshot, "SELECT GIS_NAME FROM KGIS_SMART_PROMPTING");
    for (; !records.IsEOF(); records.MoveNext()) {
      const COleVariant value = records.GetFieldValue(0);
      const CString name = UpperCopy(value.IsNullOrEmpty() ? CString() : CString(value.ToText()));
      if (!name.IsEmpty() && std::find(features.begin(), features.end(), name) == features.end())
        features.push_back(name);
    }
    records.Close();
  }
  return features;
}

// Picks the label from where the group's feature was seen. With the feature in the template but no
// matching table in the output database, the flags are true and false and the text is "Table not
// found in Output database:", which keeps Fix disabled.
const char* TableLabelFor(bool inTemplate, bool inOutput) {
  if (inTemplate && inOutput) return TABLE_FOUND;
  if (inTemplate) return "Table not found in Output database:";
  if (inOutput) return "Table not found in Template database:";
  return "Table not found in Template and in Output database:";
}

}  // namespace

BEGIN_MESSAGE_MAP(CAuditLinksDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_SELECT_TEMPLATE, &CAuditLinksDlg::OnSelectTemplate)
  ON_BN_CLICKED(IDC_SELECT_OUTPUT, &CAuditLinksDlg::OnSelectOutput)
  ON_BN_CLICKED(IDC_OTHER_TABLE, &CAuditLinksDlg::OnOtherTable)
  ON_BN_CLICKED(IDC_ERASE, &CAuditLinksDlg::OnErase)
  ON_LBN_SELCHANGE(IDC_TABLE_LIST, &CAuditLinksDlg::OnTableSelected)
  ON_EN_CHANGE(IDC_TEMPLATE_PATH, &CAuditLinksDlg::OnEditChanged)
  ON_EN_CHANGE(IDC_OUTPUT_PATH, &CAuditLinksDlg::OnEditChanged)
  ON_EN_CHANGE(IDC_CURRENT_TABLE, &CAuditLinksDlg::OnEditChanged)
END_MESSAGE_MAP()

CAuditLinksDlg::CAuditLinksDlg(CWnd* parent) : CIconDialog(IDD_AUDIT_LINKS, parent) {}

void CAuditLinksDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TEMPLATE_LABEL, m_templateLabel);
  DDX_Control(dx, IDC_TEMPLATE_PATH, m_templateEdit);
  DDX_Control(dx, IDC_OUTPUT_LABEL, m_outputLabel);
  DDX_Control(dx, IDC_OUTPUT_PATH, m_outputEdit);
  DDX_Control(dx, IDC_TABLE_LABEL, m_tableLabel);
  DDX_Control(dx, IDC_CURRENT_TABLE, m_tableEdit);
  DDX_Control(dx, IDC_TABLE_LIST, m_tableList);
  DDX_Control(dx, IDC_PROGRESS_LABEL, m_progressLabel);
  // Fix is the button with the id IDOK, so a press of Enter can reach OnOK as well.
  DDX_Control(dx, IDOK, m_fixButton);
}

BOOL CAuditLinksDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_templateEdit.SetWindowText(g_auditTemplate);
  // When the path was neither found nor reused, the label keeps the text of the dialog resource,
  // and Fix stays disabled until ChooseDatabase sets the found text.
  if (g_auditTemplateFound || m_pathsReused) m_templateLabel.SetWindowText(TEMPLATE_FOUND);
  m_outputEdit.SetWindowText(g_auditOutput);
  if (g_auditOutputFound || m_pathsReused) m_outputLabel.SetWindowText(OUTPUT_FOUND);
  m_tableEdit.SetWindowText(g_auditFeature);
  g_auditTableLabel = TABLE_FOUND;
  m_fixButton.EnableWindow(FALSE);
  CString progress;
  progress.Format("Tables Used for Links %d of %d", g_auditGroupIndex, g_auditGroupCount);
  m_progressLabel.SetWindowText(progress);
  RefreshAuditTables();
  ReselectCurrentTable();
  return TRUE;
}

void CAuditLinksDlg::RefreshAuditTables() {
  CString templatePath = TextOf(m_templateEdit);
  CString outputPath = TextOf(m_outputEdit);
  // Only the local copy is emptied: the edit goes on showing the path that was not found, while
  // the database is left out of the search below.
  if (!FileExists(templatePath)) templatePath.Empty();
  if (!IsOutputDatabasePresent(outputPath)) outputPath.Empty();
  m_tableList.ResetContent();
  g_auditTables.RemoveAll();
  // Both stay false when DAO is not ready or a path is empty, so the label then reports the table
  // as missing on that side.
  bool inTemplate = false, inOutput = false;
  if (DaoEngineReady()) {
    AfxDaoInit();
    std::vector<CString> features;
    CDaoDatabase database;
    try {
      if (!templatePath.IsEmpty()) {
        database.Open(templatePath, FALSE, FALSE, "");
        features = TemplateFeatures(database);
        // The label is about the group's own feature, not about the text now in the table edit.
        inTemplate = std::find(features.begin(), features.end(), g_auditFeature) != features.end();
        database.Close();
      }
      if (!outputPath.IsEmpty()) {
        OpenOutputDatabase(database, outputPath);
        for (const CString& table : UserTableNames(database)) {
          // A table without a text PT_ID cannot be linked to, so it counts as absent from the
          // output database even if its name matches.
          if (CountTextFields(database, table, {"PT_ID"}) == 0) continue;
          // Set before the template filter in the next step, so that a table which only the output
          // database holds is still told apart from one that neither holds.
          if (table == g_auditFeature) inOutput = true;
          if (std::find(features.begin(), features.end(), table) == features.end()) continue;
          m_tableList.AddString(table);
          g_auditTables.AddTail(table);
        }
      }
    } catch (CDaoException* e) {
      ShowDatabaseError(e, this);
    }
    // Reached after an exception too, when the database may still be open; it has to be closed
    // before AfxDaoTerm ends the DAO session.
    CloseQuietly(database);
    AfxDaoTerm();
  }
  g_auditTableLabel = TableLabelFor(inTemplate, inOutput);
}

void CAuditLinksDlg::ReselectCurrentTable() {
  const int index = m_tableList.FindStringExact(-1, TextOf(m_tableEdit));
  CString item;
  if (index != LB_ERR) m_tableList.GetText(index, item);
  // FindStringExact ignores case, so the item is compared again with case. A text that is not
  // listed exactly is replaced by the group's feature.
  if (index != LB_ERR && item == TextOf(m_tableEdit)) m_tableList.SetCurSel(index);
  else m_tableEdit.SetWindowText(g_auditFeature);
  m_tableLabel.SetWindowText(g_auditTableLabel);
  // Changing the edit already ran UpdateFixButton through OnEditChanged, but with the old label;
  // this call judges the new one.
  UpdateFixButton();
}

void CAuditLinksDlg::ChooseDatabase(CEdit& edit, CStatic& label, const char* foundLabel) {
  CFileDialog dialog(TRUE, "*.mdb", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, MDB_FILTER, this);
  const CString startFolder = GetFolderOfPath(TextOf(edit));
  if (!startFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = startFolder;
  g_auditTableLabel = TABLE_FOUND;
  if (dialog.DoModal() == IDOK) {
    // The path must be in the edit before RefreshAuditTables runs, because that method takes both
    // paths from the edits.
    edit.SetWindowText(dialog.GetPathName());
    label.SetWindowText(foundLabel);
    RefreshAuditTables();
  }
  ReselectCurrentTable();
}

void CAuditLinksDlg::OnSelectTemplate() { ChooseDatabase(m_templateEdit, m_templateLabel, TEMPLATE_FOUND); }

void CAuditLinksDlg::OnSelectOutput() { ChooseDatabase(m_outputEdit, m_outputLabel, OUTPUT_FOUND); }

void CAuditLinksDlg::OnTableSelected() {
  const int index = m_tableList.GetCurSel();
  if (index == LB_ERR) return;
  // Listed tables were found in both databases, so the label can be set without reading them
  // again.
  g_auditTableLabel = TABLE_FOUND;
  m_tableLabel.SetWindowText(g_auditTableLabel);
  CString table;
  m_tableList.GetText(index, table);
  m_tableEdit.SetWindowText(table);
  UpdateFixButton();
}

void CAuditLinksDlg::OnEditChanged() { UpdateFixButton(); }

// Fix is offered once both databases and the table are found.
void CAuditLinksDlg::UpdateFixButton() {
  if (TextOf(m_templateEdit).IsEmpty() || TextOf(m_outputEdit).IsEmpty() || TextOf(m_tableEdit).IsEmpty()) return;
  const bool found = TextOf(m_templateLabel) == TEMPLATE_FOUND && TextOf(m_outputLabel) == OUTPUT_FOUND &&
                     TextOf(m_tableLabel) == TABLE_FOUND;
  m_fixButton.EnableWindow(found ? TRUE : FALSE);
}

// Ends with IDOK as a fix and an erase do, but sets neither g_auditFix nor g_auditErase; the flags
// alone tell the three apart.
void CAuditLinksDlg::OnOtherTable() { EndDialog(IDOK); }

void CAuditLinksDlg::OnErase() {
  g_auditErase = 1;
  EndDialog(IDOK);
}

// Only the Fix button itself fixes: Enter in the table list does not.
void CAuditLinksDlg::OnOK() {
  CWnd* focus = GetFocus();
  if (!focus || focus != GetDlgItem(IDOK)) return;
  g_auditTemplate = g_auditReplacementTemplate = TextOf(m_templateEdit);
  g_auditOutput = g_auditReplacementOutput = TextOf(m_outputEdit);
  g_auditFeature = TextOf(m_tableEdit);
  g_auditFix = 1;
  EndDialog(IDOK);
}

void CAuditLinksDlg::AskToQuit() {
  CString question;
  // The current table counts as not fixed: at table 3 of 5 the message says 5 - 3 + 1 = 3.
  question.Format("There are still %d more tables used for links not fixed yet!\n",
                  g_auditGroupCount - g_auditGroupIndex + 1);
  question += "\n" + m_remainingTables + "\nAre you really sure you want to exit?";
  if (MessageBox(question, "Alert", MB_YESNO | MB_ICONEXCLAMATION | MB_TOPMOST) == IDYES) EndDialog(IDCANCEL);
}

// Cancel, Esc and the close box all ask the same question; any answer but Yes leaves the dialog
// open.
void CAuditLinksDlg::OnCancel() { AskToQuit(); }

void CAuditLinksDlg::OnClose() { AskToQuit(); }
