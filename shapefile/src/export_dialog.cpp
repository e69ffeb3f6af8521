/*
 * Shows the features of the classified entities in three lists, one per kind of shape, and turns
 * the user's selection into settings for the export. The entry list must be filled before the
 * dialog opens, because OnInitDialog builds the lists from it. On OK the choices go back through
 * globals, and entries of unselected features are marked EXPORT_KIND_NONE in place, so that the
 * export loop passes over them.
 */
#include "shapefile/export_dialog.h"

#include <cstdlib>

#include "core/dispatch.h"
#include "shapefile/shp_export.h"

namespace {

constexpr const char* PRODUCT_NAME = "Kestrum Software";

// The first "[]" of the control's text becomes the product name.
void PutProductName(CWnd& window) {
  CString text;
  window.GetWindowText(text);
  int at = text.Find("[]");
  if (at < 0) return;
  window.SetWindowText(text.Left(at) + PRODUCT_NAME + text.Mid(at + 2));
}

// FindStringExact ignores case, so features that differ only in case share one row.
void AddFeatureOnce(CListBox& list, const CString& feature) {
  if (list.FindStringExact(-1, feature) == LB_ERR) list.AddString(feature);
}

// atof gives 0 for text that starts with no number, so "abc", "0" and "-1" yield the default,
// while "0.25 m" yields 0.25.
double CutoffOfText(const CString& text) {
  double cutoff = std::atof(text);
  return cutoff > 0.0 ? cutoff : DEFAULT_OFFSET_CUTOFF;
}

}  // namespace

BEGIN_MESSAGE_MAP(CExportShpDlg, CIconDialog)
  ON_BN_CLICKED(IDC_EXPORT_SHP_EXPORT_ALL, &CExportShpDlg::OnExportAll)
  ON_LBN_SETFOCUS(IDC_EXPORT_SHP_POINT_FEATURES, &CExportShpDlg::OnPointListFocus)
  ON_LBN_SETFOCUS(IDC_EXPORT_SHP_OPEN_FEATURES, &CExportShpDlg::OnOpenListFocus)
  ON_LBN_SETFOCUS(IDC_EXPORT_SHP_CLOSED_FEATURES, &CExportShpDlg::OnClosedListFocus)
  ON_LBN_DBLCLK(IDC_EXPORT_SHP_POINT_FEATURES, &CExportShpDlg::OnPointListDoubleClick)
  ON_LBN_DBLCLK(IDC_EXPORT_SHP_OPEN_FEATURES, &CExportShpDlg::OnOpenListDoubleClick)
  ON_LBN_DBLCLK(IDC_EXPORT_SHP_CLOSED_FEATURES, &CExportShpDlg::OnClosedListDoubleClick)
END_MESSAGE_MAP()

CExportShpDlg::CExportShpDlg(CWnd* parent) : CIconDialog(IDD_EXPORT_SHP, parent) {}

void CExportShpDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_EXPORT_SHP_POINTS_LABEL, m_pointsLabel);
  DDX_Control(dx, IDC_EXPORT_SHP_OPEN_LABEL, m_openLabel);
  DDX_Control(dx, IDC_EXPORT_SHP_CLOSED_LABEL, m_closedLabel);
  DDX_Control(dx, IDC_EXPORT_SHP_EXPORT_ALL, m_exportAll);
  DDX_Control(dx, IDC_EXPORT_SHP_INCLUDE_Z, m_includeZ);
  DDX_Control(dx, IDC_EXPORT_SHP_EXTRA_FIELDS, m_extraFields);
  DDX_Control(dx, IDC_EXPORT_SHP_OFFSET_CUTOFF, m_offsetCutoff);
  DDX_Control(dx, IDC_EXPORT_SHP_POINT_FEATURES, m_pointFeatures);
  DDX_Control(dx, IDC_EXPORT_SHP_OPEN_FEATURES, m_openFeatures);
  DDX_Control(dx, IDC_EXPORT_SHP_CLOSED_FEATURES, m_closedFeatures);
}

// Null for an entry of any other kind; OnInitDialog and OnOK both test for it.
CListBox* CExportShpDlg::ListOfKind(const CString& kind) {
  if (kind == EXPORT_KIND_POINT) return &m_pointFeatures;
  if (kind == EXPORT_KIND_ARC) return &m_openFeatures;
  if (kind == EXPORT_KIND_POLYGON) return &m_closedFeatures;
  return nullptr;
}

BOOL CExportShpDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the control members to their windows; they
  // cannot be used before it.
  CIconDialog::OnInitDialog();
  PutProductName(*this);
  m_offsetCutoff.SetWindowText("0.1");
  // OnOK only sets this to 1 and does not clear it, so without the reset an earlier choice would
  // carry over.
  g_exportIncludeZ = 0;
  long points = 0, open = 0, closed = 0;
  ForEachExportEntry([&](POSITION, const CString& kind, const CString&, const CString& feature) {
    CListBox* list = ListOfKind(kind);
    if (!list) return;
    // Rows stand for features but the totals count entities: three entities of one feature make
    // one row and add 3.
    AddFeatureOnce(*list, feature);
    (list == &m_pointFeatures ? points : list == &m_openFeatures ? open : closed) += 1;
  });
  CString label;
  label.Format("%s Points: %ld", PRODUCT_NAME, points);
  m_pointsLabel.SetWindowText(label);
  label.Format("%s Open Polylines:%ld", PRODUCT_NAME, open);
  m_openLabel.SetWindowText(label);
  label.Format("%s Closed Polylines:%ld", PRODUCT_NAME, closed);
  m_closedLabel.SetWindowText(label);
  return TRUE;
}

void CExportShpDlg::OnExportAll() {
  BOOL select = m_exportAll.GetCheck() == BST_CHECKED;
  for (CListBox* list : {&m_pointFeatures, &m_openFeatures, &m_closedFeatures})
    if (list->GetCount() > 0) list->SetSel(-1, select);
}

// Moving into a list makes the selection the user's own.
void CExportShpDlg::OnListFocus(CListBox& list) {
  if (list.GetCount() > 0) m_exportAll.SetCheck(BST_UNCHECKED);
}

// Only the OK button ends the dialog: Enter in the edit or a list does nothing.
void CExportShpDlg::OnOK() {
  CWnd* focus = GetFocus();
  // Enter sends IDOK while the focus stays in the edit or list, so the focus tells a press of the
  // button from a stray Enter.
  if (!focus || focus != GetDlgItem(IDOK)) return;
  if (m_includeZ.GetCheck() == BST_CHECKED) g_exportIncludeZ = 1;
  g_shpGeometryFields = m_extraFields.GetCheck() == BST_CHECKED ? 1 : 0;
  CString cutoff;
  m_offsetCutoff.GetWindowText(cutoff);
  g_offsetCutoff = CutoffOfText(cutoff);
  ForEachExportEntry([&](POSITION kindAt, const CString& kind, const CString&, const CString& feature) {
    CListBox* list = ListOfKind(kind);
    int index = list ? list->FindStringExact(-1, feature) : LB_ERR;
    if (index != LB_ERR && !list->GetSel(index)) g_exportEntityList.SetAt(kindAt, EXPORT_KIND_NONE);
  });
  // Rows are counted per list, so a feature present in two lists counts as 2. At exactly 1 the
  // export uses the plain base name without infix or feature. The count is taken while the list
  // windows still exist.
  selectedCount = m_pointFeatures.GetSelCount() + m_openFeatures.GetSelCount() + m_closedFeatures.GetSelCount();
  CIconDialog::OnOK();
}
