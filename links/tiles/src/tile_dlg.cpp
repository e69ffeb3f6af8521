/*
 * Makes an empty window from a template in memory and stands between the tile engine and the
 * controls in it. Downwards, the engine names controls by id, and the host methods look up the
 * child window and act on it, doing nothing or returning a neutral value when there is none.
 * Upwards, OnCommand, PreTranslateMessage, OnClose and OnSize turn window messages into engine
 * calls, which may queue an action for the next StartDialog. Create has to succeed before tiles
 * are added, because the controls need its window as their parent and the layout needs the font
 * measured there.
 */
#include "tiles/tile_dlg.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "arx/ads.h"
#include "core/paths.h"
#include "mfc/uidriver.h"

namespace {

constexpr DWORD WS_EX_CLIENTEDGE = 0x0200;
constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
constexpr DWORD RESIZABLE_DIALOG_STYLE =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_3DLOOK;
constexpr UINT TILE_DIALOG_ICON = 129;
constexpr UINT PEN_INPUT_MESSAGE = 0x0386;
constexpr WPARAM PEN_INPUT_KEYBOARD = 23;
// Of the caption's height, what a requested row count already makes room for.
constexpr int CAPTION_ALLOWANCE = 18;
constexpr LONG BOLD_WEIGHT = 984;
constexpr BYTE FIXED_PITCH_SWISS = 0x21;
// Small sizes read best in a fixed-pitch face.
constexpr int LARGEST_FIXED_FONT = 10;

struct ControlClass {
  const char* className;
  DWORD style;
  DWORD exStyle;
};

// Maps a request to a window class and styles. Only controls that take the keyboard get
// WS_TABSTOP, and the notify styles on texts and list boxes are what makes their clicks and
// selections reach OnCommand.
ControlClass ClassOf(const TileControlRequest& request) {
  switch (request.control) {
    case TileControl::Text: {
      // An alignment other than 1 or 2 counts as left.
      const DWORD alignment = request.alignment == 1 ? SS_CENTER : request.alignment == 2 ? SS_RIGHT : SS_LEFT;
      return {"Static", SS_NOTIFY | alignment, 0};
    }
    case TileControl::Button: return {"Button", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case TileControl::Edit: return {"Edit", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case TileControl::CheckBox: return {"Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case TileControl::GroupBox: return {"Button", BS_GROUPBOX, 0};
    case TileControl::ListBox: {
      const DWORD selection = request.multipleSelection ? LBS_EXTENDEDSEL : 0;
      // Without LBS_NOINTEGRALHEIGHT the list box would trim itself to whole rows and no longer
      // fill the height the layout gave it.
      return {"ListBox", LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | selection, WS_EX_CLIENTEDGE};
    }
  }
  return {"Static", 0, 0};
}

}  // namespace

CWnd* GetTileDlgParent() { return CWnd::FromHandle(adsw_acadMainWnd()); }

// The engine base is constructed before the ITileHost base it receives, so its constructor may
// keep the reference but not call through it.
CTileDlg::CTileDlg(CWnd* parent)
    : CDialog(0, parent ? parent : GetTileDlgParent()), CTileEngine(static_cast<ITileHost&>(*this)) {
  // A missing icon isn't an error here, but Create then takes the sizing frame away.
  icon_ = AfxLoadIcon(TILE_DIALOG_ICON);
}

CTileDlg::~CTileDlg() {
  running = false;
  // The window goes while this object is still whole: its handlers can still run, and dialogFont_,
  // which the window may be using, is destroyed only afterwards.
  DestroyModeless();
}

BOOL CTileDlg::Create(int requestedColumns, int requestedRows, int fontSize, bool bold, bool resizable,
                      bool minimizeBox, bool systemMenu) {
  SetRequestedSize(requestedColumns, requestedRows);
  DWORD style = resizable ? RESIZABLE_DIALOG_STYLE : DIALOG_STYLE;
  if (minimizeBox) style |= WS_MINIMIZEBOX;
  if (!systemMenu) style &= ~WS_SYSMENU;
  if (!icon_) style &= ~WS_THICKFRAME;  // without the icon no dialog is resizable
  // Starts from a fresh template, so nothing of an earlier call remains in it.
  dialogTemplate_ = DialogTemplate();
  dialogTemplate_.style = style;
  // A provisional size; the MoveWindow at the end sets the one asked for.
  dialogTemplate_.rect = CRect(0, 0, 100, 100);
  if (!CreateIndirect(dialogTemplate_, m_pParentWnd)) return FALSE;

  ownFont = fontSize != 0;
  if (ownFont) {
    const bool fixed = fontSize <= LARGEST_FIXED_FONT;
    // A positive height means the font's cell height in logical units, not a point size. Bold is
    // dropped for the fixed-pitch face, so size 10 with `bold` stays normal and size 12 becomes
    // heavy.
    dialogFont_.CreateFont(fontSize, 0, 0, 0, bold && !fixed ? BOLD_WEIGHT : FW_NORMAL, 0, 0, 0,
                           static_cast<BYTE>(GetAnsiCharset()), 0, 0, 0, FIXED_PITCH_SWISS,
                           fixed ? "Lucida Console" : "Arial");
    SetFont(&dialogFont_, FALSE);
  }
  // Has to follow SetFont, because MeasureInFont reads the font the dialog has at that moment, and
  // the minimum sizes below are multiples of the result.
  GetAverageCharSize();
  if (icon_) {
    // TRUE sets the large icon and FALSE the small one in the caption.
    SetIcon(icon_, TRUE);
    SetIcon(icon_, FALSE);
  }
  CRect window;
  GetWindowRect(&window);
  CRect client;
  GetClientRect(&client);
  // Everything of the window's height outside the client area, so borders count as well as the
  // caption.
  const int captionHeight = window.Height() - client.Height();
  minWidth = requestedColumns * avgCharWidth;
  // With 10 rows, a character height of 13 and 26 for the caption this is 130 + 26 - 18 = 138.
  minHeight = requestedRows * charHeight + captionHeight - CAPTION_ALLOWANCE;
  // With 0 rows the sum falls below the caption's own height (26 - 18 = 8), so the caption height
  // is the floor.
  MoveWindow(window.left, window.top, minWidth, std::max(minHeight, captionHeight), FALSE);
  return TRUE;
}

void CTileDlg::ShowTiles(bool) { ShowAndSize(true); }

void CTileDlg::RunModalLoop() {
  // A StartDialog made from within a turn, as OnClose does, gets no second message loop and goes
  // straight on to the pending action. Once the window is gone there is nothing to pump either.
  if (turnRunning_ || !GetSafeHwnd()) return;
  turnRunning_ = true;
  AfxGetUiDriver().RunModelessTurn(*this);
  turnRunning_ = false;
}

// ---- messages -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTileDlg, CDialog)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_SIZE, &CTileDlg::OnSize)
END_MESSAGE_MAP()

BOOL CTileDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Notifications are routed by id range, not by control kind, so the codes below have to mean the
  // same for each kind of tile that sends them.
  if (id >= FIRST_TILE_CONTROL_ID && id <= LAST_TILE_CONTROL_ID) {
    switch (HIWORD(wParam)) {
      case LBN_SELCHANGE:  // also a drop-down list's selection and a text's double click
      case EN_CHANGE: OnTileChange(id); return TRUE;
      case LBN_DBLCLK: OnTileDoubleClick(id); return TRUE;
      case EN_KILLFOCUS: OnEditKillFocus(id); return TRUE;
      default: break;
    }
  }
  // The base class comes first, so the message map and the OK and Cancel commands are served
  // before the engine sees what is left, mainly clicks.
  if (CDialog::OnCommand(wParam, lParam)) return TRUE;
  // The word goes over unsplit: a click on control 2022 has notification code 0 and arrives as
  // 2022, while any other code in the high half makes the number differ from every control id.
  return OnTileCommand(static_cast<std::uint32_t>(wParam), lParam) ? TRUE : FALSE;
}

BOOL CTileDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    const WindowModel* target = ModelOf(msg->hwnd);
    // The id counts only when the key is meant for a direct child of this dialog. The dialog
    // itself, or a window nested inside a control, gives 0.
    const int windowId = target && target->parent == Model() ? target->id : 0;
    // The engine sees the key before the base class does, and TRUE stops the message there, so a
    // key it uses is not handled twice. A negative key state means that Shift is down.
    if (HandleKey(windowId, msg->message, static_cast<unsigned>(msg->wParam), GetKeyState(VK_SHIFT) < 0)) return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// The close box: the cancel action when there is one, which may keep the
// dialog open; otherwise the dialog ends and its window goes.
void CTileDlg::OnClose() {
  // The action is only queued here; StartDialog runs it, and whether it cleared `running` decides
  // if the window stays. A dialog that isn't running has no client loop to serve and closes at
  // once.
  if (running && QueueCancelAction()) {
    StartDialog();
    if (running) return;
  }
  // Clearing `running` ends the client's loop. Only the window is destroyed; the object stays
  // until its owner deletes it.
  EndModalLoop();
  DestroyModeless();
}

LRESULT CTileDlg::OnSize(WPARAM type, LPARAM size) {
  Default();
  // A minimized window reports an empty client area, and passing that on would shift and shrink
  // the tiles by the whole former size. The low word is the width, the high word the height.
  if (type != SIZE_MINIMIZED) ResizeTiles(LOWORD(static_cast<WPARAM>(size)), HIWORD(static_cast<WPARAM>(size)));
  return 0;
}

// ---- the host of the tiles ------------------------------------------------------------------------------

CWnd* CTileDlg::Control(int id) const { return id ? GetDlgItem(id) : nullptr; }

bool CTileDlg::CreateControl(const TileControlRequest& request) {
  const ControlClass control = ClassOf(request);
  const TileRect& r = request.rect;
  // The child gets no WS_VISIBLE and so stays hidden until it is shown, for instance by
  // ShowControl. For a child window the menu argument carries the control id, by which GetDlgItem
  // finds it later.
  return ::CreateWindowEx(control.exStyle, control.className, request.text.c_str(), WS_CHILD | control.style, r.left,
                          r.top, r.Width(), r.Height(), m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(request.id)), nullptr,
                          nullptr) != nullptr;
}

// An edit hears its new text as a change, as the window system tells it.
void CTileDlg::SetText(int id, const std::string& text) {
  CWnd* control = Control(id);
  if (!control) return;
  CString old;
  control->GetWindowText(old);
  // Setting the text it already has notifies nobody, so a change handler that writes the same
  // value back doesn't start itself again.
  if (old == text.c_str()) return;
  control->SetWindowText(text.c_str());
  if (control->Model()->kind == ControlKind::Edit) {
    // Sent, not posted: OnCommand and the engine's OnTileChange have run before SetText returns.
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), EN_CHANGE),
                reinterpret_cast<LPARAM>(control->m_hWnd));
  }
}

std::string CTileDlg::GetText(int id) const {
  CString text;
  if (CWnd* control = Control(id)) control->GetWindowText(text);
  return text.str();
}

void CTileDlg::SetCheck(int id, bool checked) {
  // The cast gives null for a missing control as well as for one that is no button, so both are
  // passed over.
  if (auto* button = dynamic_cast<CButton*>(Control(id))) button->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

bool CTileDlg::IsChecked(int id) const {
  auto* button = dynamic_cast<CButton*>(Control(id));
  return button && button->GetCheck() == BST_CHECKED;
}

void CTileDlg::ClearList(int id) {
  CWnd* control = Control(id);
  if (auto* list = dynamic_cast<CListBox*>(control)) list->ResetContent();
  if (auto* combo = dynamic_cast<CComboBox*>(control)) combo->ResetContent();
}

void CTileDlg::AddListItem(int id, const std::string& text) {
  CWnd* control = Control(id);
  // ClassOf asks for no sorting, so list box items keep the order in which they were added and an
  // index counts in that order.
  if (auto* list = dynamic_cast<CListBox*>(control)) list->AddString(text.c_str());
  if (auto* combo = dynamic_cast<CComboBox*>(control)) combo->AddString(text.c_str());
}

bool CTileDlg::SelectListItem(int id, int index) {
  CWnd* control = Control(id);
  if (auto* list = dynamic_cast<CListBox*>(control)) return list->SetCurSel(index) != LB_ERR;
  if (auto* combo = dynamic_cast<CComboBox*>(control)) return combo->SetCurSel(index) != CB_ERR;
  return false;
}

void CTileDlg::SetListItemSelected(int id, int index, bool selected) {
  // Only list boxes can have several items selected, so a drop-down list is passed over.
  if (auto* list = dynamic_cast<CListBox*>(Control(id))) list->SetSel(index, selected ? TRUE : FALSE);
}

int CTileDlg::GetListSelection(int id) const {
  CWnd* control = Control(id);
  if (auto* list = dynamic_cast<CListBox*>(control)) return list->GetCurSel();
  if (auto* combo = dynamic_cast<CComboBox*>(control)) return combo->GetCurSel();
  // The same value the window system uses for "no selection", so callers need not tell a missing
  // control from an unselected list.
  return -1;
}

void CTileDlg::EnableControl(int id, bool enable) {
  if (CWnd* control = Control(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

bool CTileDlg::IsControlEnabled(int id) const {
  CWnd* control = Control(id);
  return control && control->IsWindowEnabled();
}

void CTileDlg::FocusControl(int id) {
  CWnd* control = Control(id);
  if (control && control->IsWindowEnabled()) control->SetFocus();
}

int CTileDlg::FocusedControl() const {
  CWnd* focus = CWnd::GetFocus();
  WindowModel* model = focus ? focus->Model() : nullptr;
  // Focus on the dialog itself, in another window or nowhere gives 0, which no tile uses as its
  // control id.
  return model && model->parent == Model() ? model->id : 0;
}

void CTileDlg::SelectAllText(int id) {
  if (auto* edit = dynamic_cast<CEdit*>(Control(id))) edit->SetSel(0, -1);
}

TileRect CTileDlg::GetControlRect(int id) const {
  CWnd* control = Control(id);
  if (!control) return TileRect();
  // These are coordinates within the dialog, the same ones MoveControl takes, so a rectangle read
  // here can be changed and handed back.
  const CRect& rect = control->Model()->rect;
  return TileRect{rect.left, rect.top, rect.right, rect.bottom};
}

void CTileDlg::MoveControl(int id, const TileRect& rect, bool repaint) {
  // The engine thinks in edges, the window system in origin and size: edges 10, 20, 110, 45 become
  // a 100 by 25 window at 10, 20.
  if (CWnd* control = Control(id)) control->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CTileDlg::ShowControl(int id, bool show) {
  if (CWnd* control = Control(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CTileDlg::UseDialogFont(int id) {
  // Depends on `ownFont`, which Create sets, so it is called after Create. A new control doesn't
  // inherit the dialog's font by itself.
  if (CWnd* control = Control(id)) control->SetFont(ownFont ? &dialogFont_ : GetFont(), FALSE);
}

void CTileDlg::RepaintControl(int id) {
  if (CWnd* control = Control(id)) control->Invalidate();
}

void CTileDlg::SendPenInput(int id) {
  if (CWnd* control = Control(id)) control->SendMessage(PEN_INPUT_MESSAGE, PEN_INPUT_KEYBOARD, 0);
}

bool CTileDlg::IsDialogVisible() const { return IsWindowVisible() != FALSE; }

void CTileDlg::ShowDialog(bool show) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

void CTileDlg::RepaintDialog() { Invalidate(); }

void CTileDlg::SizeDialogClient(int width, int height) {
  CRect window;
  GetWindowRect(&window);
  CRect client;
  GetClientRect(&client);
  // The frame's share is the window size less the client size: a 206 by 232 window around a 200 by
  // 200 client asked for 300 by 150 becomes 306 by 182.
  MoveWindow(window.left, window.top, width + window.Width() - client.Width(),
             height + window.Height() - client.Height(), FALSE);
}

// Over the owner when it is a window of ours; the host's frame is not.
void CTileDlg::CenterDialog() {
  const WindowModel* owner = m_pParentWnd ? m_pParentWnd->Model() : nullptr;
  // Without a known top-level owner the window stays where it is.
  if (!owner || owner->parent) return;
  CRect window;
  GetWindowRect(&window);
  const CRect& area = owner->rect;
  // Half the spare room goes on each side: a 300 wide window over an owner 800 wide at 100 starts
  // at 100 + 250 = 350. A window larger than its owner sticks out evenly.
  MoveWindow(area.left + (area.Width() - window.Width()) / 2, area.top + (area.Height() - window.Height()) / 2,
             window.Width(), window.Height(), FALSE);
}

CSize CTileDlg::MeasureInFont(const std::string& text) const {
  const CFont* font = GetFont();
  LOGFONT description;
  // With no font to describe, the size is zero, and so are the layout units computed from it.
  if (!font || !font->GetLogFont(&description)) return CSize(0, 0);
  return AfxGetUiDriver().FontTextExtent(description, text.c_str());
}

// One letter is enough, because the height of a line of text belongs to the font and not to the
// letters.
int CTileDlg::FontHeight() const { return static_cast<int>(MeasureInFont("X").cy); }

int CTileDlg::TextWidth(const std::string& text) const { return static_cast<int>(MeasureInFont(text).cx); }

void CTileDlg::Alert(const std::string& text) { acedAlert(text.c_str()); }

// The text is passed as an argument and not as the format, so a percent sign in it is printed as
// it stands.
void CTileDlg::PrintLine(const std::string& text) { acutPrintf("\n%s", text.c_str()); }

// Blocks the calling thread; when that is the dialog's own, no messages are handled in the
// meantime.
void CTileDlg::Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
