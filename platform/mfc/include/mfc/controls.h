// The standard controls. Each is a CWnd over its window's model, adding only
// the calls of its kind; the state itself lives in the model.
#pragma once

#include <vector>

#include "mfc/wnd.h"

// Item indexes start at 0, so -1 can report a failure in the same int. As an argument it has other
// uses: SetCurSel(-1) clears the selection and InsertString(-1, text) appends.
constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  HICON SetIcon(HICON icon);
};

class CStatic : public CWnd {
 public:
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
};

class CEdit : public CWnd {
 public:
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  void SetLimitText(UINT max);
  // Forwards to SetLimitText, where the cast turns a negative max into a huge limit: -1 becomes
  // 4294967295 with a 32-bit UINT.
  void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
  UINT GetLimitText() const;
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
};

// List boxes and combo boxes share the item list of the model.
class CListBox : public CWnd {
 public:
  int GetCount() const;
  int AddString(const char* text);                // sorted lists place it in order
  int InsertString(int index, const char* text);  // -1: at the end
  // Later items move down by one, so a loop that deletes several should run from the highest index
  // to the lowest. The index is unsigned: a -1 from GetCurSel arrives as a huge number.
  int DeleteString(UINT index);                   // the count left, or LB_ERR
  void ResetContent();
  int GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  // The search begins with the item after startAfter, so -1 begins with item 0. The prefix "ab"
  // finds "Abc"; FindStringExact would not, but it finds "AB".
  int FindString(int startAfter, const char* prefix) const;     // prefix, without regard to case
  int FindStringExact(int startAfter, const char* text) const;  // whole text, without regard to case
  int SelectString(int startAfter, const char* prefix);
  int GetCurSel() const;
  int SetCurSel(int index);  // -1 clears; LB_ERR for an index out of range
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);  // -1: every item
  int GetSelCount() const;
  // The caller provides the array, with room for at least maxItems ints; GetSelCount tells how
  // many are needed.
  int GetSelItems(int maxItems, int* indexes) const;
  // An integer wide enough for a pointer, so a caller can attach an object by a cast. The list
  // sees only the number and cannot free what it points to.
  std::uintptr_t GetItemData(int index) const;
  int SetItemData(int index, std::uintptr_t data);
  int GetTopIndex() const;
  int SetTopIndex(int index);
  // The width, in pixels, that the list scrolls sideways over (with WS_HSCROLL).
  void SetHorizontalExtent(int extent);
  int GetHorizontalExtent() const;
};

// Repeats much of CListBox but does not derive from it, so code taking a CListBox& cannot be given
// a combo box. The text getters also differ in name: GetLBText here, GetText there.
class CComboBox : public CWnd {
 public:
  int GetCount() const;
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int FindString(int startAfter, const char* prefix) const;
  int FindStringExact(int startAfter, const char* text) const;
  int SelectString(int startAfter, const char* prefix);
  int GetCurSel() const;
  int SetCurSel(int index);  // also sets the shown text
  std::uintptr_t GetItemData(int index) const;
  int SetItemData(int index, std::uintptr_t data);
  void LimitText(int max);
};

// ---- list views ---------------------------------------------------------------------
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
// The LVIS values are bits and can be combined, 0x3 meaning focused and selected; the LVCFMT
// values above are alternatives.
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_FOCUSED = 0x1;
constexpr UINT LVNI_SELECTED = 0x2;
// Negative values that no real width can have, passed to SetColumnWidth to fit the column to its
// contents, or to its heading as well.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// hdr has to stay the first member: a handler receives a pointer to NMHDR and casts it to this
// type. An item has just become selected when uNewState contains LVIS_SELECTED and uOldState does
// not.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
};

class CListCtrl : public CWnd {
 public:
  int InsertColumn(int index, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int index);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  int InsertItem(int index, const char* text);
  BOOL SetItemText(int item, int subItem, const char* text);
  CString GetItemText(int item, int subItem) const;
  int GetItemCount() const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  UINT GetItemState(int item, UINT mask) const;
  // Only the bits in mask change: state 0 with mask LVIS_SELECTED deselects the item and leaves
  // its focus alone.
  BOOL SetItemState(int item, UINT state, UINT mask);
  // To visit the selected items, start with -1 and LVNI_SELECTED and pass each result back as the
  // next start until -1 is returned.
  int GetNextItem(int start, UINT flags) const;  // -1 when there is none
  UINT GetSelectedCount() const;
  int GetSelectionMark() const;
  std::uintptr_t GetItemData(int item) const;
  BOOL SetItemData(int item, std::uintptr_t data);
  BOOL GetCheck(int item) const;
  BOOL SetCheck(int item, BOOL check = TRUE);
  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD style);
  int GetStringWidth(const char* text) const;
  BOOL EnsureVisible(int item, BOOL partialOk);
};

// ---- trees ----------------------------------------------------------------------------
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)))
// Markers for the `after` argument, not real items, so they must not be dereferenced. They are
// macros because a constexpr cannot hold the result of a reinterpret_cast from an integer.
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD)))
constexpr UINT TVE_COLLAPSE = 0x1;
constexpr UINT TVE_EXPAND = 0x2;
// Equals TVE_COLLAPSE | TVE_EXPAND, so compare a code with ==: testing the TVE_EXPAND bit would
// also accept a toggle.
constexpr UINT TVE_TOGGLE = 0x3;

struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;
  HTREEITEM itemOld = nullptr;
  HTREEITEM itemNew = nullptr;
};

class CImageList;

class CTreeCtrl : public CWnd {
 public:
  // With the defaults the item becomes the last one at the top level.
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetSelectedItem() const;
  BOOL SelectItem(HTREEITEM item);  // sends TVN_SELCHANGED
  BOOL ItemHasChildren(HTREEITEM item) const;
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  std::uintptr_t GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
  BOOL Expand(HTREEITEM item, UINT code);
  UINT GetCount() const;
  BOOL EnsureVisible(HTREEITEM item);
  CImageList* SetImageList(CImageList* images, int kind);
};

class CProgressCtrl : public CWnd {
 public:
  // Takes 16-bit bounds; a limit above 32767, such as 40000, needs SetRange32.
  void SetRange(short low, short high) { SetRange32(low, high); }
  void SetRange32(int low, int high);
  void GetRange(int& low, int& high) const;
  int SetPos(int position);  // the position before
  int GetPos() const;
  int OffsetPos(int delta);
  int SetStep(int step);
  int StepIt();
};

// Image lists only carry what the trees show: the bitmap's id and the image count.
class CImageList {
 public:
  BOOL Create(UINT bitmapId, int imageWidth, int grow, COLORREF mask);
  int GetImageCount() const { return count_; }
  UINT BitmapId() const { return bitmapId_; }
  // Create is told the width of one image but not of the whole bitmap. A caller that knows both,
  // say 160 and 16 pixels, can store the count of 10 here.
  void SetImageCount(int count) { count_ = count; }

 private:
  UINT bitmapId_ = 0;
  int count_ = 0;
};
