// The image group of the prompting dialog: the image rows below the field
// rows, the picture frame, the counter, New / Update / Delete, the steps
// through the images, the label box and the BMP / JPG choice.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "arx/ads.h"
#include "core/db/dbfeature_name.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "image/image.h"
#include "prompting/prompt_state.h"
#include "prompting/smart_prompting.h"

namespace {

// The frame's box before an image's shape narrows it.
constexpr int FRAME_WIDTH = 158;
constexpr int FRAME_HEIGHT = 146;
constexpr const char* IMAGE_FILTER = "JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif||";
constexpr const char* NO_CHECKED_IMAGE = "Please check an image from table!";
constexpr const char* INVALID_SELECTION = "Invalid selection!";

CString ImagePathOf(int row) {
  return row >= 1 && row <= g_promptImagePaths.GetSize() ? g_promptImagePaths[row - 1] : CString();
}

}  // namespace

// ---- rows -----------------------------------------------------------------------------------------

bool CSmartPromptDlg::IsImageRow(int row) const { return GridGetText(m_hGrid, 1, row).Find(IMAGE_LABEL_MARK) >= 0; }

// The walks over the image rows start at the last field row.
int CSmartPromptDlg::FirstImageWalkRow() const { return std::max(1, g_promptFieldNames.GetSize()); }

// The first free slot keeps its number; without one the next number is one
// more than the last image row's.
CSmartPromptDlg::ImageSlot CSmartPromptDlg::FindImageSlot() const {
  ImageSlot slot;
  int lastNumber = 0;
  for (int row = FirstImageWalkRow(); row <= RowCount(); ++row) {
    if (!IsImageRow(row)) continue;
    int number = std::atoi(GridGetText(m_hGrid, 1, row).Mid(IMAGE_LABEL_MARK_LENGTH));
    if (ImagePathOf(row) == NO_IMAGE_TEXT) {
      slot.row = row;
      slot.number = number;
      return slot;
    }
    lastNumber = number;
  }
  slot.number = lastNumber + 1;
  return slot;
}

void CSmartPromptDlg::SetImageCell(int row, const CString& path) {
  GridCellType box;
  GridMakeCheckBoxType(&box, GRID_CHECKBOX_STYLE, path);
  GridSetCellType(m_hGrid, 2, row, &box);
}

// Fills the slot or appends a row for `path`; the columns widen for a path
// of `widthPathLength` characters. Returns the row.
int CSmartPromptDlg::PlaceImageRow(const ImageSlot& slot, const CString& path, int widthPathLength) {
  int row = slot.row;
  if (row > 0) {
    g_promptImagePaths.SetAt(row - 1, path);
  } else {
    row = RowCount() + 1;
    GridInsertRow(m_hGrid, row);
    GridSetMaxRows(m_hGrid, row);
    CString label;
    label.Format("%s%d", IMAGE_LABEL_MARK, slot.number);
    GridSetText(m_hGrid, 1, row, label);
    g_promptImagePaths.Add(path);
  }
  SetImageCell(row, path);
  GridCellType labelType;
  GridMakeStaticType(&labelType, GRID_STATIC_READONLY);
  GridSetCellType(m_hGrid, 1, row, &labelType);
  WidenColumnsForPath(widthPathLength);
  return row;
}

// ---- the counter ----------------------------------------------------------------------------------

CSmartPromptDlg::ImageCount CSmartPromptDlg::CountImages() const {
  ImageCount count;
  for (int row = 1; row <= RowCount(); ++row) {
    if (!IsImageRow(row)) continue;
    CString path = ImagePathOf(row);
    if (path.IsEmpty() || path == NO_IMAGE_TEXT) continue;
    ++count.total;
    if (count.shown == 0 && GridGetValue(m_hGrid, 2, row) == "1") count.shown = count.total;
  }
  return count;
}

void CSmartPromptDlg::ShowImageCounter() {
  ImageCount count = CountImages();
  CString text;
  text.Format("%d / %d", count.shown, count.total);
  m_imageCounter.SetWindowText(text);
}

void CSmartPromptDlg::ShowNoImageCounter() {
  CString text;
  text.Format("0 / %d", CountImages().total);
  m_imageCounter.SetWindowText(text);
}

CSmartPromptDlg::ImageCount CSmartPromptDlg::ReadImageCounter() const {
  CString text;
  m_imageCounter.GetWindowText(text);
  int bar = text.Find(" / ");
  ImageCount count;
  count.shown = std::atoi(bar < 0 ? text : text.Left(bar));
  count.total = bar < 0 ? 0 : std::atoi(text.Mid(bar + 3));
  return count;
}

// ---- the picture frame -------------------------------------------------------------------------------

// Landscape and square images are FRAME_WIDTH wide, portrait ones
// FRAME_HEIGHT high; the image is drawn inside a margin of one pixel.
void CSmartPromptDlg::FitImageIntoFrame(CDC* dc) {
  CImageFile image;
  image.Open(g_currentImagePath);
  CRect placed;
  m_pictureFrame.GetWindowRect(&placed);
  ScreenToClient(&placed);
  CRect frame(placed.left, placed.top, placed.left + FRAME_WIDTH, placed.top + FRAME_HEIGHT);
  long width = image.GetWidth();
  long height = image.GetHeight();
  if (width > 0 && height > 0) {
    if (width >= height) frame.bottom = frame.top + static_cast<int>(FRAME_WIDTH * static_cast<double>(height) / width);
    else frame.right = frame.left + static_cast<int>(FRAME_HEIGHT * static_cast<double>(width) / height);
  }
  // Moving repaints the frame, which lands here again: move only on a change.
  if (!(frame == placed)) m_pictureFrame.MoveWindow(&frame, TRUE);
  if (CPalette* palette = image.GetPalette()) {
    dc->SelectPalette(palette, TRUE);
    dc->RealizePalette();
  }
  image.Stretch(dc, 1, 1, frame.Width() - 2, frame.Height() - 2);
  image.Close();
}

// The frame is repainted at the size it had when the dialog opened, so that
// a larger earlier image leaves nothing behind.
void CSmartPromptDlg::DrawImageAndRepaint() {
  {
    CClientDC dc(&m_pictureFrame);
    FitImageIntoFrame(&dc);
  }
  CRect frame;
  m_pictureFrame.GetWindowRect(&frame);
  ScreenToClient(&frame);
  CRect area(frame.left, frame.top, frame.left + m_pictureRect.Width(), frame.top + m_pictureRect.Height());
  RedrawWindow(&area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSmartPromptDlg::ClearPictureFrame() {
  CClientDC dc(&m_pictureFrame);
  dc.FillSolidRect(&m_pictureRect, GetSysColor(COLOR_WINDOWFRAME));
}

HBRUSH CSmartPromptDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CIconDialog::OnCtlColor(dc, control, kind);
  if (!dc || !control || control->GetDlgCtrlID() != IDC_PROMPT_PICTURE) return brush;
  if (!g_currentImagePath.IsEmpty()) {
    FitImageIntoFrame(dc);
  } else {
    CRect area = m_pictureRect;
    dc->DPtoLP(&area);
    dc->FillSolidRect(&area, GetSysColor(COLOR_WINDOWFRAME));
  }
  return brush;
}

// A captured bitmap shown in `row` becomes the JPEG file the row names. The
// bitmap goes only once the JPEG is written, and only when the capture made
// it; a JPEG that cannot be written leaves the row with the bitmap.
void CSmartPromptDlg::KeepCaptureAsJpeg(int row) {
  CString jpegPath = ImagePathOf(row);
  CString bitmapPath = g_currentImagePath;
  if (jpegPath == bitmapPath) return;
  CImageFile image;
  bool saved = image.Open(bitmapPath) && image.SaveAs(jpegPath);
  image.Close();
  if (!saved) {
    acutPrintf("\nThe captured image cannot be written as %s; the bitmap is kept.", jpegPath.GetString());
    g_promptImagePaths.SetAt(row - 1, bitmapPath);
    SetImageCell(row, bitmapPath);
    return;
  }
  g_currentImagePath = jpegPath;
  if (!m_keepCaptureFile) std::remove(bitmapPath);
}

// ---- showing the checked image -------------------------------------------------------------------------

void CSmartPromptDlg::ShowCurrentImage() {
  static bool running = false;
  if (g_imageDisplayEnabled != 1 || running) return;
  running = true;
  m_labelEdit.SetWindowText("");
  int row = 0, column = 0;
  GridGetNotifiedCell(m_hGrid, &row, &column);
  m_shownImageRow = row;
  CString path = ImagePathOf(row);
  int pair = ImageLabelIndex(GridGetText(m_hGrid, 1, row));
  if (pair >= 0) m_labelEdit.SetWindowText(g_promptImageLabels[pair + 1]);
  // A capture's row already names the JPEG to come; the picture is still the bitmap.
  if (m_convertCapture && !m_capturedBitmapPath.IsEmpty() && path != NO_IMAGE_TEXT) path = m_capturedBitmapPath;
  if (path != NO_IMAGE_TEXT) {
    g_currentImagePath = path;
    DrawImageAndRepaint();
    if (m_convertCapture && m_bmpCheck.GetCheck() != BST_CHECKED) KeepCaptureAsJpeg(row);
  } else {
    g_currentImagePath.Empty();
    ClearPictureFrame();
  }
  m_convertCapture = m_keepCaptureFile = FALSE;
  m_capturedBitmapPath.Empty();
  for (int other = 1; other <= RowCount(); ++other)
    if (other != row && IsImageRow(other) && GridGetValue(m_hGrid, 2, other) == "1")
      GridSetValue(m_hGrid, 2, other, "0");
  ShowImageCounter();
  running = false;
  m_labelEdit.SetFocus();
}

void CSmartPromptDlg::OnImageCheckedOff() {
  static bool running = false;
  if (g_imageDisplayEnabled != 1 || running) return;
  running = true;
  int row = 0, column = 0;
  GridGetNotifiedCell(m_hGrid, &row, &column);
  if (row == m_shownImageRow) {
    m_shownImageRow = 0;
    m_labelEdit.SetWindowText("");
    g_currentImagePath.Empty();
    ClearPictureFrame();
    ShowNoImageCounter();
  }
  running = false;
}

// ---- New, Update, Delete --------------------------------------------------------------------------------

BOOL CSmartPromptDlg::ReportFeatureNameError() {
  CString name;
  m_featureEdit.GetWindowText(name);
  CString message = FeatureNameErrorMessage(name);
  if (message.IsEmpty()) return TRUE;
  MessageBox(message, "Error", ERROR_BOX);
  return FALSE;
}

// The file dialog opens in the folder of the last image chosen and
// remembers the folder of this one.
bool CSmartPromptDlg::ChooseImageFile(CString& path) {
  m_imageFolder = ReadModuleSetting(SETTING_LAST_IMAGE_FOLDER);
  CFileDialog dialog(TRUE, "*.jpg", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, IMAGE_FILTER, this);
  dialog.m_ofn.lpstrInitialDir = m_imageFolder;
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  g_currentImagePath = path;
  m_imageFolder = GetFolderOfPath(path);
  WriteModuleSetting(m_imageFolder, SETTING_LAST_IMAGE_FOLDER);
  return true;
}

void CSmartPromptDlg::OnNewImage() {
  CString path;
  if (!ReportFeatureNameError() || !ChooseImageFile(path)) return;
  int row = PlaceImageRow(FindImageSlot(), path, path.GetLength());
  g_imageDisplayEnabled = 1;
  GridSetValue(m_hGrid, 2, row, "1");
  SetImageLabelText(GridGetText(m_hGrid, 1, row), "", true);
  m_labelEdit.SetWindowText("");
  m_labelEdit.SetFocus();
}

void CSmartPromptDlg::OnUpdateImage() {
  if (!ReportFeatureNameError()) return;
  int target = 0;
  for (int row = FirstImageWalkRow(); row <= RowCount(); ++row)
    if (IsImageRow(row) && GridGetValue(m_hGrid, 2, row) == "1") target = row;
  if (target == 0) {
    MessageBox(NO_CHECKED_IMAGE, "Error", ERROR_BOX);
    return;
  }
  CString path;
  if (!ChooseImageFile(path)) return;
  g_promptImagePaths.SetAt(target - 1, path);
  SetImageCell(target, path);
  g_imageDisplayEnabled = 1;
  GridSetValue(m_hGrid, 2, target, "1");
  SetImageLabelText(GridGetText(m_hGrid, 1, target), "", false);
  DrawImageAndRepaint();
  SetColumnWidths(false);
  m_labelEdit.SetFocus();
  m_labelEdit.SetSel(0, -1);
}

// The file stays on disk; the row stays as a checked free slot for the next
// New or capture.
void CSmartPromptDlg::OnDeleteImage() {
  if (!ReportFeatureNameError()) return;
  int target = 0;
  bool checked = false;
  for (int row = FirstImageWalkRow(); row <= RowCount(); ++row) {
    if (!IsImageRow(row) || GridGetValue(m_hGrid, 2, row) != "1") continue;
    checked = true;
    target = ImagePathOf(row) == NO_IMAGE_TEXT ? 0 : row;
    if (target) g_currentImagePath.Empty();
  }
  if (target == 0) {
    MessageBox(checked ? INVALID_SELECTION : NO_CHECKED_IMAGE, "Error", ERROR_BOX);
    return;
  }
  g_promptImagePaths.SetAt(target - 1, NO_IMAGE_TEXT);
  SetImageCell(target, NO_IMAGE_TEXT);
  g_imageDisplayEnabled = 1;
  GridSetValue(m_hGrid, 2, target, "1");
  ShowCurrentImage();
  SetImageLabelText(GridGetText(m_hGrid, 1, target), "", false);
  m_labelEdit.SetWindowText("");
  ClearPictureFrame();
  ShowNoImageCounter();
  SetColumnWidths(false);
}

// ---- stepping through the images ------------------------------------------------------------------------

// The rank-th image row with an image becomes the only checked one.
void CSmartPromptDlg::ShowImageAt(int rank, int total) {
  CString text;
  text.Format("%d / %d", rank, total);
  m_imageCounter.SetWindowText(text);
  int seen = 0;
  for (int row = 1; row <= RowCount(); ++row) {
    if (!IsImageRow(row) || !IsCheckBoxCell(2, row) || ImagePathOf(row) == NO_IMAGE_TEXT || ++seen != rank) continue;
    g_imageDisplayEnabled = 0;
    for (int other = 1; other <= RowCount(); ++other)
      if (other != row && IsImageRow(other) && IsCheckBoxCell(2, other) && GridGetValue(m_hGrid, 2, other) == "1")
        GridSetValue(m_hGrid, 2, other, "0");
    GridSetValue(m_hGrid, 2, row, "1");
    g_imageDisplayEnabled = 1;
    ShowCurrentImage();
    return;
  }
}

void CSmartPromptDlg::OnFirstImage() {
  ImageCount count = ReadImageCounter();
  if (count.total > 0) ShowImageAt(1, count.total);
}

void CSmartPromptDlg::OnNextImage() {
  ImageCount count = ReadImageCounter();
  if (count.shown + 1 <= count.total) ShowImageAt(count.shown + 1, count.total);
}

void CSmartPromptDlg::OnPreviousImage() {
  ImageCount count = ReadImageCounter();
  if (count.shown - 1 >= 1 && count.shown - 1 <= count.total) ShowImageAt(count.shown - 1, count.total);
}

void CSmartPromptDlg::OnLastImage() {
  ImageCount count = ReadImageCounter();
  if (count.total > 0) ShowImageAt(count.total, count.total);
}

// ---- the label box, the first cell, the format ----------------------------------------------------------

// An emptied box keeps the stored label.
void CSmartPromptDlg::OnKillfocusImageLabel() {
  CString text;
  m_labelEdit.GetWindowText(text);
  if (text.IsEmpty()) return;
  for (int row = FirstImageWalkRow(); row <= RowCount(); ++row) {
    if (!IsImageRow(row) || GridGetValue(m_hGrid, 2, row) != "1") continue;
    int pair = ImageLabelIndex(GridGetText(m_hGrid, 1, row));
    if (pair < 0) continue;
    g_promptImageLabels.SetAt(pair + 1, text);
    return;
  }
}

void CSmartPromptDlg::OnGoToFirstCell() {
  ::SetFocus(m_hGrid);
  if (GridGetMaxCols(m_hGrid) > 0) GridSetActiveCell(m_hGrid, 2, 1);
}

// Exactly one of the two boxes is checked; the setting follows it.
void CSmartPromptDlg::ChooseImageFormat(CButton& clicked, CButton& other, const char* clickedFormat,
                                        const char* otherFormat) {
  bool on = clicked.GetCheck() == BST_CHECKED;
  WriteModuleSetting(on ? clickedFormat : otherFormat, SETTING_IMAGE_FORMAT);
  other.SetCheck(on ? BST_UNCHECKED : BST_CHECKED);
}

void CSmartPromptDlg::OnImageFormatBmp() { ChooseImageFormat(m_bmpCheck, m_jpgCheck, "BMP", "JPG"); }
void CSmartPromptDlg::OnImageFormatJpg() { ChooseImageFormat(m_jpgCheck, m_bmpCheck, "JPG", "BMP"); }
