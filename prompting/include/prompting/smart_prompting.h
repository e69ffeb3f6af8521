// The "GIS Smart Prompting" command of operation 1 and its dialog: the
// attribute record of one drawing entity, prompted in a grid of the chosen
// feature's fields and saved into the output database.
#pragma once

#include "core/dialogs/module_resources.h"
#include "dao/dao.h"
#include "grid/grid.h"
#include "prompting/equation.h"
#include "prompting/feature.h"
#include "prompting/record_save.h"

// Runs the dialog for SmartPromptArgs; leaves g_lispResultCode 1 after a
// saved record, else 0. With featureFromDescription 1 the description (or
// the description without its trailing digits, which then replaces it) must
// name a feature of the template.
void RunSmartPrompting();

// 0 no Access, 1 Access 97, 2 Access 2000, as the registry tells.
int GetInstalledAccessVersion();

// The forms DLL call (DLL path, ProgID parts, method, argument):
// CallFormsDll; tests put a stand-in in its place.
using FormsDllCall = int (*)(const char* dllPath, const char* progId1, const char* progId2, const char* method,
                             const char* argument);
extern FormsDllCall g_promptFormsDllCall;

// A generated key: the time in seconds, with "-2", "-3", ... for further keys
// made in the same second.
CString MakeAutomaticKey(long seconds);

class CSmartPromptDlg : public CIconDialog {
 public:
  static constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";
  static constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;

  explicit CSmartPromptDlg(CWnd* parent);
  ~CSmartPromptDlg() override;

  HWND GridHandle() const { return m_hGrid; }
  // The value text of expression `expression` over the point values and the grid.
  void EvaluateEquation(CString expression, double northing, double easting, double elevation, double latitude,
                        double longitude, double rawElevation, double rodHeight, double horizontalRms,
                        double verticalRms);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose();
  void OnShowWindow(BOOL show, UINT status);
  void OnSelchangeFeature();
  LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);
  // The image group.
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnNewImage();
  void OnUpdateImage();
  void OnDeleteImage();
  void OnGoToFirstCell();
  void OnFirstImage();
  void OnNextImage();
  void OnPreviousImage();
  void OnLastImage();
  void OnKillfocusImageLabel();
  // Shows the image of the row of the grid's last check box notification.
  void ShowCurrentImage();
  void OnImageCheckedOff();
  void OnImageFormatBmp();
  void OnImageFormatJpg();
  // The camera.
  void OnCaptureImage();
  void OnPickCamera();
  void OnSetCamera();
  // FALSE, after its message, when the "Current Feature:" box names no usable table.
  BOOL ReportFeatureNameError();

 private:
  void CreateGrid();
  void SetGridOptions();
  void ShowTitle();
  void ShowKey();
  void InitialiseDatabases();
  void ChooseFirstFeature();
  void ListForms();
  void RestoreFormChoice();
  void LoadFeature(bool firstLoad);
  void AddFieldRow(int row, const PromptFieldRow& field);
  void LoadRecordValues(const StoredRecord& record, SpecialCodeContext& context);
  void AddImageRows(const StoredRecord& record);
  void FillSpecialCells(bool onlyComputed, const SpecialCodeContext& context);
  SpecialCodeContext CodeContext() const;
  std::vector<NamedValue> GridFields() const;
  void SetColumnWidths(bool firstColumnToo);
  void SetValueColumnWidth(int pixels);
  void WidenColumnsForPath(int pathLength);
  void ShowImageCounter();
  void ShowNoImageCounter();
  // The image rows.
  struct ImageSlot {
    int row = 0;     // a free slot to fill, 0: a new row
    int number = 1;  // the image's number
  };
  struct ImageCount {
    int shown = 0;  // rank of the checked image, 0 when none is
    int total = 0;
  };
  bool IsImageRow(int row) const;
  int FirstImageWalkRow() const;
  ImageSlot FindImageSlot() const;
  int PlaceImageRow(const ImageSlot& slot, const CString& path, int widthPathLength);
  void SetImageCell(int row, const CString& path);
  ImageCount CountImages() const;
  bool ChooseImageFile(CString& path);
  ImageCount ReadImageCounter() const;
  void ShowImageAt(int rank, int total);
  void ChooseImageFormat(CButton& clicked, CButton& other, const char* clickedFormat, const char* otherFormat);
  // The picture frame.
  void FitImageIntoFrame(CDC* dc);
  void DrawImageAndRepaint();
  void ClearPictureFrame();
  void KeepCaptureAsJpeg(int row);
  bool TakePicture(const CString& target, CString& written);
  void EnableRecordControls(BOOL enable);
  void HandleKey(UINT key);
  void EndDatabaseWork();
  void ShowDatabaseError(CDaoException* e);
  std::vector<SaveRow> SaveRows() const;
  bool ReportSaveFault(const SaveFault& fault);
  bool SaveRecord();
  void LeaveFormsRequest();
  int RowCount() const;
  bool IsCheckBoxCell(int column, int row) const;

  GridCellType m_cellType;
  HWND m_hGrid = nullptr;
  CRect m_pictureRect;
  CDaoDatabase* m_pDatabase = nullptr;
  CString m_imageFolder;
  int m_shownImageRow = 0;
  CString m_keyValue;
  bool m_automaticKey = false;  // the key was made from the time, not given
  BOOL m_convertCapture = FALSE;
  BOOL m_keepCaptureFile = FALSE;
  CString m_capturedBitmapPath;  // the bitmap file the last capture wrote
  BOOL m_endedByOk = FALSE;
  BOOL m_closing = FALSE;
  CString m_equationResult;
  CFont m_gridFont;
  CEdit m_templateEdit;
  CStatic m_templateLabel;
  CComboBox m_formCombo;
  CButton m_useFormCheck;
  CButton m_jpgCheck;
  CButton m_bmpCheck;
  CButton m_pickCameraButton;
  CStatic m_imageCounter;
  CEdit m_labelEdit;
  CButton m_firstCellButton;
  CButton m_updateButton;
  CButton m_newButton;
  CButton m_deleteButton;
  CButton m_okButton;
  CButton m_cancelButton;
  CButton m_captureButton;
  CStatic m_pictureFrame;
  CStatic m_keyLabel;
  CEdit m_featureEdit;
  CEdit m_outputEdit;
  CComboBox m_featureCombo;
};
