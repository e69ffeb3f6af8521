/*
 * Lets the user choose the template and output databases and stores the choice. GisSettingsCommand
 * requires an existing gps.ini, runs the dialog and, on IDOK, updates the file line by line.
 * Inside the dialog the two read-only edit boxes hold the state: OnInitDialog fills them from
 * gps.ini, the select buttons replace their text with the result of CNewOrExistingMdbDlg, and
 * SaveChosenDatabases copies them to the module settings and the result members. Both Exit and the
 * close box end with IDOK, so both lead to the update of gps.ini.
 */
#include "core/dialogs/gis_settings_dialog.h"

#include <string_view>
#include <vector>

#include "arx/ads.h"
#include "core/dialogs/mdb_chooser.h"
#include "core/gis_settings.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "core/text_file.h"
#include "dao/dao.h"

namespace {

constexpr const char* ODBC_PREFIX = "ODBC;";
constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";
constexpr const char* NEW_TEMPLATE_IS_EMPTY =
    "New template database is empty!\nPlease use <Define Template Database> command to create GIS prompts!";

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

struct GisSettingsValues {
  CString templatePath;
  CString outputDatabase;
};

// The values of gps.ini as the dialog opens: each key's last line among the
// first three key lines wins.
GisSettingsValues ReadGisSettingsValues(const std::string& path) {
  GisSettingsValues values;
  std::vector<TextFileLine> lines;
  // An unreadable file yields two empty values, and the edit boxes then stay as they are.
  if (ReadTextFileLines(path, lines) != TextFileRead::Read) return values;
  int seen = 0;
  for (const auto& line : lines) {
    // Lines without a known key do not count towards the three. With template=A, template=B and an
    // output line, B wins and a further template line is not looked at.
    if (seen == 3) break;
    CString text(line.text);
    // Blanks at the end of a line would otherwise become part of the path and make the existence
    // check fail.
    text.TrimRight();
    if (StartsWith(text.str(), GPS_KEY_TEMPLATE)) values.templatePath = text.Mid(CString(GPS_KEY_TEMPLATE).GetLength());
    else if (StartsWith(text.str(), GPS_KEY_OUTPUT))
      values.outputDatabase = text.Mid(CString(GPS_KEY_OUTPUT).GetLength());
    else if (!StartsWith(text.str(), GPS_KEY_OBJECT_DATA)) continue;
    ++seen;
  }
  return values;
}

// The object-data line after the dialog: "is_objdata=0" unless the stored
// value already agrees with the chosen format. True when the file changed.
bool UpdateObjectDataLine(const std::string& path, int dataFormat) {
  // The callback reports whether it changed the lines; a file that could not be read is left
  // alone.
  return UpdateTextFileLines(path, [&](std::vector<TextFileLine>& lines, TextFileRead read) {
    if (read != TextFileRead::Read) return false;
    int last = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
      // No break here: with several such lines the last one is compared and rewritten, and the
      // earlier ones stay.
      if (StartsWith(lines[i].text, GPS_KEY_OBJECT_DATA)) last = static_cast<int>(i);
    }
    const size_t keyLength = std::char_traits<char>::length(GPS_KEY_OBJECT_DATA);
    // A missing line counts as "0", so with format 0 none is added. The view points into the
    // line's own text and must be used before that text is replaced. The text is not trimmed, so
    // "0" followed by a blank does not agree with format 0 and is rewritten.
    const std::string_view stored =
        last < 0 ? std::string_view("0") : std::string_view(lines[static_cast<size_t>(last)].text).substr(keyLength);
    const bool agrees = dataFormat == 0 ? stored == "0" : stored == "1";
    if (agrees) return false;
    const std::string line = std::string(GPS_KEY_OBJECT_DATA) + "0";
    if (last < 0) {
      lines.push_back({line, "\n"});
    } else {
      lines[static_cast<size_t>(last)].text = line;
    }
    return true;
  });
}

bool NamesExistingFile(const CString& path) { return !path.IsEmpty() && FileExists(path); }

}  // namespace

BEGIN_MESSAGE_MAP(CGeoSettingsDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_GIS_SETTINGS_SELECT_TEMPLATE, &CGeoSettingsDlg::OnSelectTemplateMdb)
  ON_BN_CLICKED(IDC_GIS_SETTINGS_SELECT_OUTPUT, &CGeoSettingsDlg::OnSelectOutputMdb)
END_MESSAGE_MAP()

CGeoSettingsDlg::CGeoSettingsDlg(CWnd* parent) : CIconDialog(IDD_GIS_SETTINGS, parent) {}

void CGeoSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_GIS_SETTINGS_DATA_FORMAT_GROUP, m_dataFormatGroup);
  DDX_Control(dx, IDC_GIS_SETTINGS_SELECT_OUTPUT, m_selectOutputButton);
  DDX_Control(dx, IDC_GIS_SETTINGS_SELECT_DSN, m_selectDsnButton);
  DDX_Control(dx, IDC_GIS_SETTINGS_OUTPUT_LABEL, m_outputLabel);
  DDX_Control(dx, IDC_GIS_SETTINGS_TEMPLATE_PATH, m_templateEdit);
  DDX_Control(dx, IDC_GIS_SETTINGS_OUTPUT_PATH, m_outputEdit);
  DDX_Control(dx, IDC_GIS_SETTINGS_FORMAT_ACCESS, m_accessRadio);
  DDX_Control(dx, IDC_GIS_SETTINGS_FORMAT_OBJECT_DATA, m_objectDataRadio);
}

// The base call comes first because it binds the control members used below. The edit boxes are
// read-only, so their text can change only through the select buttons.
BOOL CGeoSettingsDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_templateEdit.SetReadOnly(TRUE);
  m_outputEdit.SetReadOnly(TRUE);
  const GisSettingsValues stored = ReadGisSettingsValues(GisSettingsPath());
  if (m_dataFormat == -1) {
    m_dataFormatGroup.ShowWindow(SW_HIDE);
    m_accessRadio.ShowWindow(SW_HIDE);
    m_objectDataRadio.ShowWindow(SW_HIDE);
  }

  // The boxes show what gps.ini names, as long as it is there: a file that
  // exists, or for the output an ODBC data source.
  if (!stored.templatePath.IsEmpty())
    m_templateEdit.SetWindowText(NamesExistingFile(stored.templatePath) ? stored.templatePath : CString());
  const CString& output = stored.outputDatabase;
  // A connect text such as "ODBC;DSN=SURVEY" names no file, so it is recognised by its first five
  // characters and spared the existence check.
  const bool isDataSource = output.Left(CString(ODBC_PREFIX).GetLength()) == ODBC_PREFIX;
  if (!output.IsEmpty()) m_outputEdit.SetWindowText(isDataSource || NamesExistingFile(output) ? output : CString());
  return TRUE;
}

void CGeoSettingsDlg::OnSelectTemplateMdb() {
  CNewOrExistingMdbDlg chooser(nullptr);
  chooser.m_resultPath.Empty();
  chooser.m_mode = MDB_CHOOSER_TEMPLATE;
  chooser.m_newTemplateCreated = 0;
  chooser.DoModal();
  // An empty result means nothing was chosen or created, and the box keeps its former path.
  if (!chooser.m_resultPath.IsEmpty()) m_templateEdit.SetWindowText(chooser.m_resultPath);
  // A newly created template has no prompts yet, so the user is told which command has to follow.
  if (chooser.m_newTemplateCreated == 1) MessageBox(NEW_TEMPLATE_IS_EMPTY, "Alert", MB_ICONEXCLAMATION | MB_TOPMOST);
}

void CGeoSettingsDlg::OnSelectOutputMdb() {
  CNewOrExistingMdbDlg chooser(nullptr);
  chooser.m_resultPath.Empty();
  chooser.m_mode = MDB_CHOOSER_OUTPUT;
  chooser.DoModal();
  if (!chooser.m_resultPath.IsEmpty()) m_outputEdit.SetWindowText(chooser.m_resultPath);
}

void CGeoSettingsDlg::SaveChosenDatabases() {
  CString text;
  m_templateEdit.GetWindowText(text);
  // An empty box writes nothing: the stored module setting stays, and the result member keeps the
  // empty text the command gave it.
  if (!text.IsEmpty()) {
    WriteModuleSetting(text, SETTING_TEMPLATE_MDB);
    m_templatePath = text;
  }
  m_outputEdit.GetWindowText(text);
  if (!text.IsEmpty()) {
    // The module's settings never keep the password of a connect text.
    WriteModuleSetting(dao::ConnectWithoutPassword(text), SETTING_OUTPUT_DB);
    m_outputDatabase = text;
  }
}

// Only the Exit button ends the dialog: Enter in an edit box does nothing.
void CGeoSettingsDlg::OnOK() {
  CWnd* focus = GetFocus();
  // Enter arrives here as IDOK whatever control has the focus, so the focus tells a real press of
  // Exit from Enter in an edit box.
  if (!focus || focus != GetDlgItem(IDOK)) return;
  SaveChosenDatabases();
  // The -1 that hid the format group does not survive Exit: the member becomes 1 if the
  // object-data radio is checked and 0 otherwise.
  m_dataFormat = m_objectDataRadio.GetCheck() == BST_CHECKED ? 1 : 0;
  CIconDialog::OnOK();
}

void CGeoSettingsDlg::OnClose() {
  // The close box keeps the choices just as Exit does; there is no way to discard them here.
  SaveChosenDatabases();
  EndDialog(IDOK);
}

void GisSettingsCommand() {
  // Has to be in place before the dialog is built and stay until it has ended, since the dialog
  // template is found through the module's resources. The nested chooser relies on it too.
  CResourceHandleOverride resources(GetModuleInstance());
  const std::string path = GisSettingsPath();
  // The file is checked first because this command only edits an existing gps.ini.
  if (path.empty() || !FileExists(path.c_str())) {
    acutPrintf("\nCannot find GIS settings file!");
    return;
  }
  CGeoSettingsDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  dialog.m_dataFormat = -1;
  dialog.m_templatePath.Empty();
  dialog.m_outputDatabase.Empty();
  const INT_PTR result = dialog.DoModal();
  if (result == -1) acutPrintf("%s", CANNOT_CREATE_DIALOG);
  // A failed start, -1, also leaves here after its message, so gps.ini is written only after IDOK.
  if (result != IDOK) return;
  UpdateObjectDataLine(path, dialog.m_dataFormat);
  SetGisSettingLine(path, SETTING_TEMPLATE_MDB, dialog.m_templatePath);
  SetGisSettingLine(path, SETTING_OUTPUT_DB, dialog.m_outputDatabase);
}
