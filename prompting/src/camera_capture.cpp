// The camera commands of the prompting dialog: a picture taken by the capture
// module becomes a new image row, the module chooses its camera, and the
// settings dialog keeps the values of later captures.
#include <algorithm>

#include "arx/ads.h"
#include "core/dispatch.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "prompting/capture.h"
#include "prompting/capture_settings.h"
#include "prompting/prompt_state.h"
#include "prompting/smart_prompting.h"

namespace {

void SetCaptureTarget(const CString& path) {
  resbuf* value = acutNewString(path);
  acedPutSym(CAPTURE_PATH_VARIABLE, value);
  acutRelRb(value);
}

CString WithJpegExtension(const CString& path) { return path.Left(std::max(0, path.GetLength() - 3)) + "jpg"; }

}  // namespace

// Nothing that changes the record or its image rows reacts while the module works.
void CSmartPromptDlg::EnableRecordControls(BOOL enable) {
  CWnd* controls[] = {&m_okButton,     &m_deleteButton, &m_newButton,     &m_updateButton,
                      &m_cancelButton, &m_featureCombo, &m_captureButton, &m_pickCameraButton};
  for (CWnd* control : controls) control->EnableWindow(enable);
  CWnd::FromHandle(m_hGrid)->EnableWindow(enable);
}

// FALSE when the module left no path; the variable then keeps the target
// when it holds no text, and is emptied when it holds an empty one.
bool CSmartPromptDlg::TakePicture(const CString& target, CString& written) {
  SetCaptureTarget(target);
  std::array<CString, 6> values = CaptureArguments(ReadModuleSetting(SETTING_CAPTURE_SETTINGS));
  InvokeCapture(CAPTURE_TAKE, std::vector<CString>(values.begin(), values.end()));
  resbuf* value = nullptr;
  bool isText = acedGetSym(CAPTURE_PATH_VARIABLE, &value) == RTNORM && value && value->restype == RTSTR;
  if (isText) written = value->resval.rstring ? value->resval.rstring : "";
  acutRelRb(value);
  if (!isText) return false;
  SetCaptureTarget("");
  return !written.IsEmpty();
}

void CSmartPromptDlg::OnCaptureImage() {
  if (!ReportFeatureNameError()) return;
  CCaptureModule module(this);
  if (!module.IsReady()) return;
  ImageSlot slot = FindImageSlot();
  CString feature;
  m_featureCombo.GetWindowText(feature);
  CString target = CaptureTargetPath(CaptureFolder(SmartPromptArgs.outputDatabase), feature, m_keyValue, slot.number);
  EnableRecordControls(FALSE);
  CString written;
  if (TakePicture(target, written)) {
    // Only a bitmap the capture made at the free target goes after its
    // conversion; any other file the module names may be the user's.
    m_keepCaptureFile = written != target;
    m_capturedBitmapPath = written;
    g_currentImagePath = written;
    CString rowPath = m_bmpCheck.GetCheck() == BST_CHECKED ? written : WithJpegExtension(written);
    int row = PlaceImageRow(slot, rowPath, written.GetLength());
    g_imageDisplayEnabled = 1;
    m_convertCapture = TRUE;
    GridSetValue(m_hGrid, 2, row, "1");
    SetImageLabelText(GridGetText(m_hGrid, 1, row), "", true);
    m_labelEdit.SetWindowText("");
    m_labelEdit.SetFocus();
  }
  EnableRecordControls(TRUE);
}

void CSmartPromptDlg::OnPickCamera() {
  CCaptureModule module(this);
  if (!module.IsReady()) return;
  m_captureButton.EnableWindow(FALSE);
  InvokeCapture(CAPTURE_PICK_CAMERA);
  m_captureButton.EnableWindow(TRUE);
}

void CSmartPromptDlg::OnSetCamera() {
  CCaptureSettingsDlg dialog(nullptr);
  if (dialog.DoModal() == -1) acutPrintf("%s", CANNOT_CREATE_DIALOG);
}
