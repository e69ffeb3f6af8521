// Message maps: each window class lists the messages and notifications it
// handles, by message, notification code and control id; a class's map
// chains to its base class's map. Written with the framework's macros:
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_WM_CLOSE()
//     ON_BN_CLICKED(1004, &CMyDlg::OnSelect)
//   END_MESSAGE_MAP()
#pragma once

#include <functional>
#include <vector>

#include "mfc/wintypes.h"

// Turns typed member-function handlers into uniform table rows. Each ON_ macro calls a builder in
// msgmap, which returns a MessageMapEntry whose `call` closure casts the target back to the
// handler's class and unpacks wParam and lParam into the handler's own arguments.
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP gather the rows into one static MessageMap per class,
// linked to the base class's map. The ON_ macros work only between those two, because they use the
// ThisClass alias declared there.
class CCmdTarget;
class CWnd;
class CDC;
class CMenu;
struct HBRUSH__;

// The builders fill this aggregate by position, so adding or reordering fields means changing each
// builder too.
struct MessageMapEntry {
  enum class Match { Message, Command, Notify };
  Match match = Match::Message;
  UINT message = 0;  // for Message entries
  UINT code = 0;     // notification code of Command and Notify entries
  // Both ends are included: a single-control row has firstId equal to lastId, and Message rows
  // leave both at 0.
  int firstId = 0;   // control ids covered (a range for ON_COMMAND_RANGE)
  int lastId = 0;
  // Calls the handler; `result` receives what the message returns.
  std::function<void(CCmdTarget& target, WPARAM wParam, LPARAM lParam, LRESULT& result)> call;
};

// `base` is a plain pointer to another class's static map, not owned; null ends the chain.
struct MessageMap {
  const MessageMap* base = nullptr;
  std::vector<MessageMapEntry> entries;
};

// Builders behind the macros; `T` is the class whose map is being written.
namespace msgmap {

// The static_cast is unchecked, so the target passed to `call` must really be a T. The macros name
// T explicitly, which lets a handler inherited from a base class convert to a T member pointer.
// `result` is left as the caller set it.
template <class T>
MessageMapEntry Command(UINT code, int id, void (T::*handler)()) {
  return {
      MessageMapEntry::Match::Command, WM_COMMAND, code, id, id, [handler](CCmdTarget& t, WPARAM, LPARAM, LRESULT&) {
        (static_cast<T&>(t).*handler)();
      }};
}

// One handler serves the whole range and learns which control fired from the low word of wParam:
// with a range of 1000 to 1009 and a low word of 1004, it receives 1004.
template <class T>
MessageMapEntry CommandRange(UINT code, int firstId, int lastId, void (T::*handler)(UINT)) {
  return {MessageMapEntry::Match::Command,
          WM_COMMAND,
          code,
          firstId,
          lastId,
          [handler](CCmdTarget& t, WPARAM w, LPARAM, LRESULT&) { (static_cast<T&>(t).*handler)(LOWORD(w)); }};
}

// lParam must point to an NMHDR that stays valid during the call. The handler answers by writing
// through its LRESULT pointer; if it doesn't, `result` keeps its earlier value.
template <class T>
MessageMapEntry Notify(UINT code, int id, void (T::*handler)(NMHDR*, LRESULT*)) {
  return {MessageMapEntry::Match::Notify,
          WM_NOTIFY,
          code,
          id,
          id,
          [handler](CCmdTarget& t, WPARAM, LPARAM l, LRESULT& result) {
            (static_cast<T&>(t).*handler)(reinterpret_cast<NMHDR*>(l), &result);
          }};
}

template <class T>
MessageMapEntry Message(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  return {
      MessageMapEntry::Match::Message, message, 0, 0, 0, [handler](CCmdTarget& t, WPARAM w, LPARAM l, LRESULT& result) {
        // Unlike the void handlers, this one always overwrites `result`, so the handler must
        // return a meaningful value on every path.
        result = (static_cast<T&>(t).*handler)(w, l);
      }};
}

template <class T>
MessageMapEntry NoArguments(UINT message, void (T::*handler)()) {
  return {MessageMapEntry::Match::Message, message, 0, 0, 0, [handler](CCmdTarget& t, WPARAM, LPARAM, LRESULT&) {
            (static_cast<T&>(t).*handler)();
          }};
}

template <class T>
MessageMapEntry Timer(void (T::*handler)(UINT_PTR)) {
  return {MessageMapEntry::Match::Message, WM_TIMER, 0, 0, 0, [handler](CCmdTarget& t, WPARAM w, LPARAM, LRESULT&) {
            (static_cast<T&>(t).*handler)(w);
          }};
}

template <class T>
MessageMapEntry ShowWindow(void (T::*handler)(BOOL, UINT)) {
  return {
      MessageMapEntry::Match::Message, WM_SHOWWINDOW, 0, 0, 0, [handler](CCmdTarget& t, WPARAM w, LPARAM l, LRESULT&) {
        (static_cast<T&>(t).*handler)(static_cast<BOOL>(w), static_cast<UINT>(l));
      }};
}

// Width is the low 16 bits of lParam and height the next 16: 0x012C0190 gives 400 wide and 300
// high. The masks keep both within 0 to 65535, so neither is ever negative.
template <class T>
MessageMapEntry Size(void (T::*handler)(UINT, int, int)) {
  return {MessageMapEntry::Match::Message, WM_SIZE, 0, 0, 0, [handler](CCmdTarget& t, WPARAM w, LPARAM l, LRESULT&) {
            (static_cast<T&>(t).*handler)(static_cast<UINT>(w), static_cast<int>(l & 0xffff),
                                          static_cast<int>((l >> 16) & 0xffff));
          }};
}

// The low 16 bits of lParam arrive as the second argument (repeat count) and the next 16 as the
// third (key flags).
template <class T>
MessageMapEntry KeyDown(void (T::*handler)(UINT, UINT, UINT)) {
  return {MessageMapEntry::Match::Message, WM_KEYDOWN, 0, 0, 0, [handler](CCmdTarget& t, WPARAM w, LPARAM l, LRESULT&) {
            (static_cast<T&>(t).*handler)(static_cast<UINT>(w), static_cast<UINT>(l & 0xffff),
                                          static_cast<UINT>((l >> 16) & 0xffff));
          }};
}

// wParam must hold a CMenu object's address, not an HMENU, since it is cast straight to CMenu*. An
// lParam of 0x00010002 gives index 2 and a system-menu flag of 1. The message number is written as
// a literal and must stay equal to WM_INITMENUPOPUP in menu.h.
template <class T>
MessageMapEntry InitMenuPopup(void (T::*handler)(CMenu*, UINT, BOOL)) {
  return {MessageMapEntry::Match::Message,
          0x0117,
          0,
          0,
          0,  // WM_INITMENUPOPUP
          [handler](CCmdTarget& t, WPARAM w, LPARAM l, LRESULT&) {
            (static_cast<T&>(t).*handler)(reinterpret_cast<CMenu*>(w),
                                          static_cast<UINT>(LOWORD(static_cast<WPARAM>(l))),
                                          static_cast<BOOL>(HIWORD(static_cast<WPARAM>(l))));
          }};
}

template <class T>
MessageMapEntry CtlColor(HBRUSH__* (T::*handler)(CDC*, CWnd*, UINT)) {
  return {MessageMapEntry::Match::Message,
          WM_CTLCOLOR,
          0,
          0,
          0,
          [handler](CCmdTarget& t, WPARAM w, LPARAM l, LRESULT& result) {
            // The brush pointer travels back as an integer, so whoever sent the message has to
            // cast it back.
            result = reinterpret_cast<LRESULT>(
                (static_cast<T&>(t).*handler)(reinterpret_cast<CDC*>(w), reinterpret_cast<CWnd*>(l), 0));
          }};
}

}  // namespace msgmap

// Leaves the class in a protected section, so members declared after it need their own access
// label. The static function lets a derived map link to this one without an object; the virtual
// one finds the map of the object's actual class.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const MessageMap* GetThisMessageMap(); \
  const MessageMap* GetMessageMap() const override;

// The map is built on the first call and lives until the program ends, so its address is stable.
// Its initializer calls the base's GetThisMessageMap, so the base map is built first. The text
// stops inside the open list of entries, hence only ON_ rows may follow.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const MessageMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass [[maybe_unused]] = baseClass;                                \
    static const MessageMap map {                                                   \
      TheBaseClass::GetThisMessageMap(), {
// Closes the entry list, then the map. Each row macro supplies its own trailing comma, which a
// braced list accepts even after the last row.
#define END_MESSAGE_MAP() \
  }                       \
  }                       \
  ;                       \
  return &map;            \
  }

// Uses the same code as ON_BN_CLICKED, so for one id and handler both macros produce identical
// rows.
#define ON_COMMAND(id, handler) msgmap::Command<ThisClass>(BN_CLICKED, id, handler),
#define ON_COMMAND_RANGE(firstId, lastId, handler) \
  msgmap::CommandRange<ThisClass>(BN_CLICKED, firstId, lastId, handler),
#define ON_CONTROL(code, id, handler) msgmap::Command<ThisClass>(code, id, handler),
#define ON_BN_CLICKED(id, handler) msgmap::Command<ThisClass>(BN_CLICKED, id, handler),
#define ON_BN_DOUBLECLICKED(id, handler) msgmap::Command<ThisClass>(BN_DOUBLECLICKED, id, handler),
#define ON_EN_CHANGE(id, handler) msgmap::Command<ThisClass>(EN_CHANGE, id, handler),
#define ON_EN_UPDATE(id, handler) msgmap::Command<ThisClass>(EN_UPDATE, id, handler),
#define ON_EN_SETFOCUS(id, handler) msgmap::Command<ThisClass>(EN_SETFOCUS, id, handler),
#define ON_EN_KILLFOCUS(id, handler) msgmap::Command<ThisClass>(EN_KILLFOCUS, id, handler),
#define ON_LBN_SELCHANGE(id, handler) msgmap::Command<ThisClass>(LBN_SELCHANGE, id, handler),
#define ON_LBN_DBLCLK(id, handler) msgmap::Command<ThisClass>(LBN_DBLCLK, id, handler),
#define ON_LBN_SETFOCUS(id, handler) msgmap::Command<ThisClass>(LBN_SETFOCUS, id, handler),
#define ON_LBN_KILLFOCUS(id, handler) msgmap::Command<ThisClass>(LBN_KILLFOCUS, id, handler),
#define ON_CBN_SELCHANGE(id, handler) msgmap::Command<ThisClass>(CBN_SELCHANGE, id, handler),
#define ON_CBN_DBLCLK(id, handler) msgmap::Command<ThisClass>(CBN_DBLCLK, id, handler),
#define ON_CBN_EDITCHANGE(id, handler) msgmap::Command<ThisClass>(CBN_EDITCHANGE, id, handler),
#define ON_CBN_SETFOCUS(id, handler) msgmap::Command<ThisClass>(CBN_SETFOCUS, id, handler),
#define ON_CBN_KILLFOCUS(id, handler) msgmap::Command<ThisClass>(CBN_KILLFOCUS, id, handler),
#define ON_CBN_SELENDOK(id, handler) msgmap::Command<ThisClass>(CBN_SELENDOK, id, handler),
#define ON_NOTIFY(code, id, handler) msgmap::Notify<ThisClass>(code, id, handler),
#define ON_MESSAGE(message, handler) msgmap::Message<ThisClass>(message, handler),
// The handler name is fixed by the macro. The address is taken inside a member function of the
// class, so protected and private handlers of its own work.
#define ON_WM_CLOSE() msgmap::NoArguments<ThisClass>(WM_CLOSE, &ThisClass::OnClose),
#define ON_WM_PAINT() msgmap::NoArguments<ThisClass>(WM_PAINT, &ThisClass::OnPaint),
#define ON_WM_DESTROY() msgmap::NoArguments<ThisClass>(WM_DESTROY, &ThisClass::OnDestroy),
#define ON_WM_TIMER() msgmap::Timer<ThisClass>(&ThisClass::OnTimer),
#define ON_WM_SHOWWINDOW() msgmap::ShowWindow<ThisClass>(&ThisClass::OnShowWindow),
// WM_SIZE carries SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED and the new client width and height.
#define ON_WM_SIZE() msgmap::Size<ThisClass>(&ThisClass::OnSize),
// WM_CTLCOLOR carries the device context in wParam and the control's object in lParam.
#define ON_WM_CTLCOLOR() msgmap::CtlColor<ThisClass>(&ThisClass::OnCtlColor),
// WM_INITMENUPOPUP carries the popup's CMenu in wParam, its index and the system-menu flag in lParam.
#define ON_WM_INITMENUPOPUP() msgmap::InitMenuPopup<ThisClass>(&ThisClass::OnInitMenuPopup),
#define ON_WM_KEYDOWN() msgmap::KeyDown<ThisClass>(&ThisClass::OnKeyDown),
