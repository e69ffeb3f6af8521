// The "Settings" dialog of the camera: for resolution, scaling, brightness
// and contrast it asks the capture module for the values it offers and the
// current one, lets the user pick another, and on OK keeps the choices in
// the capture settings (module setting 16) that every capture reads.
#pragma once

#include <optional>

#include "core/dialogs/module_resources.h"
#include "prompting/capture.h"

// The reply kinds of resolution, scaling, brightness and contrast, then the
// four current texts (each box's text after its last query); emptied when
// the dialog opens.
extern CString g_captureSettings[8];

class CCaptureSettingsDlg : public CIconDialog {
 public:
  explicit CCaptureSettingsDlg(CWnd* parent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnReturnResolutions();
  void OnReturnScalings();
  void OnReturnBrightness();
  void OnReturnContrast();
  void OnSelchangeResolutions();
  void OnSelchangeScalings();
  void OnSelchangeBrightness();
  void OnSelchangeContrast();

 private:
  enum Quantity { RESOLUTION, SCALING, BRIGHTNESS, CONTRAST, QUANTITY_COUNT };
  CListBox& ListOf(Quantity quantity);
  CEdit& BoxOf(Quantity quantity);
  static bool IsPair(Quantity quantity) { return quantity == RESOLUTION || quantity == SCALING; }
  static std::optional<CaptureReply> QueryReply(Quantity quantity);
  void QueryValues(Quantity quantity);
  void ShowReply(Quantity quantity, const CaptureReply& reply);
  void ShowSelectedEntry(Quantity quantity);
  CString SavedPart(Quantity quantity);

  CListBox m_scalingList;
  CListBox m_resolutionList;
  CListBox m_contrastList;
  CListBox m_brightnessList;
  CEdit m_scalingBox;
  CEdit m_resolutionBox;
  CEdit m_contrastBox;
  CEdit m_brightnessBox;
};
