// Operation 8: the audit of the entity links of a selection. Links are
// grouped by the template, output database and feature they name; each group
// whose template, output database or table is missing is shown in "Audit GIS
// Links from Current Drawing", where the user points it at other databases or
// another table (Fix), removes its links (Erase), passes on, or stops.
// Data-collector links in the selection are offered for conversion first.
#pragma once

#include "core/dialogs/module_resources.h"
#include "mfc/collections.h"
#include "mfc/cstring.h"

// Results of CheckConvertedLink.
constexpr int LINK_SOUND = 0;
constexpr int LINK_TEMPLATE_MISSING = 1;   // "010"
constexpr int LINK_OUTPUT_MISSING = 2;     // "100"
constexpr int LINK_TABLE_MISSING = 3;      // "110"
constexpr int LINK_DATABASES_MISSING = 4;  // "000"

// The group being shown and what the dialog asked for.
extern CString g_auditTemplate;
extern CString g_auditOutput;
extern CString g_auditFeature;
// The paths of the last Fix of the run, offered to later groups whose
// databases have the same file names.
extern CString g_auditReplacementTemplate;
extern CString g_auditReplacementOutput;
extern int g_auditTemplateFound;
extern int g_auditOutputFound;
extern int g_auditTableFound;
extern int g_auditFix;
extern int g_auditErase;
extern int g_auditQuit;
extern int g_auditGroupCount;  // groups that need attention
extern int g_auditGroupIndex;  // the one shown, from 1
extern CString g_auditTableLabel;
extern CStringList g_auditTables;  // the tables the dialog offered last

// Operation 8 on g_auditSelectionSet, which it narrows to the linked
// entities and extends by the converted ones.
void AuditGisLinks();

// 0 sound; 1 no template file; 2 no output database; 3 both there but the
// feature is not in the template or the output has no table of that name
// with a text PT_ID; 4 neither there. An output database given as an ODBC
// connect text is there; its tables are checked through the data source.
int CheckConvertedLink(const CString& templatePath, const CString& outputDatabase, const CString& feature);

// TRUE when it put the last replacement paths into g_auditTemplate and
// g_auditOutput: the group's databases have the same file names as the
// replacements and its feature was among the tables offered for them.
BOOL ReuseReplacementPaths();

// "Audit GIS Links from Current Drawing" (dialog 145).
class CAuditLinksDlg : public CIconDialog {
 public:
  static constexpr int IDC_TEMPLATE_LABEL = 1058;
  static constexpr int IDC_TEMPLATE_PATH = 1107;
  static constexpr int IDC_SELECT_TEMPLATE = 1004;
  static constexpr int IDC_OUTPUT_LABEL = 1061;
  static constexpr int IDC_OUTPUT_PATH = 1110;
  static constexpr int IDC_SELECT_OUTPUT = 1007;
  static constexpr int IDC_TABLE_LABEL = 1059;
  static constexpr int IDC_CURRENT_TABLE = 1108;
  static constexpr int IDC_TABLE_LIST = 1079;
  static constexpr int IDC_PROGRESS_LABEL = 1060;
  static constexpr int IDC_OTHER_TABLE = 1006;
  static constexpr int IDC_ERASE = 1005;

  explicit CAuditLinksDlg(CWnd* parent = nullptr);

  int m_pathsReused = 0;
  CString m_remainingTables;  // the features of the groups still to come, ", " between

  CStatic m_templateLabel;
  CEdit m_templateEdit;
  CStatic m_outputLabel;
  CEdit m_outputEdit;
  CStatic m_tableLabel;
  CEdit m_tableEdit;
  CListBox m_tableList;
  CStatic m_progressLabel;
  CButton m_fixButton;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // Fix
  void OnCancel() override;  // Quit
  void OnClose();
  void OnSelectTemplate();
  void OnSelectOutput();
  void OnTableSelected();
  void OnOtherTable();
  void OnErase();
  void OnEditChanged();

 private:
  void RefreshAuditTables();
  void ReselectCurrentTable();
  void ChooseDatabase(CEdit& edit, CStatic& label, const char* foundLabel);
  void UpdateFixButton();
  void AskToQuit();
};
