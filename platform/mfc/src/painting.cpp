// Device contexts, invalidation and repainting. Drawing is kept as the
// window's paint records, which the UI drivers replay.
#include <algorithm>
#include <memory>
#include <vector>

#include "mfc/uidriver.h"
#include "mfc/wnd.h"
#include "window_tree.h"

namespace {

using window_tree::TopLevelOf;

bool RectsMeet(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The visible children of `model` that meet `rect` (all visible ones when null).
std::vector<WindowModel*> ChildrenMeeting(const WindowModel* model, const RECT* rect) {
  std::vector<WindowModel*> found;
  for (const auto& child : model->children) {
    if (child->IsVisible() && (!rect || RectsMeet(child->rect, *rect))) found.push_back(child.get());
  }
  return found;
}

void PostPaint(WindowModel* model) {
  if (model->paintPending) return;
  model->paintPending = true;
  ::PostMessage(model->handle(), WM_PAINT);
}

// A window being painted was made valid when its paint began, so a paint
// asked for meanwhile (by the drawing code it calls) has nothing to do.
void PaintNow(HWND hwnd) {
  WindowModel* model = ModelOf(hwnd);
  if (model && model->paintsRunning == 0) ::SendMessage(hwnd, WM_PAINT);
}

// Device contexts handed out by GetDC until ReleaseDC.
std::vector<std::unique_ptr<CDC>>& ClientDCs() {
  static std::vector<std::unique_ptr<CDC>> contexts;
  return contexts;
}

HWND& ActiveWindow() {
  static HWND active = nullptr;
  return active;
}

}  // namespace

// ---- system colours and metrics -------------------------------------------------------

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(67, 78, 84);
    default: return RGB(0, 0, 0);
  }
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXVSCROLL: return 17;
    default: return 0;
  }
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  color_ = color;
  created_ = true;
  return TRUE;
}

// ---- device contexts ----------------------------------------------------------------------

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
  if (!target_ || !icon) return FALSE;
  PaintRecord record;
  record.operation = "DrawIcon";
  record.x = x;
  record.y = y;
  record.icon = IconIdOf(icon);
  target_->painted.push_back(std::move(record));
  return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  if (!target_) return FALSE;
  PaintRecord record;
  record.operation = "TextOut";
  record.x = x;
  record.y = y;
  record.text = text;
  target_->painted.push_back(std::move(record));
  return TRUE;
}

CSize CDC::GetTextExtent(const CString& text) const {
  const WindowModel* top = TopLevelOf(target_);
  return AfxGetUiDriver().TextExtent(top ? top->fontName : CString("MS Sans Serif"), top ? top->fontSize : 8, text);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  if (!target_ || !rect) return;
  PaintRecord record;
  record.operation = "FillSolidRect";
  record.rect = *rect;
  record.color = color;
  target_->painted.push_back(std::move(record));
}

int CDC::FillRect(const RECT* rect, CBrush* brush) {
  if (!target_ || !rect || !brush || !brush->GetSafeHandle()) return 0;
  FillSolidRect(rect, brush->Color());
  return 1;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  CPalette* previous = palette_;
  palette_ = palette;
  if (target_ && palette) {
    PaintRecord record;
    record.operation = "SelectPalette";
    record.x = palette->GetEntryCount();
    record.y = forceBackground ? 1 : 0;
    target_->painted.push_back(std::move(record));
  }
  return previous;
}

UINT CDC::RealizePalette() {
  if (!target_ || !palette_) return 0;
  PaintRecord record;
  record.operation = "RealizePalette";
  record.x = palette_->GetEntryCount();
  target_->painted.push_back(std::move(record));
  return static_cast<UINT>(palette_->GetEntryCount());
}

BOOL CDC::StretchImage(int x, int y, int width, int height, std::shared_ptr<const PixelImage> image, int srcX, int srcY,
                       int srcWidth, int srcHeight) {
  if (!target_ || !image || image->width <= 0 || image->height <= 0 || width <= 0 || height <= 0) return FALSE;
  if (srcX < 0 || srcY < 0 || srcX >= image->width || srcY >= image->height) return FALSE;
  // -1 (or more than is there) stands for the rest of the image.
  const int restWidth = image->width - srcX;
  const int restHeight = image->height - srcY;
  srcWidth = srcWidth < 0 || srcWidth > restWidth ? restWidth : srcWidth;
  srcHeight = srcHeight < 0 || srcHeight > restHeight ? restHeight : srcHeight;
  if (srcWidth == 0 || srcHeight == 0) return FALSE;
  PaintRecord record;
  record.operation = "StretchImage";
  record.rect = CRect(x, y, x + width, y + height);
  record.image = std::move(image);
  record.source = CRect(srcX, srcY, srcX + srcWidth, srcY + srcHeight);
  target_->painted.push_back(std::move(record));
  return TRUE;
}

CPaintDC::CPaintDC(CWnd* window) : CDC(window ? window->Model() : nullptr) {
  if (!target_) return;
  window_ = target_->handle();
  target_->painted.clear();
  target_->paintPending = false;
  ++target_->paintsRunning;
}

CPaintDC::~CPaintDC() {
  if (WindowModel* model = ModelOf(window_)) --model->paintsRunning;  // unless the paint closed the window
}

CClientDC::CClientDC(CWnd* window) : CDC(window ? window->Model() : nullptr) {}

CDC* CWnd::GetDC() {
  ClientDCs().push_back(std::make_unique<CClientDC>(this));
  return ClientDCs().back().get();
}

int CWnd::ReleaseDC(CDC* dc) {
  auto& contexts = ClientDCs();
  auto found = std::find_if(contexts.begin(), contexts.end(), [dc](const auto& c) { return c.get() == dc; });
  if (found == contexts.end()) return 0;
  contexts.erase(found);
  return 1;
}

// ---- invalidation and repainting ---------------------------------------------------------

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

// The paint comes later, when the modal loop takes the posted WM_PAINT.
void CWnd::InvalidateRect(const RECT* rect, BOOL) {
  WindowModel* model = Model();
  if (!model) return;
  PostPaint(model);
  for (WindowModel* child : ChildrenMeeting(model, rect)) PostPaint(child);
}

void CWnd::UpdateWindow() { PaintNow(m_hWnd); }

BOOL CWnd::RedrawWindow(const RECT* rect, void*, UINT flags) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  if (!(flags & RDW_UPDATENOW)) {
    if (flags & RDW_INVALIDATE) InvalidateRect(rect, (flags & RDW_ERASE) != 0);
    return TRUE;
  }
  std::vector<HWND> children;
  for (WindowModel* child : ChildrenMeeting(model, rect)) children.push_back(child->handle());
  PaintNow(m_hWnd);
  // A control's default painting asks its parent for its drawing (WM_CTLCOLOR);
  // a paint may have closed a window, and a closed one is not sent to.
  for (HWND child : children) PaintNow(child);
  return TRUE;
}

void CWnd::OnPaint() {
  CPaintDC dc(this);  // an empty paint
}

CWnd* CWnd::SetActiveWindow() {
  HWND previous = ActiveWindow();
  ActiveWindow() = m_hWnd;
  return CWnd::FromHandlePermanent(previous);
}
