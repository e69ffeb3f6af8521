// "Import SHP File": the output database and table, the shapefile and its
// checks, the coordinate file of a point shapefile or the layer of an arc or
// polygon shapefile, and the field that gives elevations. On OK the choices
// go to the import's globals and the first four items of the result list.
#pragma once

#include <vector>

#include "core/dialogs/module_resources.h"

class CImportShpDlg : public CIconDialog {
 public:
  static constexpr int IDC_OUTPUT_DB = 1118;
  static constexpr int IDC_SELECT_MDB = 1007;
  static constexpr int IDC_SHP_PATH = 1107;
  static constexpr int IDC_SELECT_SHP = 1004;
  static constexpr int IDC_CRD_PATH = 1106;
  static constexpr int IDC_SELECT_CRD = 1008;
  static constexpr int IDC_TABLES = 1079;
  static constexpr int IDC_LAYERS = 1080;
  static constexpr int IDC_TABLE = 1022;
  static constexpr int IDC_LAYER = 1023;
  static constexpr int IDC_CREATE_POINTS = 1121;
  static constexpr int IDC_OVERWRITE_POINTS = 1122;
  static constexpr int IDC_SHAPE_TYPE = 1062;
  static constexpr int IDC_USE_ELEVATION = 1184;
  static constexpr int IDC_ELEVATION_FIELD = 29040;

  explicit CImportShpDlg(CWnd* parent = nullptr);

  std::vector<CString> dbfFieldNames;
  int elevationField = -1;
  int createLayer = 0;

  CComboBox m_elevationField;
  CButton m_useElevation, m_overwritePoints, m_selectCrd, m_createPoints, m_ok, m_selectShp;
  CStatic m_shapeType;
  CListBox m_tables, m_layers;
  CEdit m_table, m_outputDb, m_crdPath, m_layer, m_shpPath;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnOutputDbChanged();
  void OnSelectShp();
  void OnSelectMdb();
  void OnSelectCrd();
  void OnLayerSelected();
  void OnTableSelected();
  void OnCreatePoints();
  void OnOverwritePoints();
  void OnUseElevation();
  void UpdateOkButton();

 private:
  CString ShapeType() const;
  void ListTables(const CString& database);
  bool InspectShapefile(const CString& path, const CString& baseName);
  void ProposeCoordFile();
};
