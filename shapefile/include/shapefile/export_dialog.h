// "Export [] Entities to SHP File": the features of each kind of shape found
// in g_exportEntityList, of which the user chooses those to export, and the
// export options. On OK the entries of the features not chosen become "NULL"
// and the options are left in g_exportIncludeZ, g_shpGeometryFields and
// g_offsetCutoff.
#pragma once

#include "core/dialogs/module_resources.h"

class CExportShpDlg : public CIconDialog {
 public:
  explicit CExportShpDlg(CWnd* parent = nullptr);

  int selectedCount = 0;  // list entries chosen, counted on OK

  CStatic m_pointsLabel;
  CStatic m_openLabel;
  CStatic m_closedLabel;
  CButton m_exportAll;
  CButton m_includeZ;
  CButton m_extraFields;
  CEdit m_offsetCutoff;
  CListBox m_pointFeatures;
  CListBox m_openFeatures;
  CListBox m_closedFeatures;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnExportAll();
  void OnPointListFocus() { OnListFocus(m_pointFeatures); }
  void OnOpenListFocus() { OnListFocus(m_openFeatures); }
  void OnClosedListFocus() { OnListFocus(m_closedFeatures); }
  void OnPointListDoubleClick() { m_pointFeatures.SetSel(-1, FALSE); }
  void OnOpenListDoubleClick() { m_openFeatures.SetSel(-1, FALSE); }
  void OnClosedListDoubleClick() { m_closedFeatures.SetSel(-1, FALSE); }

 private:
  void OnListFocus(CListBox& list);
  // The list of a kind of g_exportEntityList; null for "NULL" and others.
  CListBox* ListOfKind(const CString& kind);
};
