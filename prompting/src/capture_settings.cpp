#include "prompting/capture_settings.h"

#include "core/module_settings.h"

CString g_captureSettings[8];

namespace {

// The queries of each quantity: X and Y for resolution and scaling.
struct QuantityQueries {
  int first;
  int second;  // 0: none
};
constexpr QuantityQueries QUERIES[] = {{1, 2}, {3, 4}, {5, 0}, {6, 0}};

constexpr const char* LIST_HINT[] = {"", "", "", "Press button", "to retreive the values!"};

}  // namespace

BEGIN_MESSAGE_MAP(CCaptureSettingsDlg, CIconDialog)
  ON_BN_CLICKED(IDC_CAPTURE_RETURN_RESOLUTIONS, &CCaptureSettingsDlg::OnReturnResolutions)
  ON_BN_CLICKED(IDC_CAPTURE_RETURN_SCALINGS, &CCaptureSettingsDlg::OnReturnScalings)
  ON_BN_CLICKED(IDC_CAPTURE_RETURN_BRIGHTNESS, &CCaptureSettingsDlg::OnReturnBrightness)
  ON_BN_CLICKED(IDC_CAPTURE_RETURN_CONTRAST, &CCaptureSettingsDlg::OnReturnContrast)
  ON_LBN_SELCHANGE(IDC_CAPTURE_RESOLUTION_LIST, &CCaptureSettingsDlg::OnSelchangeResolutions)
  ON_LBN_SELCHANGE(IDC_CAPTURE_SCALING_LIST, &CCaptureSettingsDlg::OnSelchangeScalings)
  ON_LBN_SELCHANGE(IDC_CAPTURE_BRIGHTNESS_LIST, &CCaptureSettingsDlg::OnSelchangeBrightness)
  ON_LBN_SELCHANGE(IDC_CAPTURE_CONTRAST_LIST, &CCaptureSettingsDlg::OnSelchangeContrast)
END_MESSAGE_MAP()

CCaptureSettingsDlg::CCaptureSettingsDlg(CWnd* parent) : CIconDialog(IDD_CAPTURE_SETTINGS, parent) {}

void CCaptureSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CAPTURE_SCALING_LIST, m_scalingList);
  DDX_Control(dx, IDC_CAPTURE_RESOLUTION_LIST, m_resolutionList);
  DDX_Control(dx, IDC_CAPTURE_CONTRAST_LIST, m_contrastList);
  DDX_Control(dx, IDC_CAPTURE_BRIGHTNESS_LIST, m_brightnessList);
  DDX_Control(dx, IDC_CAPTURE_SCALING_BOX, m_scalingBox);
  DDX_Control(dx, IDC_CAPTURE_RESOLUTION_BOX, m_resolutionBox);
  DDX_Control(dx, IDC_CAPTURE_CONTRAST_BOX, m_contrastBox);
  DDX_Control(dx, IDC_CAPTURE_BRIGHTNESS_BOX, m_brightnessBox);
}

CListBox& CCaptureSettingsDlg::ListOf(Quantity quantity) {
  CListBox* lists[] = {&m_resolutionList, &m_scalingList, &m_brightnessList, &m_contrastList};
  return *lists[quantity];
}

CEdit& CCaptureSettingsDlg::BoxOf(Quantity quantity) {
  CEdit* boxes[] = {&m_resolutionBox, &m_scalingBox, &m_brightnessBox, &m_contrastBox};
  return *boxes[quantity];
}

BOOL CCaptureSettingsDlg::OnInitDialog() {
  for (CString& setting : g_captureSettings) setting.Empty();
  CIconDialog::OnInitDialog();
  for (int q = 0; q < QUANTITY_COUNT; ++q) {
    BoxOf(static_cast<Quantity>(q)).SetReadOnly(TRUE);
    CListBox& list = ListOf(static_cast<Quantity>(q));
    list.EnableWindow(FALSE);
    for (const char* line : LIST_HINT) list.AddString(line);
  }
  return TRUE;
}

// ---- queries -------------------------------------------------------------------------------------

void CCaptureSettingsDlg::OnReturnResolutions() { QueryValues(RESOLUTION); }
void CCaptureSettingsDlg::OnReturnScalings() { QueryValues(SCALING); }
void CCaptureSettingsDlg::OnReturnBrightness() { QueryValues(BRIGHTNESS); }
void CCaptureSettingsDlg::OnReturnContrast() { QueryValues(CONTRAST); }

// The X and Y replies of resolution and scaling pair by position: they must
// be of one kind and offer as many values (640|1024 pairs with 480|768).
std::optional<CaptureReply> CCaptureSettingsDlg::QueryReply(Quantity quantity) {
  CString first = QueryCapture(QUERIES[quantity].first);
  if (first.IsEmpty() || first[0] == '0') return std::nullopt;
  if (!IsPair(quantity)) return ParseCaptureReply(first);
  CaptureReply x = ParseCaptureReply(first);
  CaptureReply y = ParseCaptureReply(QueryCapture(QUERIES[quantity].second));
  if (y.kind != x.kind || y.values.size() != x.values.size()) return std::nullopt;
  return PairCaptureReplies(x, y);
}

// A failed query leaves the list empty and enabled and the box as it was.
void CCaptureSettingsDlg::QueryValues(Quantity quantity) {
  CListBox& list = ListOf(quantity);
  list.ResetContent();
  list.EnableWindow(TRUE);
  {
    CCaptureModule module(this);
    std::optional<CaptureReply> reply = module.IsReady() ? QueryReply(quantity) : std::nullopt;
    if (reply) {
      g_captureSettings[quantity] = CString(reply->kind);
      ShowReply(quantity, *reply);
    }
  }
  CString text;
  BoxOf(quantity).GetWindowText(text);
  g_captureSettings[QUANTITY_COUNT + quantity] = text;
  if (!IsPair(quantity) && list.FindStringExact(-1, text) < 0) list.AddString(text);
  // The current value is the list's selection, scrolled into view.
  if (!text.IsEmpty()) list.SetCurSel(list.FindStringExact(-1, text));
}

void CCaptureSettingsDlg::ShowReply(Quantity quantity, const CaptureReply& reply) {
  CListBox& list = ListOf(quantity);
  CEdit& box = BoxOf(quantity);
  if (reply.kind == '1' || reply.kind == '2') {
    for (size_t i = 0; i < reply.values.size(); ++i) {
      if (reply.values[i].IsEmpty()) continue;
      list.AddString(reply.values[i]);
      if (static_cast<int>(i) == reply.currentIndex) box.SetWindowText(reply.values[i]);
    }
  } else if (reply.kind == '3') {
    if (!reply.current.IsEmpty()) {
      if (IsPair(quantity)) list.AddString(reply.current);
      box.SetWindowText(reply.current);
    }
    for (const CString& value : reply.values)
      if (list.FindStringExact(-1, value) < 0) list.AddString(value);
  }
}

// ---- choices ----------------------------------------------------------------------------------------

void CCaptureSettingsDlg::OnSelchangeResolutions() { ShowSelectedEntry(RESOLUTION); }
void CCaptureSettingsDlg::OnSelchangeScalings() { ShowSelectedEntry(SCALING); }
void CCaptureSettingsDlg::OnSelchangeBrightness() { ShowSelectedEntry(BRIGHTNESS); }
void CCaptureSettingsDlg::OnSelchangeContrast() { ShowSelectedEntry(CONTRAST); }

void CCaptureSettingsDlg::ShowSelectedEntry(Quantity quantity) {
  int selection = ListOf(quantity).GetCurSel();
  if (selection < 0) return;
  CString entry;
  ListOf(quantity).GetText(selection, entry);
  BoxOf(quantity).SetWindowText(entry);
}

// "NULL" keeps the camera's current value. Brightness and contrast offered
// as a list are kept as the chosen entry's position in it; every other
// choice as its text (resolution and scaling as X, "x" and Y).
CString CCaptureSettingsDlg::SavedPart(Quantity quantity) {
  CString text;
  BoxOf(quantity).GetWindowText(text);
  if (text == g_captureSettings[QUANTITY_COUNT + quantity]) return CAPTURE_NULL;
  if (IsPair(quantity) || g_captureSettings[quantity] != "2") return text;
  int index = ListOf(quantity).FindStringExact(-1, text);
  if (index < 0) return CAPTURE_NULL;
  CString part;
  part.Format("%d", index);
  return part;
}

// Enter in one of the boxes does not close the dialog.
void CCaptureSettingsDlg::OnOK() {
  CWnd* focus = CWnd::GetFocus();
  if (!focus) return;
  int focusId = focus->GetDlgCtrlID();
  if (focusId >= IDC_CAPTURE_RESOLUTION_BOX && focusId <= IDC_CAPTURE_CONTRAST_BOX) return;
  CString settings;
  for (int q = 0; q < QUANTITY_COUNT; ++q) settings += (q ? "|" : "") + SavedPart(static_cast<Quantity>(q));
  WriteModuleSetting(settings, SETTING_CAPTURE_SETTINGS);
  CIconDialog::OnOK();
}
