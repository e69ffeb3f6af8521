/*
 * Keeps a tree of window models in memory and gives CWnd objects and Win32-style functions their
 * behaviour on top of it. A handle is the address of a model, and ModelOf accepts it only while
 * the model is registered as live. Sent messages run at once through WindowProc, the message maps
 * and then DefWindowProc. Posted messages and due timers wait in one queue until AfxPumpMessage
 * takes them out. Focus, timers, pressed keys and the queue are shared by all windows, so
 * UnregisterLiveWindow has to clear a window from the first, second and last of these before its
 * model is freed.
 */
#include "mfc/wnd.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "mfc/controls.h"
#include "mfc/dialog.h"
#include "mfc/menu.h"
#include "mfc/uidriver.h"
#include "mfc/winapp.h"
#include "window_frame.h"
#include "window_tree.h"

namespace {

// An edit's case rule applies to the text the program sets as well as to the
// text typed, so an upper-case box never holds lower case.
CString TextAsEditShowsIt(const WindowModel& model, const char* text) {
  // A null text counts as empty text.
  CString shown = text ? text : "";
  if (model.kind != ControlKind::Edit) return shown;
  // Lower case is applied second, so it wins if both style bits are set.
  if (model.style & ES_UPPERCASE) shown.MakeUpper();
  if (model.style & ES_LOWERCASE) shown.MakeLower();
  return shown;
}

using window_frame::CAPTION_HEIGHT;
using window_frame::FRAME_WIDTH;
using window_tree::TopLevelOf;

// Like the other shared tables here, the set is a local static built on first use, so code that
// runs during static initialisation elsewhere can already use it.
std::unordered_set<WindowModel*>& LiveWindows() {
  static std::unordered_set<WindowModel*> windows;
  return windows;
}

// Stand-in objects for handles that are not windows of ours.
std::map<HWND, std::unique_ptr<CWnd>>& ForeignWindows() {
  static std::map<HWND, std::unique_ptr<CWnd>> windows;
  return windows;
}

// Factories by lower-cased class name; MakeControlObject consults them only for controls of the
// Custom kind.
std::map<CString, std::function<std::unique_ptr<CWnd>()>>& WindowClasses() {
  static std::map<CString, std::function<std::unique_ptr<CWnd>()>> classes;
  return classes;
}

// Registration and lookup both go through this key, which makes class names case-insensitive:
// "MyGrid" and "MYGRID" find the same factory.
CString ClassKey(const char* className) {
  CString key(className);
  key.MakeLower();
  return key;
}

// This can briefly differ from what a window has been told, because SetFocus stores the new handle
// before it sends the focus messages.
HWND& FocusWindow() {
  static HWND focus = nullptr;
  return focus;
}

// Oldest message first. PostMessage and AfxPostDueTimers append, and AfxPumpMessage takes from the
// front.
std::deque<MSG>& PostedMessages() {
  static std::deque<MSG> messages;
  return messages;
}

// One running timer. The pair of hwnd and id is unique, because SetTimer removes an equal pair
// before it adds one.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT period;
  // An absolute time on the AfxTimerNow clock, not a remaining delay.
  std::uint64_t due;
};

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}

std::unordered_set<int>& KeysDown() {
  static std::unordered_set<int> keys;
  return keys;
}

// The messages being handled, innermost last, for Default().
std::vector<MSG>& CurrentMessages() {
  static std::vector<MSG> messages;
  return messages;
}

bool IsTopLevel(const WindowModel* model) { return model->parent == nullptr; }

// Screen position of a window's client area, found by adding offsets up the parent chain. A
// captioned top-level window at (100, 50) has its client origin at (103, 72), so a child placed at
// (10, 20) in it starts at (113, 92).
POINT ClientOrigin(const WindowModel* model) {
  if (IsTopLevel(model)) {
    // WS_CAPTION is made of two bits, so the whole mask is compared; a window with only a border
    // must not count as captioned.
    int top = (model->style & WS_CAPTION) == WS_CAPTION ? CAPTION_HEIGHT : FRAME_WIDTH;
    return POINT{model->rect.left + FRAME_WIDTH, model->rect.top + top};
  }
  POINT parent = ClientOrigin(model->parent);
  return POINT{parent.x + model->rect.left, parent.y + model->rect.top};
}

// Tells the parent that a control gained or lost the focus. Edits, list boxes and combo boxes
// report through WM_COMMAND, list and tree views through WM_NOTIFY, and other kinds report
// nothing.
void SendFocusNotification(WindowModel* model, bool gained) {
  UINT code = 0;
  switch (model->kind) {
    case ControlKind::Edit: code = gained ? EN_SETFOCUS : EN_KILLFOCUS; break;
    case ControlKind::ListBox: code = gained ? LBN_SETFOCUS : LBN_KILLFOCUS; break;
    case ControlKind::ComboBox: code = gained ? CBN_SETFOCUS : CBN_KILLFOCUS; break;
    case ControlKind::ListView:
    case ControlKind::TreeView: {
      if (!model->parent) return;
      // The header can live on the stack because SendMessage returns only after the parent has
      // handled it.
      NMHDR header{model->handle(), static_cast<UINT_PTR>(model->id), gained ? NM_SETFOCUS : NM_KILLFOCUS};
      SendMessage(model->parent->handle(), WM_NOTIFY, static_cast<WPARAM>(model->id),
                  reinterpret_cast<LPARAM>(&header));
      return;
    }
    default: return;
  }
  if (model->parent) {
    SendMessage(model->parent->handle(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(model->id), code),
                reinterpret_cast<LPARAM>(model->handle()));
  }
}

}  // namespace

// Accepts null and then returns null, which MapDialogRect relies on.
const WindowModel* window_tree::TopLevelOf(const WindowModel* model) {
  while (model && model->parent) model = model->parent;
  return model;
}

// ---- live windows -------------------------------------------------------------------------

CWnd* WindowModel::Wnd() const { return attached ? attached : ownWnd.get(); }

// The handle is only compared as an address before the lookup succeeds, never dereferenced, so a
// handle to a destroyed window gives null instead of a read of freed memory.
WindowModel* ModelOf(HWND hwnd) {
  auto* model = reinterpret_cast<WindowModel*>(hwnd);
  return model && LiveWindows().count(model) ? model : nullptr;
}

// Makes the handle valid for ModelOf. Only the model's own object gets its handle here; an
// attached object must have it set by the caller, as CreateEx does. Children are not visited.
void RegisterLiveWindow(WindowModel* model) {
  LiveWindows().insert(model);
  if (model->ownWnd) model->ownWnd->m_hWnd = model->handle();
}

// Withdraws a window and its whole subtree, children first, but frees no model. The C++ objects
// outlive this with a null handle, so later calls on them find no window.
void UnregisterLiveWindow(WindowModel* model) {
  for (auto& child : model->children) UnregisterLiveWindow(child.get());
  HWND hwnd = model->handle();
  if (FocusWindow() == hwnd) FocusWindow() = nullptr;
  auto& timers = Timers();
  timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
  // Without this, messages already queued would stay behind for a window that no longer exists.
  AfxDiscardMessages(hwnd);
  if (model->attached) model->attached->m_hWnd = nullptr;
  model->attached = nullptr;
  if (model->ownWnd) model->ownWnd->m_hWnd = nullptr;
  LiveWindows().erase(model);
}

// Picks the C++ type that stands for a control, so that dynamic_cast on the result of GetDlgItem
// works. Built-in kinds win over registered classes.
std::unique_ptr<CWnd> MakeControlObject(const CString& className, ControlKind kind) {
  switch (kind) {
    case ControlKind::Button: return std::make_unique<CButton>();
    case ControlKind::Edit: return std::make_unique<CEdit>();
    case ControlKind::Static: return std::make_unique<CStatic>();
    case ControlKind::ListBox: return std::make_unique<CListBox>();
    case ControlKind::ComboBox: return std::make_unique<CComboBox>();
    case ControlKind::ListView: return std::make_unique<CListCtrl>();
    case ControlKind::TreeView: return std::make_unique<CTreeCtrl>();
    case ControlKind::Progress: return std::make_unique<CProgressCtrl>();
    case ControlKind::ScrollBar: return std::make_unique<CWnd>();
    case ControlKind::Custom: break;
  }
  auto found = WindowClasses().find(ClassKey(className));
  // A custom class that nobody registered still gets a plain CWnd, so the control has an object
  // that can receive messages.
  return found != WindowClasses().end() ? found->second() : std::make_unique<CWnd>();
}

// Registering the same name again, in any letter case, replaces the earlier factory. Controls that
// already exist keep their objects.
void AfxRegisterWindowClass(const char* className, std::function<std::unique_ptr<CWnd>()> factory) {
  WindowClasses()[ClassKey(className)] = std::move(factory);
}

// ---- CCmdTarget and CWnd basics ---------------------------------------------------------

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // The root of every map chain: its null base is what ends the loops in OnWndMsg, OnCommand and
  // OnNotify.
  static const MessageMap map{nullptr, {}};
  return &map;
}
const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // Only the object currently attached clears the link. The window itself lives on, and Wnd()
  // falls back to the model's own object if it has one.
  if (WindowModel* model = Model(); model && model->attached == this) model->attached = nullptr;
}

// Returns only objects of live windows and creates nothing, unlike FromHandle.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  WindowModel* model = ModelOf(hwnd);
  return model ? model->Wnd() : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  auto& foreign = ForeignWindows()[hwnd];
  if (!foreign) {
    foreign = std::make_unique<CWnd>();
    foreign->m_hWnd = hwnd;
  }
  return foreign.get();
}

// Puts this object in front of the model's own one, so Wnd() returns it and messages reach its
// message map first. It fails if this object already has a window or the handle is not live.
BOOL CWnd::Attach(HWND hwnd) {
  WindowModel* model = ModelOf(hwnd);
  if (!model || m_hWnd) return FALSE;
  model->attached = this;
  m_hWnd = hwnd;
  return TRUE;
}

// Leaves the window in place and returns its handle, or null if there was none. Messages then go
// to the model's own object again, if it has one.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (WindowModel* model = Model(); model && model->attached == this) model->attached = nullptr;
  m_hWnd = nullptr;
  return hwnd;
}

// The item must already exist as a direct child of the parent; otherwise the result is FALSE and
// this object stays unattached.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
  return item ? Attach(item->m_hWnd) : FALSE;
}

// Creates a child window represented by this object, so no control object is made for the model. A
// live parent is required, and this object must not have a window yet.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id) {
  WindowModel* parentModel = parent ? parent->Model() : nullptr;
  if (!parentModel || m_hWnd) return FALSE;
  auto model = std::make_unique<WindowModel>();
  model->id = static_cast<int>(id);
  model->className = className;
  model->kind = ControlKindOfClass(model->className);
  model->text = windowName ? windowName : "";
  model->style = style;
  model->exStyle = exStyle;
  model->rect = CRect(rect);
  model->parent = parentModel;
  model->attached = this;
  // The raw pointer is taken first because the parent's child list becomes the owner on the next
  // line and leaves the unique_ptr empty.
  WindowModel* raw = model.get();
  parentModel->children.push_back(std::move(model));
  RegisterLiveWindow(raw);
  // The handle must be set before WM_CREATE is sent, since SendMessage finds its target through
  // m_hWnd.
  m_hWnd = raw->handle();
  SendMessage(WM_CREATE);
  return TRUE;
}

// The counterpart of CreateEx for callers without a CWnd: the model gets its own control object of
// a fitting type. The last two parameters are ignored.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE, void*) {
  WindowModel* parentModel = ModelOf(parent);
  if (!parentModel || !className) return nullptr;
  auto model = std::make_unique<WindowModel>();
  // Windows made here are always children, so the menu argument carries the control id.
  model->id = static_cast<int>(reinterpret_cast<std::uintptr_t>(menuOrId));
  model->className = className;
  model->kind = ControlKindOfClass(model->className);
  model->text = windowName ? windowName : "";
  model->style = style;
  model->exStyle = exStyle;
  // The rect stores edges, not sizes: x 10 with width 50 gives left 10 and right 60.
  model->rect = CRect(x, y, x + width, y + height);
  model->parent = parentModel;
  model->ownWnd = MakeControlObject(model->className, model->kind);
  WindowModel* raw = model.get();
  parentModel->children.push_back(std::move(model));
  RegisterLiveWindow(raw);
  SendMessage(raw->handle(), WM_CREATE);
  return raw->handle();
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

BOOL DestroyWindow(HWND hwnd) {
  WindowModel* model = ModelOf(hwnd);
  if (!model || !model->parent) return FALSE;  // dialogs end through EndDialog
  // WM_DESTROY goes out while the handle, the children and the object are still in place, so a
  // handler can still read them.
  SendMessage(hwnd, WM_DESTROY);
  WindowModel* parent = model->parent;
  // This must come before the erase below, which frees the model and with it the whole subtree
  // that is walked here.
  UnregisterLiveWindow(model);
  auto& siblings = parent->children;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [model](const std::unique_ptr<WindowModel>& m) { return m.get() == model; }),
                 siblings.end());
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return ModelOf(hwnd) != nullptr; }

// ---- messages --------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Goes to whichever object stands for the window now, the attached one first. A dead handle, or
  // a window without an object, yields 0.
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
}

// Only queues the message, and only for a live window; it is handled when the queue is pumped.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!ModelOf(hwnd)) return FALSE;
  PostedMessages().push_back(MSG{hwnd, message, wParam, lParam});
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Goes through the handle and not straight to this object's WindowProc, so that the object
  // currently standing for the window gets the message.
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Runs one message: the maps first, then the default handling if no entry took it. The message is
// kept on a stack meanwhile, because a handler may send others before it returns.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CurrentMessages().push_back(MSG{m_hWnd, message, wParam, lParam});
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  CurrentMessages().pop_back();
  return result;
}

// The pointer leads into the message stack, so use it at once: sending another message or
// returning from the handler can make it invalid.
const MSG* CWnd::GetCurrentMessage() const { return CurrentMessages().empty() ? nullptr : &CurrentMessages().back(); }

// Runs the default handling with the parameters the message arrived with, whatever the handler has
// done to its own copies.
LRESULT CWnd::Default() {
  const MSG* current = GetCurrentMessage();
  return current ? DefWindowProc(current->message, current->wParam, current->lParam) : 0;
}

// Searches from the most derived map to its bases and stops at the first match, so a derived
// class's entry hides the base's for the same message. Commands and notifications take their own
// paths because they are also matched by id and code.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A handled command leaves the result at the 0 that WindowProc set.
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const auto& entry : map->entries) {
      if (entry.match == MessageMapEntry::Match::Message && entry.message == message) {
        entry.call(*this, wParam, lParam, *result);
        return TRUE;
      }
    }
  }
  return FALSE;
}

// The low word holds the id and the high word the notification code. Both must fit an entry, whose
// ids form an inclusive range: an entry for 100 to 110 takes id 105 when the code is equal too.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const auto& entry : map->entries) {
      if (entry.match == MessageMapEntry::Match::Command && entry.code == code && id >= entry.firstId &&
          id <= entry.lastId) {
        LRESULT ignored = 0;
        entry.call(*this, wParam, lParam, ignored);
        return TRUE;
      }
    }
  }
  return FALSE;
}

// The parameter must point to a structure that begins with an NMHDR; the handler receives the same
// pointer and can read the rest. Unlike commands, an entry matches a single id.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return FALSE;
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const auto& entry : map->entries) {
      if (entry.match == MessageMapEntry::Match::Notify && entry.code == header->code &&
          static_cast<int>(header->idFrom) == entry.firstId) {
        entry.call(*this, 0, lParam, *result);
        return TRUE;
      }
    }
  }
  return FALSE;
}

UINT CWnd::OnGetDlgCode() {
  WindowModel* model = Model();
  if (!model) return 0;
  switch (model->kind) {
    case ControlKind::Edit:
      // All keys are claimed only when both style bits are set, so a multiline edit without
      // ES_WANTRETURN does not claim them.
      return DLGC_WANTCHARS | DLGC_WANTARROWS |
             ((model->style & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::ListView:
    case ControlKind::TreeView: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return 0;
  }
}

// The last stop for messages no map entry took. Focus changes become notifications to the parent
// here, so a handler for WM_SETFOCUS must call Default() if the parent is still to hear of it.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WindowModel* model = Model();
  switch (message) {
    case WM_GETDLGCODE: return static_cast<LRESULT>(OnGetDlgCode());
    case WM_SETFOCUS:
      if (model) SendFocusNotification(model, true);
      return 0;
    case WM_KILLFOCUS:
      if (model) SendFocusNotification(model, false);
      return 0;
    case WM_SETTEXT:
      if (model) model->text = TextAsEditShowsIt(*model, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_PAINT: {
      // A control paints with the colours and drawing its parent gives it.
      CPaintDC dc(this);
      if (model && model->parent) {
        ::SendMessage(model->parent->handle(), WM_CTLCOLOR, dc.GetSafeHdc(), reinterpret_cast<LPARAM>(model->Wnd()));
      }
      return 0;
    }
    default: return 0;
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Takes one message from the queue. True means a message was removed, even if it was then dropped;
// false means the queue was empty.
bool AfxPumpMessage() {
  auto& queue = PostedMessages();
  if (queue.empty()) return false;
  // The message is copied and removed before anything runs, so handlers can post more messages or
  // pump the queue themselves.
  MSG msg = queue.front();
  queue.pop_front();
  WindowModel* model = ModelOf(msg.hwnd);
  if (!model) return true;
  const WindowModel* top = TopLevelOf(model);
  // Once a dialog's modal state has ended, messages still queued for it or its controls are
  // dropped without being handled.
  if (auto* dialog = dynamic_cast<CDialog*>(top->Wnd()); dialog && dialog->IsModalEnded()) return true;
  // The target looks at the message first, then each parent up to the top-level window; one that
  // returns TRUE consumes it. All get the same message by pointer, so a change one makes is seen
  // by the next and by the final dispatch.
  for (WindowModel* at = model; at; at = at->parent) {
    CWnd* wnd = at->Wnd();
    if (wnd && wnd->PreTranslateMessage(&msg)) return true;
    if (!ModelOf(msg.hwnd)) return true;  // the window went while the message was looked at
  }
  SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  return true;
}

// Also handles messages that are posted while it runs, so it returns only when the queue is empty.
void AfxPumpPostedMessages() {
  while (AfxPumpMessage()) {
  }
}

void AfxDiscardMessages(HWND hwnd) {
  auto& queue = PostedMessages();
  queue.erase(std::remove_if(queue.begin(), queue.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), queue.end());
}

// ---- timers ---------------------------------------------------------------------------------

std::uint64_t AfxTimerNow() { return AfxGetUiDriver().Now(); }

// Starts a timer, replacing one with the same id on this window. The callback argument is ignored:
// a timer always reports through WM_TIMER.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
  if (!Model()) return 0;
  KillTimer(id);
  Timers().push_back(Timer{m_hWnd, id, elapse, AfxTimerNow() + elapse});
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  auto& timers = Timers();
  auto gone = std::remove_if(timers.begin(), timers.end(),
                             [this, id](const Timer& t) { return t.hwnd == m_hWnd && t.id == id; });
  // This has to be read before the erase, which invalidates the iterator.
  BOOL found = gone != timers.end();
  timers.erase(gone, timers.end());
  return found;
}

// Finds the earliest due time among the timers of the given window and its descendants. With no
// live window given, the timers of all live windows count. The output is written only when the
// result is true.
bool AfxNextTimerDue(std::uint64_t& due, HWND within) {
  const WindowModel* scope = ModelOf(within);
  auto counts = [scope](const Timer& timer) {
    for (const WindowModel* at = ModelOf(timer.hwnd); at; at = at->parent) {
      if (!scope || at == scope) return true;
    }
    return false;
  };
  bool found = false;
  for (const Timer& timer : Timers()) {
    // Testing found first keeps the caller's initial value out of the comparison. Due times 500,
    // 300 and 400 give 300.
    if (!counts(timer) || (found && timer.due >= due)) continue;
    due = timer.due;
    found = true;
  }
  return found;
}

// Queues WM_TIMER for each timer whose time has come; it does not run the handlers itself.
void AfxPostDueTimers(std::uint64_t now) {
  for (auto& timer : Timers()) {
    if (timer.due > now) continue;
    // The next time counts from now, so missed periods collapse into one message: period 100, due
    // at 1000 and called at 1350 gives one message and a next due time of 1450. The minimum of 1
    // moves a zero-period timer past the current time.
    timer.due = now + std::max<UINT>(timer.period, 1);
    // A timer never has a second WM_TIMER waiting, so a slow handler does not make the queue grow.
    const auto& queue = PostedMessages();
    bool waiting = std::any_of(queue.begin(), queue.end(), [&timer](const MSG& m) {
      return m.hwnd == timer.hwnd && m.message == WM_TIMER && m.wParam == timer.id;
    });
    if (!waiting) PostedMessages().push_back(MSG{timer.hwnd, WM_TIMER, timer.id, 0});
  }
}

// ---- text, style, place --------------------------------------------------------------------

void CWnd::SetWindowText(const char* text) {
  // Changes the stored text directly without sending WM_SETTEXT, so map entries for that message
  // do not run.
  if (WindowModel* model = Model()) model->text = TextAsEditShowsIt(*model, text);
}

void CWnd::GetWindowText(CString& text) const {
  WindowModel* model = Model();
  text = model ? model->text : CString();
}

// The size includes the terminator. "Hello" into a buffer of 4 stores "Hel" and returns 3.
int CWnd::GetWindowText(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  CString text;
  GetWindowText(text);
  int length = std::min(text.GetLength(), size - 1);
  std::copy_n(text.GetString(), length, buffer);
  buffer[length] = '\0';
  return length;
}

int CWnd::GetWindowTextLength() const {
  WindowModel* model = Model();
  return model ? model->text.GetLength() : 0;
}

DWORD CWnd::GetStyle() const {
  WindowModel* model = Model();
  return model ? model->style : 0;
}

DWORD CWnd::GetExStyle() const {
  WindowModel* model = Model();
  return model ? model->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  // Removal comes first, so a bit named in both masks ends up set.
  model->style = (model->style & ~remove) | add;
  return TRUE;
}

LONG GetWindowLong(HWND hwnd, int index) {
  WindowModel* model = ModelOf(hwnd);
  if (!model) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(model->style);
  if (index == GWL_EXSTYLE) return static_cast<LONG>(model->exStyle);
  return 0;
}

// Only the two style indexes are supported. A result of 0 can mean either failure or a previous
// value of 0.
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  WindowModel* model = ModelOf(hwnd);
  if (!model) return 0;
  DWORD* target = index == GWL_STYLE ? &model->style : index == GWL_EXSTYLE ? &model->exStyle : nullptr;
  if (!target) return 0;
  LONG previous = static_cast<LONG>(*target);
  *target = static_cast<DWORD>(value);
  return previous;
}

void CWnd::GetWindowRect(RECT* rect) const {
  WindowModel* model = Model();
  if (!rect || !model) return;
  // Top-level rects are already in screen coordinates, while child rects are relative to the
  // parent's client area and need shifting.
  if (IsTopLevel(model)) {
    *rect = model->rect;
    return;
  }
  POINT origin = ClientOrigin(model->parent);
  CRect r = model->rect;
  r.OffsetRect(origin.x, origin.y);
  *rect = r;
}

// The result always starts at (0, 0). A captioned top-level window with rect (100, 50, 300, 150)
// has its client origin at (103, 72), which leaves 194 by 75. Children have no frame here, so
// their client area is the whole window.
void CWnd::GetClientRect(RECT* rect) const {
  WindowModel* model = Model();
  if (!rect || !model) return;
  CRect window;
  GetWindowRect(&window);
  POINT origin = ClientOrigin(model);
  int width = IsTopLevel(model) ? window.right - FRAME_WIDTH - origin.x : window.Width();
  int height = IsTopLevel(model) ? window.bottom - FRAME_WIDTH - origin.y : window.Height();
  *rect = CRect(0, 0, width, height);
}

void CWnd::ScreenToClient(POINT* point) const {
  WindowModel* model = Model();
  if (!point || !model) return;
  POINT origin = ClientOrigin(model);
  point->x -= origin.x;
  point->y -= origin.y;
}

void CWnd::ScreenToClient(RECT* rect) const {
  WindowModel* model = Model();
  if (!rect || !model) return;
  POINT origin = ClientOrigin(model);
  CRect r(*rect);
  r.OffsetRect(-origin.x, -origin.y);
  *rect = r;
}

void CWnd::ClientToScreen(RECT* rect) const {
  WindowModel* model = Model();
  if (!rect || !model) return;
  POINT origin = ClientOrigin(model);
  CRect r(*rect);
  r.OffsetRect(origin.x, origin.y);
  *rect = r;
}

// Takes screen coordinates for a top-level window and parent client coordinates for a child. It
// sends no WM_SIZE, unlike maximising and restoring.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  if (WindowModel* model = Model()) model->rect = CRect(x, y, x + width, y + height);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
  if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height.
CRect DialogUnitsToPixels(const RECT& units, CSize base) {
  auto scale = [](LONG value, int perUnits, int per) {
    // Adding half the divisor with the sign of the value rounds to nearest on both sides of zero:
    // 7 units at base width 6 give 44 / 4 = 11, and -7 give -11. The product is formed in long
    // long so it cannot overflow.
    return static_cast<LONG>((static_cast<long long>(value) * perUnits + (value >= 0 ? per / 2 : -per / 2)) / per);
  };
  return CRect(scale(units.left, base.cx, 4), scale(units.top, base.cy, 8), scale(units.right, base.cx, 4),
               scale(units.bottom, base.cy, 8));
}

void CWnd::MapDialogRect(RECT* rect) const {
  // The base units are those of the top-level window, even when this is called on a nested child.
  const WindowModel* top = TopLevelOf(Model());
  if (rect && top) *rect = DialogUnitsToPixels(*rect, top->baseUnits);
}

int CWnd::GetDlgCtrlID() const {
  WindowModel* model = Model();
  return model ? model->id : 0;
}

void CWnd::SetDlgCtrlID(int id) {
  if (WindowModel* model = Model()) model->id = id;
}

// ---- children ---------------------------------------------------------------------------------

CWnd* CWnd::GetDlgItem(int id) const {
  WindowModel* model = Model();
  if (!model) return nullptr;
  // Searches direct children only, in creation order, so the first of several equal ids wins.
  for (auto& child : model->children) {
    if (child->id == id) return child->Wnd();
  }
  return nullptr;
}

void CWnd::GetDlgItem(int id, HWND* hwnd) const {
  CWnd* item = GetDlgItem(id);
  if (hwnd) *hwnd = item ? item->m_hWnd : nullptr;
}

void CWnd::SetDlgItemText(int id, const char* text) {
  if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  CWnd* item = GetDlgItem(id);
  // Cleared first, so a missing item gives empty text and length 0.
  text.Empty();
  if (item) item->GetWindowText(text);
  return text.GetLength();
}

// The whole trimmed text must be a decimal number: " 42 " gives 42, while "42a" gives 0 with
// translated set to FALSE. When signed, "-5" returns 4294967291, which the caller casts back to
// int.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString text;
  GetDlgItemText(id, text);
  text.Trim();
  char* end = nullptr;
  long long value = std::strtoll(text.GetString(), &end, 10);
  // Empty text needs its own test, since strtoll then stops at the terminator just as it does
  // after a complete number.
  bool ok = !text.IsEmpty() && end && *end == '\0' && (isSigned || value >= 0);
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(value) : 0;
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString text;
  // The flag decides how the same bits are shown: all bits set appears as -1 or as 4294967295.
  if (isSigned) text.Format("%d", static_cast<int>(value));
  else text.Format("%u", value);
  SetDlgItemText(id, text);
}

void CWnd::CheckDlgButton(int id, UINT check) {
  // The cast tests the type of the object standing for the control; an item that is not a CButton,
  // or is missing, is left alone.
  if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id))) button->SetCheck(static_cast<int>(check));
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
  return button ? static_cast<UINT>(button->GetCheck()) : 0;
}

// Visits each id in the inclusive range and skips missing ones. A checkId outside the range clears
// them all.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
  for (int id = firstId; id <= lastId; ++id) {
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  }
  return 0;
}

CWnd* CWnd::GetParent() const {
  WindowModel* model = Model();
  return model && model->parent ? model->parent->Wnd() : nullptr;
}

// Siblings are ordered as in the parent's child list. There is no wrap-around: the ends give null,
// and a top-level window has no siblings.
CWnd* CWnd::GetWindow(UINT command) const {
  WindowModel* model = Model();
  if (!model) return nullptr;
  if (command == GW_CHILD) return model->children.empty() ? nullptr : model->children.front()->Wnd();
  if (!model->parent) return nullptr;
  auto& siblings = model->parent->children;
  auto at = std::find_if(siblings.begin(), siblings.end(), [model](const auto& m) { return m.get() == model; });
  if (command == GW_HWNDNEXT) return at + 1 < siblings.end() ? (*(at + 1))->Wnd() : nullptr;
  if (command == GW_HWNDPREV) return at != siblings.begin() ? (*(at - 1))->Wnd() : nullptr;
  return nullptr;
}

// Steps through the direct children that are tab stops, visible and enabled, wrapping at both
// ends.
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  WindowModel* model = Model();
  if (!model) return nullptr;
  std::vector<WindowModel*> stops;
  for (auto& child : model->children) {
    if ((child->style & WS_TABSTOP) && child->IsVisible() && child->IsEnabled()) stops.push_back(child.get());
  }
  if (stops.empty()) return nullptr;
  WindowModel* current = control ? control->Model() : nullptr;
  auto at = std::find(stops.begin(), stops.end(), current);
  // A null control, or one that is not a tab stop now, starts from the first stop, or from the
  // last when going backwards.
  if (at == stops.end()) return (previous ? stops.back() : stops.front())->Wnd();
  size_t index = static_cast<size_t>(at - stops.begin());
  // Adding the count before subtracting keeps the unsigned index from going below zero: from 0 of
  // 3 stops, back gives (0 + 3 - 1) % 3 = 2.
  size_t next = previous ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
  return stops[next]->Wnd();
}

// ---- state -----------------------------------------------------------------------------------

namespace {

// Maximising fills the screen's work area; restoring gives back the rect the
// window had before. Either tells the window its new client size.
void ChangeZoom(CWnd& wnd, WindowModel& model, int command) {
  const bool maximise = command == SW_MAXIMIZE;
  const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
  // Other commands leave the zoom alone. Maximising twice must also stop here, or the second call
  // would overwrite restoredRect with the maximised rect.
  if (maximise == model.maximised || (!maximise && !restore)) return;
  if (maximise) {
    model.restoredRect = model.rect;
    model.rect = AfxGetUiDriver().ScreenWorkArea();
  } else {
    model.rect = model.restoredRect;
  }
  // Set before WM_SIZE goes out, so a handler that calls IsZoomed sees the new state.
  model.maximised = maximise;
  CRect client;
  wnd.GetClientRect(&client);
  // Width goes in the low word and height in the high word: 640 by 480 becomes 0x01E00280.
  const LPARAM size = static_cast<LPARAM>((client.Height() & 0xffff) << 16 | (client.Width() & 0xffff));
  wnd.SendMessage(WM_SIZE, maximise ? SIZE_MAXIMIZED : SIZE_RESTORED, size);
}

}  // namespace

// Applies the minimised and maximised state first, then visibility. The result is whether the
// window was visible before, not whether the call worked.
BOOL CWnd::ShowWindow(int command) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  BOOL wasVisible = model->IsVisible();
  if (command == SW_MINIMIZE || command == SW_MAXIMIZE) model->minimised = command == SW_MINIMIZE;
  if (command == SW_RESTORE || command == SW_SHOWNORMAL) model->minimised = false;
  ChangeZoom(*this, *model, command);
  // The WM_SIZE handler may have destroyed the window, in which case the model pointer must not be
  // touched again.
  if (!IsWindow()) return wasVisible;
  bool show = command != SW_HIDE;
  // WM_SHOWWINDOW is sent only on a real change, not on repeated shows or hides.
  if (show == static_cast<bool>(wasVisible)) return wasVisible;
  if (show) model->style |= WS_VISIBLE;
  else model->style &= ~WS_VISIBLE;
  SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (show && IsWindow()) Invalidate();
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  WindowModel* model = Model();
  return model && model->IsVisible();
}

// Returns whether the window was disabled before, so a caller can put the old state back.
BOOL CWnd::EnableWindow(BOOL enable) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  BOOL wasDisabled = !model->IsEnabled();
  if (enable) model->style &= ~WS_DISABLED;
  else model->style |= WS_DISABLED;
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  WindowModel* model = Model();
  return model && model->IsEnabled();
}

BOOL CWnd::IsIconic() const {
  WindowModel* model = Model();
  return model && model->minimised;
}

BOOL CWnd::IsZoomed() const {
  WindowModel* model = Model();
  return model && model->maximised;
}

HWND SetFocus(HWND hwnd) {
  HWND previous = FocusWindow();
  if (hwnd == previous || (hwnd && !ModelOf(hwnd))) return previous;
  // Stored before either message, so handlers that ask for the focus already see the new window.
  FocusWindow() = hwnd;
  if (ModelOf(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus or destroyed the new window; the test then
  // skips a WM_SETFOCUS that would no longer be true.
  if (hwnd && FocusWindow() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return ModelOf(FocusWindow()) ? FocusWindow() : nullptr; }

// Returns the object that had the focus before, or null if none had it.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandlePermanent(::GetFocus()); }

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  WindowModel* model = Model();
  if (!model) return nullptr;
  HICON& slot = big ? model->bigIcon : model->smallIcon;
  HICON previous = slot;
  slot = icon;
  return previous;
}

HICON CWnd::GetIcon(BOOL big) const {
  WindowModel* model = Model();
  return model ? (big ? model->bigIcon : model->smallIcon) : nullptr;
}

BOOL CWnd::SetMenu(CMenu* menu) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  model->menu = menu ? menu->m_hMenu : nullptr;
  return TRUE;
}

CMenu* CWnd::GetMenu() const {
  WindowModel* model = Model();
  auto* menu = model ? reinterpret_cast<MenuModel*>(model->menu) : nullptr;
  if (!menu) return nullptr;
  // The wrapper is made on the first call and stored with the menu, so later calls return the same
  // object.
  if (!menu->object) {
    menu->object = std::make_unique<CMenu>();
    menu->object->m_hMenu = menu->handle();
  }
  return menu->object.get();
}

void CWnd::SetFont(CFont* font, BOOL) {
  if (WindowModel* model = Model()) model->font = font;
}

// A window without a font uses that of its nearest ancestor. At each level a font set with SetFont
// wins over the template's.
CFont* CWnd::GetFont() const {
  for (const WindowModel* at = Model(); at; at = at->parent) {
    if (at->font) return at->font;
    if (at->templateFont) return at->templateFont.get();
  }
  return nullptr;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  MessageBoxRequest request;
  request.owner = this;
  request.text = text ? text : "";
  // Only a null caption is replaced by the name of the most recently constructed live application.
  request.caption = caption ? CString(caption) : (AfxGetApp() ? AfxGetApp()->m_appName : CString());
  request.flags = type;
  return AfxGetUiDriver().ShowMessageBox(request);
}

// ---- buttons and keys ------------------------------------------------------------------------

void AfxPressButton(CWnd* button) {
  WindowModel* model = button ? button->Model() : nullptr;
  if (!model || model->kind != ControlKind::Button) return;
  const DWORD type = model->style & BS_TYPEMASK;
  if (type == BS_GROUPBOX) return;
  if (type == BS_AUTOCHECKBOX) model->check = model->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  // Steps through the three states in a circle: 0, 1, 2, then 0 again.
  if (type == BS_AUTO3STATE) model->check = (model->check + 1) % 3;
  if (type == BS_AUTORADIOBUTTON && model->parent) {
    // The group runs from the last WS_GROUP control at or before the button
    // to the control before the next WS_GROUP.
    auto& siblings = model->parent->children;
    auto at = std::find_if(siblings.begin(), siblings.end(), [model](const auto& m) { return m.get() == model; });
    auto first = at;
    while (first != siblings.begin() && !((*first)->style & WS_GROUP)) --first;
    // With A (WS_GROUP), B, C and D (WS_GROUP), pressing C starts at A, clears A, B and C, stops
    // at D and then checks C. Other controls inside the group are left alone.
    for (auto it = first; it != siblings.end(); ++it) {
      if (it != first && ((*it)->style & WS_GROUP)) break;
      if ((*it)->kind == ControlKind::Button && ((*it)->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
        (*it)->check = BST_UNCHECKED;
      }
    }
    model->check = BST_CHECKED;
  }
  if (model->parent) {
    SendMessage(model->parent->handle(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(model->id), BN_CLICKED),
                reinterpret_cast<LPARAM>(model->handle()));
  }
}

// The high bit marks a key as down, so callers can test for a negative result. The toggle bit of
// keys such as Caps Lock is never reported.
short GetKeyState(int virtualKey) { return KeysDown().count(virtualKey) ? static_cast<short>(0x8000) : 0; }

void AfxSetKeyDown(int virtualKey, bool down) {
  if (down) KeysDown().insert(virtualKey);
  else KeysDown().erase(virtualKey);
}

// Searches the maps as OnCommand does for a BN_CLICKED command, but calls nothing.
BOOL CWnd::HasCommandHandler(UINT id) const {
  const int command = static_cast<int>(id);
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const auto& entry : map->entries) {
      if (entry.match == MessageMapEntry::Match::Command && entry.code == BN_CLICKED && command >= entry.firstId &&
          command <= entry.lastId)
        return TRUE;
    }
  }
  return FALSE;
}
