// Windows: every window (a dialog or one of its controls) keeps its state in
// a WindowModel; a CWnd is the framework object through which code reaches
// it. A UI driver shows the models and turns a person's actions into the
// messages and notifications the dialog code handles (see mfc/userinput.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "mfc/cstring.h"
#include "mfc/font.h"
#include "mfc/msgmap.h"
#include "mfc/resource.h"
#include "mfc/wintypes.h"

struct HMENU__;
using HMENU = HMENU__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT DLGC_WANTARROWS = 0x1;
constexpr UINT DLGC_WANTTAB = 0x2;
constexpr UINT DLGC_WANTALLKEYS = 0x4;
constexpr UINT DLGC_WANTCHARS = 0x80;

struct ListItem {
  CString text;
  std::uintptr_t data = 0;
  bool selected = false;  // multiple-selection list boxes
};

struct ListViewColumn {
  CString heading;
  int width = 0;
  int format = 0;
};

struct ListViewRow {
  std::vector<CString> cells;  // one per column; column 0 is the item's text
  std::uintptr_t data = 0;
  UINT state = 0;  // LVIS_ bits
  bool checked = false;
};

struct TreeNode {
  CString text;
  int image = 0;
  int selectedImage = 0;
  std::uintptr_t data = 0;
  bool expanded = false;
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;
};

// Pixels a device context can draw: rows from the top, each pixel 0xAARRGGBB.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// One drawing call on a window, as the drivers replay it.
struct PaintRecord {
  CString operation;  // "DrawIcon", "TextOut", "FillSolidRect", "StretchImage", "SelectPalette", "RealizePalette"
  int x = 0;          // DrawIcon, TextOut: the place; SelectPalette, RealizePalette: the palette's entry count
  int y = 0;          // SelectPalette: 1 when selected as a background palette
  UINT icon = 0;
  CString text;
  CRect rect;                               // FillSolidRect, StretchImage: the target rectangle
  COLORREF color = 0;                       // FillSolidRect
  std::shared_ptr<const PixelImage> image;  // StretchImage: the source pixels
  CRect source;                             // StretchImage: the part of the source drawn
};

class CWnd;
class CMenu;

struct WindowModel {
  // ---- common --------------------------------------------------------------
  int id = 0;
  ControlKind kind = ControlKind::Custom;
  CString className;
  CString text;
  DWORD style = 0;  // WS_VISIBLE and WS_DISABLED tell what shows and what reacts
  DWORD exStyle = 0;
  CRect rect;  // pixels; a child's in its parent's client area, a dialog's on the screen
  bool minimised = false;
  bool maximised = false;
  CRect restoredRect;  // a maximised window's rect before it was maximised
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  UINT templateId = 0;  // dialogs: the template they were made from
  CString fontName;
  int fontSize = 0;
  CSize baseUnits;                      // dialogs: pixels per 4 horizontal and 8 vertical dialog units
  CFont* font = nullptr;                // the font it shows its text in; null: its dialog's
  std::unique_ptr<CFont> templateFont;  // dialogs: the template's font

  WindowModel* parent = nullptr;
  std::vector<std::unique_ptr<WindowModel>> children;  // in tab order
  std::unique_ptr<CWnd> ownWnd;                        // the object made with the window
  CWnd* attached = nullptr;                            // a member object bound to it (data exchange), else null

  // ---- buttons ---------------------------------------------------------------
  int check = 0;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE

  // ---- edits -----------------------------------------------------------------
  int selStart = 0;
  int selEnd = 0;
  int limitText = 0;  // 0: no limit
  bool modified = false;

  // ---- list boxes and combo boxes ------------------------------------------
  std::vector<ListItem> items;
  int curSel = -1;
  int topIndex = 0;
  int horizontalExtent = 0;  // list boxes: the pixels they scroll sideways over; 0: none

  // ---- list views -------------------------------------------------------------
  std::vector<ListViewColumn> columns;
  std::vector<ListViewRow> rows;
  DWORD listViewExStyle = 0;

  // ---- trees --------------------------------------------------------------------
  std::vector<std::unique_ptr<TreeNode>> roots;
  TreeNode* selectedNode = nullptr;

  // ---- progress bars ------------------------------------------------------------
  int rangeLow = 0;
  int rangeHigh = 100;
  int position = 0;
  int step = 10;

  std::vector<PaintRecord> painted;  // the last paint's calls
  bool paintPending = false;         // invalidated: a WM_PAINT waits in the queue
  int paintsRunning = 0;             // CPaintDCs alive on it: it is valid until they end
  HMENU menu = nullptr;              // the menu bar that code gave it (not owned)

  HWND handle() { return reinterpret_cast<HWND>(this); }
  bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
  bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
  CWnd* Wnd() const;  // attached, else own
};

WindowModel* ModelOf(HWND hwnd);  // null for a handle that is not a live window

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

 protected:
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;
  friend class CWnd;
};

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT: as in the framework

  // The object of a window; for a handle that is no window of ours (the
  // host's frame, say) a stand-in object that lives as long as the process.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandle(void* handle) { return FromHandle(static_cast<HWND>(handle)); }
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Binds this object to an existing window (a control of a dialog).
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  // A child window, as CreateWindowEx makes it.
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id);
  BOOL DestroyWindow();

  // ---- messages ------------------------------------------------------------------
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default();  // the default processing of the message being handled
  const MSG* GetCurrentMessage() const;

  // ---- text, style, place ---------------------------------------------------------
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  int GetWindowText(char* buffer, int size) const;
  int GetWindowTextLength() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  void GetWindowRect(RECT* rect) const;  // screen coordinates
  void GetClientRect(RECT* rect) const;
  void ScreenToClient(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  void MapDialogRect(RECT* rect) const;
  int GetDlgCtrlID() const;
  void SetDlgCtrlID(int id);

  // ---- children ---------------------------------------------------------------------
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* hwnd) const;
  void SetDlgItemText(int id, const char* text);
  int GetDlgItemText(int id, CString& text) const;
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  int GetCheckedRadioButton(int firstId, int lastId) const;
  CWnd* GetParent() const;
  CWnd* GetWindow(UINT command) const;
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;

  // ---- state -------------------------------------------------------------------------
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);  // returns whether it was disabled
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL IsWindow() const { return ModelOf(m_hWnd) != nullptr; }
  CWnd* SetFocus();  // returns the window that had the focus
  static CWnd* GetFocus();
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  BOOL SetMenu(CMenu* menu);  // the caller keeps the menu alive
  CMenu* GetMenu() const;
  void DrawMenuBar() {}
  void SetFont(CFont* font, BOOL redraw = TRUE);  // the caller keeps the font alive
  CFont* GetFont() const;                         // the window's, else its dialog's
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void UpdateWindow();  // paints now, unless it is being painted already
  // Repaints the window and those of its children that meet `rect` (all of
  // them when null); each child is painted through WM_CTLCOLOR to its parent.
  BOOL RedrawWindow(const RECT* rect = nullptr, void* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  CDC* GetDC();  // a client device context of this window; give it back with ReleaseDC
  int ReleaseDC(CDC* dc);
  CWnd* SetActiveWindow();  // returns the window that was active

  // ---- timers -------------------------------------------------------------------------
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* callback);
  BOOL KillTimer(UINT_PTR id);

  // ---- message boxes -------------------------------------------------------------------
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // The model of this window (null when it has none).
  WindowModel* Model() const { return ModelOf(m_hWnd); }

  // Whether the message map (or a base class's) has a handler for the
  // command `id` (a button click or a menu item).
  BOOL HasCommandHandler(UINT id) const;

 protected:
  DECLARE_MESSAGE_MAP()
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual UINT OnGetDlgCode();

  // Default handlers the message-map macros name.
  void OnClose() { Default(); }
  void OnPaint();
  void OnDestroy() { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  void OnSize(UINT, int, int) { Default(); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
  void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

  friend class CDialog;
};

// The window handle functions the callers use directly.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
BOOL IsWindow(HWND hwnd);
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_CHILD = 5;

// Window classes that code registers (a grid control, say): CreateWindowEx
// with the class name makes the window with an object from the factory,
// which then receives the window's messages.
void AfxRegisterWindowClass(const char* className, std::function<std::unique_ptr<CWnd>()> factory);

// ---- the message queue and the timers ---------------------------------------------
// Posted messages wait here until the modal loop takes them: the windows from
// the target up to its dialog see each in PreTranslateMessage first.
bool AfxPumpMessage();         // delivers one posted message; false when none waits
void AfxPumpPostedMessages();  // until none waits
void AfxDiscardMessages(HWND hwnd);
// Timers run on the clock of the UI driver (milliseconds).
std::uint64_t AfxTimerNow();
// The next time a timer falls due; with `within`, only the timers of that
// window and its children count. False when no such timer runs.
bool AfxNextTimerDue(std::uint64_t& due, HWND within = nullptr);
void AfxPostDueTimers(std::uint64_t now);  // posts WM_TIMER for every timer due at `now`

// ---- painting ---------------------------------------------------------------------------
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
COLORREF GetSysColor(int index);

class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  COLORREF Color() const { return color_; }
  HBRUSH GetSafeHandle() const { return created_ ? reinterpret_cast<HBRUSH>(const_cast<CBrush*>(this)) : nullptr; }

 private:
  COLORREF color_ = 0;
  bool created_ = false;
};

// A logical palette: the colours of an image with a colour table.
class CPalette {
 public:
  std::vector<COLORREF> entries;
  int GetEntryCount() const { return static_cast<int>(entries.size()); }
};

// Logical units are pixels: the mapping mode is always MM_TEXT.
class CDC {
 public:
  explicit CDC(WindowModel* target = nullptr) : target_(target) {}
  virtual ~CDC() = default;
  BOOL DrawIcon(int x, int y, HICON icon);
  BOOL TextOut(int x, int y, const CString& text);
  CSize GetTextExtent(const CString& text) const;
  void FillSolidRect(const RECT* rect, COLORREF color);
  int FillRect(const RECT* rect, CBrush* brush);
  // Returns the palette selected before (null when none was).
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();  // the number of entries mapped
  void DPtoLP(RECT* rect) const {}
  // Draws `image` (its part at srcX, srcY of srcWidth x srcHeight; -1 for
  // the whole width or height) scaled into width x height at x, y.
  BOOL StretchImage(int x, int y, int width, int height, std::shared_ptr<const PixelImage> image, int srcX = 0,
                    int srcY = 0, int srcWidth = -1, int srcHeight = -1);
  WPARAM GetSafeHdc() const { return reinterpret_cast<WPARAM>(this); }
  WindowModel* Target() const { return target_; }

 protected:
  WindowModel* target_;
  CPalette* palette_ = nullptr;
};

// Painting in answer to WM_PAINT: the window's earlier drawing is gone.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

 private:
  HWND window_ = nullptr;
};

// Drawing outside WM_PAINT: it adds to what the window shows until its next paint.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
};

// What a click (or the space bar) on a button does: an automatic check box
// or radio button changes its state, then the parent hears BN_CLICKED.
void AfxPressButton(CWnd* button);
// Whether a key is held: the high bit is set while it is down.
short GetKeyState(int virtualKey);
void AfxSetKeyDown(int virtualKey, bool down);

// Dialog units to pixels with a font's base units (pixels per 4 horizontal
// and per 8 vertical units).
CRect DialogUnitsToPixels(const RECT& units, CSize base);

// Makes `model` a window of ours: gives it its handle and records it as live.
void RegisterLiveWindow(WindowModel* model);
void UnregisterLiveWindow(WindowModel* model);
// The kind's own object for a new control (a CButton for a button, ...).
std::unique_ptr<CWnd> MakeControlObject(const CString& className, ControlKind kind);
