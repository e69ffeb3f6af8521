#include "mfc/uidriver.h"

#include <algorithm>
#include <cstdlib>

#include "mfc/dialog.h"
#include "mfc/font.h"
#include "mfc/winapp.h"

namespace {

// Without a person: every dialog is cancelled as soon as it shows, every
// message box takes its default button and every file dialog is cancelled.
class CHeadlessDriver : public CUiDriver {
 public:
  void RunModalLoop(CDialog& dialog) override { dialog.EndDialog(IDCANCEL); }
  // The close box, the way a modeless dialog is cancelled.
  void RunModelessTurn(CDialog& dialog) override { dialog.SendMessage(WM_CLOSE); }
  int ShowMessageBox(const MessageBoxRequest& request) override { return DefaultMessageBoxAnswer(request.flags); }
  bool RunFileDialog(const FileDialogRequest&, std::vector<CString>&) override { return false; }
  std::uint64_t Now() override { return 0; }
};

CHeadlessDriver& Headless() {
  static CHeadlessDriver driver;
  return driver;
}

CUiDriver*& Installed() {
  static CUiDriver* driver = nullptr;
  return driver;
}

}  // namespace

// A dialog font's average character is about 6 by 13 pixels at 8 points; the
// units scale with the point size.
CRect CUiDriver::ScreenWorkArea() { return CRect(0, 0, 1280, 960); }

CSize CUiDriver::DialogBaseUnits(const CString&, int pointSize) {
  int size = pointSize > 0 ? pointSize : 8;
  return CSize((6 * size + 4) / 8, (13 * size + 4) / 8);
}

CSize CUiDriver::TextExtent(const CString& fontName, int pointSize, const CString& text) {
  CSize units = DialogBaseUnits(fontName, pointSize);
  return CSize(units.cx * text.GetLength(), units.cy);
}

void CUiDriver::RunModelessTurn(CDialog&) {
  AfxPostDueTimers(Now());
  AfxPumpPostedMessages();
}

// Without a window system: the face at the point size of its pixel height.
CSize CUiDriver::FontTextExtent(const LOGFONT& font, const CString& text) {
  const int pixels = std::abs(static_cast<int>(font.lfHeight));
  return TextExtent(font.lfFaceName, pixels > 0 ? std::max(1, (pixels * 72 + 48) / 96) : 8, text);
}

int DefaultMessageBoxAnswer(UINT flags) {
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT type = flags & MB_TYPEMASK;
  if (type > MB_RETRYCANCEL) type = MB_OK;
  UINT which = (flags & MB_DEFMASK) >> 8;
  return buttons[type][which > 2 ? 0 : which];
}

void AfxSetUiDriver(CUiDriver* driver) { Installed() = driver; }
CUiDriver* AfxGetInstalledUiDriver() { return Installed(); }
CUiDriver& AfxGetUiDriver() { return Installed() ? *Installed() : Headless(); }

CUiDriverScope::CUiDriverScope(CUiDriver& driver) : previous_(Installed()) { Installed() = &driver; }
CUiDriverScope::~CUiDriverScope() { Installed() = previous_; }

int AfxMessageBox(const char* text, UINT type, UINT) {
  MessageBoxRequest request;
  request.text = text ? text : "";
  request.caption = AfxGetApp() ? AfxGetApp()->m_appName : CString();
  request.flags = type;
  return AfxGetUiDriver().ShowMessageBox(request);
}
