// "GIS Settings": the user picks the template and the output database, which
// are then written to gps.ini (and to geoatt.ini as settings 1 and 2).
#pragma once

#include "core/dialogs/module_resources.h"

class CGeoSettingsDlg : public CIconDialog {
 public:
  explicit CGeoSettingsDlg(CWnd* parent = nullptr);

  CString m_templatePath;  // results
  CString m_outputDatabase;
  int m_dataFormat = -1;  // -1 keeps the data-format group hidden; 0 Access database, 1 map object data

  CStatic m_dataFormatGroup;
  CButton m_selectOutputButton;
  CButton m_selectDsnButton;
  CStatic m_outputLabel;
  CEdit m_templateEdit;
  CEdit m_outputEdit;
  CButton m_accessRadio;
  CButton m_objectDataRadio;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;  // the Exit button
  void OnClose();
  void OnSelectTemplateMdb();
  void OnSelectOutputMdb();

 private:
  void SaveChosenDatabases();
};

// Operation 7: runs the dialog and writes gps.ini.
void GisSettingsCommand();
