#include "mfc/controls.h"

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "mfc/uidriver.h"

namespace {

// Sorted lists order their texts as the system does: without regard to case.
bool SortsBefore(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

bool InRange(const std::vector<ListItem>& items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size();
}

int AddItem(WindowModel* model, const char* text, bool sorted) {
  if (!model) return LB_ERR;
  ListItem item{text ? text : "", 0, false};
  auto& items = model->items;
  auto at = sorted ? std::upper_bound(items.begin(), items.end(), item,
                                      [](const ListItem& a, const ListItem& b) { return SortsBefore(a.text, b.text); })
                   : items.end();
  int index = static_cast<int>(at - items.begin());
  items.insert(at, item);
  if (model->curSel >= index) ++model->curSel;
  return index;
}

int InsertItem(WindowModel* model, int index, const char* text) {
  if (!model) return LB_ERR;
  auto& items = model->items;
  if (index < 0) index = static_cast<int>(items.size());
  if (static_cast<size_t>(index) > items.size()) return LB_ERR;
  items.insert(items.begin() + index, ListItem{text ? text : "", 0, false});
  if (model->curSel >= index) ++model->curSel;
  return index;
}

int DeleteItem(WindowModel* model, UINT index) {
  if (!model || !InRange(model->items, static_cast<int>(index))) return LB_ERR;
  model->items.erase(model->items.begin() + index);
  if (model->curSel == static_cast<int>(index)) model->curSel = -1;
  else if (model->curSel > static_cast<int>(index)) --model->curSel;
  return static_cast<int>(model->items.size());
}

int FindItem(const WindowModel* model, int startAfter, const std::function<bool(const CString&)>& matches) {
  if (!model || model->items.empty()) return LB_ERR;
  const int count = static_cast<int>(model->items.size());
  int start = startAfter >= 0 && startAfter < count ? startAfter + 1 : 0;
  for (int k = 0; k < count; ++k) {
    int index = (start + k) % count;
    if (matches(model->items[static_cast<size_t>(index)].text)) return index;
  }
  return LB_ERR;
}

int ItemText(const WindowModel* model, int index, CString& text) {
  if (!model || !InRange(model->items, index)) return LB_ERR;
  text = model->items[static_cast<size_t>(index)].text;
  return text.GetLength();
}

bool IsMultipleSelection(const WindowModel* model) {
  return model && (model->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
}

TreeNode* NodeOf(HTREEITEM item) { return reinterpret_cast<TreeNode*>(item); }
HTREEITEM ItemOf(const TreeNode* node) { return reinterpret_cast<HTREEITEM>(const_cast<TreeNode*>(node)); }

std::vector<std::unique_ptr<TreeNode>>* SiblingsOf(WindowModel* model, TreeNode* node) {
  if (!node) return nullptr;
  return node->parent ? &node->parent->children : &model->roots;
}

void NotifyParent(WindowModel* model, NMHDR& header) {
  if (!model || !model->parent) return;
  header.hwndFrom = model->handle();
  header.idFrom = static_cast<UINT_PTR>(model->id);
  SendMessage(model->parent->handle(), WM_NOTIFY, static_cast<WPARAM>(model->id), reinterpret_cast<LPARAM>(&header));
}

}  // namespace

// ---- buttons and statics -------------------------------------------------------------------

int CButton::GetCheck() const {
  WindowModel* model = Model();
  return model ? model->check : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  if (WindowModel* model = Model()) model->check = check;
}

UINT CButton::GetButtonStyle() const { return GetStyle() & 0xff; }

void CButton::SetButtonStyle(UINT style, BOOL) {
  if (WindowModel* model = Model()) model->style = (model->style & ~0xffu) | (style & 0xff);
}

HICON CButton::SetIcon(HICON icon) { return CWnd::SetIcon(icon, TRUE); }

HICON CStatic::SetIcon(HICON icon) { return CWnd::SetIcon(icon, TRUE); }
HICON CStatic::GetIcon() const { return CWnd::GetIcon(TRUE); }

// ---- edits ----------------------------------------------------------------------------------

BOOL CEdit::SetReadOnly(BOOL readOnly) { return ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0); }

void CEdit::SetSel(int start, int end, BOOL) {
  WindowModel* model = Model();
  if (!model) return;
  const int length = model->text.GetLength();
  auto clamp = [length](int at) { return at < 0 || at > length ? length : at; };
  if (start == -1) {  // no selection: the caret stays where it was
    model->selStart = model->selEnd;
    return;
  }
  model->selStart = clamp(start);
  model->selEnd = clamp(end);
  if (model->selStart > model->selEnd) std::swap(model->selStart, model->selEnd);
}

void CEdit::GetSel(int& start, int& end) const {
  WindowModel* model = Model();
  start = model ? model->selStart : 0;
  end = model ? model->selEnd : 0;
}

void CEdit::ReplaceSel(const char* text, BOOL) {
  WindowModel* model = Model();
  if (!model) return;
  int start = std::min(model->selStart, model->text.GetLength());
  int end = std::min(model->selEnd, model->text.GetLength());
  CString value = model->text.Left(start) + (text ? text : "") + model->text.Mid(end);
  model->text = value;
  model->selStart = model->selEnd = start + static_cast<int>(std::char_traits<char>::length(text ? text : ""));
}

void CEdit::SetLimitText(UINT max) {
  if (WindowModel* model = Model()) model->limitText = static_cast<int>(max);
}

UINT CEdit::GetLimitText() const {
  WindowModel* model = Model();
  return model && model->limitText > 0 ? static_cast<UINT>(model->limitText) : 30000;
}

BOOL CEdit::GetModify() const {
  WindowModel* model = Model();
  return model && model->modified;
}

void CEdit::SetModify(BOOL modified) {
  if (WindowModel* model = Model()) model->modified = modified;
}

// ---- list boxes ------------------------------------------------------------------------------

int CListBox::GetCount() const {
  WindowModel* model = Model();
  return model ? static_cast<int>(model->items.size()) : LB_ERR;
}

int CListBox::AddString(const char* text) { return AddItem(Model(), text, GetStyle() & LBS_SORT); }
int CListBox::InsertString(int index, const char* text) { return InsertItem(Model(), index, text); }
int CListBox::DeleteString(UINT index) { return DeleteItem(Model(), index); }

void CListBox::ResetContent() {
  if (WindowModel* model = Model()) {
    model->items.clear();
    model->curSel = -1;
    model->topIndex = 0;
  }
}

int CListBox::GetText(int index, CString& text) const { return ItemText(Model(), index, text); }

int CListBox::GetTextLen(int index) const {
  CString text;
  return GetText(index, text);
}

int CListBox::FindString(int startAfter, const char* prefix) const {
  return FindItem(Model(), startAfter,
                  [prefix](const CString& t) { return base::StartsWithIgnoringCase(t.str(), prefix ? prefix : ""); });
}

int CListBox::FindStringExact(int startAfter, const char* text) const {
  return FindItem(Model(), startAfter, [text](const CString& t) { return t.CompareNoCase(text ? text : "") == 0; });
}

int CListBox::SelectString(int startAfter, const char* prefix) {
  int index = FindString(startAfter, prefix);
  if (index != LB_ERR) SetCurSel(index);
  return index;
}

int CListBox::GetCurSel() const {
  WindowModel* model = Model();
  return model ? model->curSel : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  WindowModel* model = Model();
  if (!model || IsMultipleSelection(model)) return LB_ERR;
  if (index != -1 && !InRange(model->items, index)) {
    model->curSel = -1;
    return LB_ERR;
  }
  model->curSel = index;
  return index == -1 ? LB_ERR : index;
}

int CListBox::GetSel(int index) const {
  WindowModel* model = Model();
  if (!model || !InRange(model->items, index)) return LB_ERR;
  return IsMultipleSelection(model) ? model->items[static_cast<size_t>(index)].selected : model->curSel == index;
}

int CListBox::SetSel(int index, BOOL select) {
  WindowModel* model = Model();
  if (!model || !IsMultipleSelection(model)) return LB_ERR;
  if (index == -1) {
    for (auto& item : model->items) item.selected = select;
    return 0;
  }
  if (!InRange(model->items, index)) return LB_ERR;
  model->items[static_cast<size_t>(index)].selected = select;
  model->curSel = index;
  return 0;
}

int CListBox::GetSelCount() const {
  WindowModel* model = Model();
  if (!model || !IsMultipleSelection(model)) return LB_ERR;
  return static_cast<int>(
      std::count_if(model->items.begin(), model->items.end(), [](const ListItem& i) { return i.selected; }));
}

int CListBox::GetSelItems(int maxItems, int* indexes) const {
  WindowModel* model = Model();
  if (!model || !IsMultipleSelection(model)) return LB_ERR;
  int found = 0;
  for (size_t i = 0; i < model->items.size() && found < maxItems; ++i) {
    if (model->items[i].selected) indexes[found++] = static_cast<int>(i);
  }
  return found;
}

std::uintptr_t CListBox::GetItemData(int index) const {
  WindowModel* model = Model();
  return model && InRange(model->items, index) ? model->items[static_cast<size_t>(index)].data
                                               : static_cast<std::uintptr_t>(LB_ERR);
}

int CListBox::SetItemData(int index, std::uintptr_t data) {
  WindowModel* model = Model();
  if (!model || !InRange(model->items, index)) return LB_ERR;
  model->items[static_cast<size_t>(index)].data = data;
  return 0;
}

int CListBox::GetTopIndex() const {
  WindowModel* model = Model();
  return model ? model->topIndex : 0;
}

int CListBox::SetTopIndex(int index) {
  WindowModel* model = Model();
  if (!model || !InRange(model->items, index)) return LB_ERR;
  model->topIndex = index;
  return 0;
}

void CListBox::SetHorizontalExtent(int extent) {
  if (WindowModel* model = Model()) model->horizontalExtent = std::max(0, extent);
}

int CListBox::GetHorizontalExtent() const {
  WindowModel* model = Model();
  return model ? model->horizontalExtent : 0;
}

// ---- combo boxes -------------------------------------------------------------------------------

int CComboBox::GetCount() const {
  WindowModel* model = Model();
  return model ? static_cast<int>(model->items.size()) : CB_ERR;
}

int CComboBox::AddString(const char* text) { return AddItem(Model(), text, GetStyle() & CBS_SORT); }
int CComboBox::InsertString(int index, const char* text) { return InsertItem(Model(), index, text); }
int CComboBox::DeleteString(UINT index) { return DeleteItem(Model(), index); }

void CComboBox::ResetContent() {
  if (WindowModel* model = Model()) {
    model->items.clear();
    model->curSel = -1;
    model->text.Empty();
  }
}

int CComboBox::GetLBText(int index, CString& text) const { return ItemText(Model(), index, text); }

int CComboBox::GetLBTextLen(int index) const {
  CString text;
  return GetLBText(index, text);
}

int CComboBox::FindString(int startAfter, const char* prefix) const {
  return FindItem(Model(), startAfter,
                  [prefix](const CString& t) { return base::StartsWithIgnoringCase(t.str(), prefix ? prefix : ""); });
}

int CComboBox::FindStringExact(int startAfter, const char* text) const {
  return FindItem(Model(), startAfter, [text](const CString& t) { return t.CompareNoCase(text ? text : "") == 0; });
}

int CComboBox::SelectString(int startAfter, const char* prefix) {
  int index = FindString(startAfter, prefix);
  if (index != CB_ERR) SetCurSel(index);
  return index;
}

int CComboBox::GetCurSel() const {
  WindowModel* model = Model();
  return model ? model->curSel : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  WindowModel* model = Model();
  if (!model) return CB_ERR;
  if (!InRange(model->items, index)) {
    model->curSel = -1;
    model->text.Empty();
    return CB_ERR;
  }
  model->curSel = index;
  model->text = model->items[static_cast<size_t>(index)].text;
  return index;
}

std::uintptr_t CComboBox::GetItemData(int index) const {
  WindowModel* model = Model();
  return model && InRange(model->items, index) ? model->items[static_cast<size_t>(index)].data
                                               : static_cast<std::uintptr_t>(CB_ERR);
}

int CComboBox::SetItemData(int index, std::uintptr_t data) {
  WindowModel* model = Model();
  if (!model || !InRange(model->items, index)) return CB_ERR;
  model->items[static_cast<size_t>(index)].data = data;
  return 0;
}

void CComboBox::LimitText(int max) {
  if (WindowModel* model = Model()) model->limitText = max;
}

// ---- list views --------------------------------------------------------------------------------

int CListCtrl::InsertColumn(int index, const char* heading, int format, int width, int) {
  WindowModel* model = Model();
  if (!model) return -1;
  auto& columns = model->columns;
  if (index < 0 || static_cast<size_t>(index) > columns.size()) index = static_cast<int>(columns.size());
  columns.insert(columns.begin() + index, ListViewColumn{heading ? heading : "", width < 0 ? 0 : width, format});
  for (auto& row : model->rows) {
    if (static_cast<size_t>(index) <= row.cells.size()) row.cells.insert(row.cells.begin() + index, CString());
  }
  return index;
}

BOOL CListCtrl::DeleteColumn(int index) {
  WindowModel* model = Model();
  if (!model || index < 0 || static_cast<size_t>(index) >= model->columns.size()) return FALSE;
  model->columns.erase(model->columns.begin() + index);
  for (auto& row : model->rows) {
    if (static_cast<size_t>(index) < row.cells.size()) row.cells.erase(row.cells.begin() + index);
  }
  return TRUE;
}

int CListCtrl::GetColumnCount() const {
  WindowModel* model = Model();
  return model ? static_cast<int>(model->columns.size()) : 0;
}

int CListCtrl::GetColumnWidth(int column) const {
  WindowModel* model = Model();
  if (!model || column < 0 || static_cast<size_t>(column) >= model->columns.size()) return 0;
  return model->columns[static_cast<size_t>(column)].width;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
  WindowModel* model = Model();
  if (!model || column < 0 || static_cast<size_t>(column) >= model->columns.size()) return FALSE;
  auto& target = model->columns[static_cast<size_t>(column)];
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    int widest = width == LVSCW_AUTOSIZE_USEHEADER ? GetStringWidth(target.heading) : 0;
    for (const auto& row : model->rows) {
      if (static_cast<size_t>(column) < row.cells.size())
        widest = std::max(widest, GetStringWidth(row.cells[static_cast<size_t>(column)]));
    }
    width = widest;
  }
  target.width = width;
  return TRUE;
}

int CListCtrl::InsertItem(int index, const char* text) {
  WindowModel* model = Model();
  if (!model) return -1;
  auto& rows = model->rows;
  if (index < 0 || static_cast<size_t>(index) > rows.size()) index = static_cast<int>(rows.size());
  ListViewRow row;
  row.cells.resize(std::max<size_t>(model->columns.size(), 1));
  row.cells[0] = text ? text : "";
  rows.insert(rows.begin() + index, std::move(row));
  return index;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size() || subItem < 0) return FALSE;
  auto& cells = model->rows[static_cast<size_t>(item)].cells;
  if (static_cast<size_t>(subItem) >= cells.size()) cells.resize(static_cast<size_t>(subItem) + 1);
  cells[static_cast<size_t>(subItem)] = text ? text : "";
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size() || subItem < 0) return CString();
  const auto& cells = model->rows[static_cast<size_t>(item)].cells;
  return static_cast<size_t>(subItem) < cells.size() ? cells[static_cast<size_t>(subItem)] : CString();
}

int CListCtrl::GetItemCount() const {
  WindowModel* model = Model();
  return model ? static_cast<int>(model->rows.size()) : 0;
}

BOOL CListCtrl::DeleteItem(int item) {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size()) return FALSE;
  model->rows.erase(model->rows.begin() + item);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  WindowModel* model = Model();
  if (!model) return FALSE;
  model->rows.clear();
  return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size()) return 0;
  return model->rows[static_cast<size_t>(item)].state & mask;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  auto apply = [&](size_t index) {
    ListViewRow& row = model->rows[index];
    UINT old = row.state;
    row.state = (row.state & ~mask) | (state & mask);
    if (old == row.state) return;
    NMLISTVIEW change;
    change.hdr.code = LVN_ITEMCHANGED;
    change.iItem = static_cast<int>(index);
    change.uOldState = old;
    change.uNewState = row.state;
    change.uChanged = 0x8;  // LVIF_STATE
    NotifyParent(model, change.hdr);
  };
  if (item == -1) {
    for (size_t i = 0; i < model->rows.size(); ++i) apply(i);
    return TRUE;
  }
  if (item < 0 || static_cast<size_t>(item) >= model->rows.size()) return FALSE;
  if ((state & mask & LVIS_SELECTED) && (model->style & LVS_SINGLESEL)) {
    for (size_t i = 0; i < model->rows.size(); ++i) {
      if (static_cast<int>(i) != item && (model->rows[i].state & LVIS_SELECTED)) {
        ListViewRow& other = model->rows[i];
        UINT old = other.state;
        other.state &= ~LVIS_SELECTED;
        NMLISTVIEW change;
        change.hdr.code = LVN_ITEMCHANGED;
        change.iItem = static_cast<int>(i);
        change.uOldState = old;
        change.uNewState = other.state;
        change.uChanged = 0x8;
        NotifyParent(model, change.hdr);
      }
    }
  }
  apply(static_cast<size_t>(item));
  return TRUE;
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
  WindowModel* model = Model();
  if (!model) return -1;
  for (size_t i = start < 0 ? 0 : static_cast<size_t>(start) + 1; i < model->rows.size(); ++i) {
    UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    if ((model->rows[i].state & wanted) == wanted) return static_cast<int>(i);
  }
  return -1;
}

UINT CListCtrl::GetSelectedCount() const {
  WindowModel* model = Model();
  if (!model) return 0;
  return static_cast<UINT>(std::count_if(model->rows.begin(), model->rows.end(),
                                         [](const ListViewRow& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

int CListCtrl::GetSelectionMark() const { return GetNextItem(-1, LVNI_SELECTED); }

std::uintptr_t CListCtrl::GetItemData(int item) const {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size()) return 0;
  return model->rows[static_cast<size_t>(item)].data;
}

BOOL CListCtrl::SetItemData(int item, std::uintptr_t data) {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size()) return FALSE;
  model->rows[static_cast<size_t>(item)].data = data;
  return TRUE;
}

BOOL CListCtrl::GetCheck(int item) const {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size()) return FALSE;
  return model->rows[static_cast<size_t>(item)].checked;
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
  WindowModel* model = Model();
  if (!model || item < 0 || static_cast<size_t>(item) >= model->rows.size()) return FALSE;
  model->rows[static_cast<size_t>(item)].checked = check;
  return TRUE;
}

DWORD CListCtrl::GetExtendedStyle() const {
  WindowModel* model = Model();
  return model ? model->listViewExStyle : 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  WindowModel* model = Model();
  if (!model) return 0;
  DWORD previous = model->listViewExStyle;
  model->listViewExStyle = style;
  return previous;
}

int CListCtrl::GetStringWidth(const char* text) const {
  CDC dc(Model());
  return dc.GetTextExtent(text ? text : "").cx;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) { return item >= 0 && item < GetItemCount(); }

// ---- trees -------------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(text, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  WindowModel* model = Model();
  if (!model) return nullptr;
  TreeNode* parentNode = parent == TVI_ROOT || !parent ? nullptr : NodeOf(parent);
  auto& siblings = parentNode ? parentNode->children : model->roots;
  auto node = std::make_unique<TreeNode>();
  node->text = text ? text : "";
  node->image = image;
  node->selectedImage = selectedImage;
  node->parent = parentNode;
  auto at = siblings.end();
  if (after == TVI_FIRST) {
    at = siblings.begin();
  } else if (after == TVI_SORT) {
    at = std::upper_bound(siblings.begin(), siblings.end(), node,
                          [](const auto& a, const auto& b) { return SortsBefore(a->text, b->text); });
  } else if (after != TVI_LAST && after) {
    auto found =
        std::find_if(siblings.begin(), siblings.end(), [after](const auto& n) { return ItemOf(n.get()) == after; });
    if (found != siblings.end()) at = found + 1;
  }
  TreeNode* raw = node.get();
  siblings.insert(at, std::move(node));
  return ItemOf(raw);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  if (item == TVI_ROOT) return DeleteAllItems();
  TreeNode* node = NodeOf(item);
  auto* siblings = SiblingsOf(model, node);
  if (!siblings) return FALSE;
  for (TreeNode* at = model->selectedNode; at; at = at->parent) {
    if (at == node) {
      model->selectedNode = nullptr;
      break;
    }
  }
  siblings->erase(std::remove_if(siblings->begin(), siblings->end(), [node](const auto& n) { return n.get() == node; }),
                  siblings->end());
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  WindowModel* model = Model();
  if (!model) return FALSE;
  model->selectedNode = nullptr;
  model->roots.clear();
  return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  WindowModel* model = Model();
  return model && !model->roots.empty() ? ItemOf(model->roots.front().get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  WindowModel* model = Model();
  if (!model) return nullptr;
  if (item == TVI_ROOT || !item) return GetRootItem();
  TreeNode* node = NodeOf(item);
  return node->children.empty() ? nullptr : ItemOf(node->children.front().get());
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  WindowModel* model = Model();
  auto* siblings = model ? SiblingsOf(model, NodeOf(item)) : nullptr;
  if (!siblings) return nullptr;
  auto at = std::find_if(siblings->begin(), siblings->end(), [item](const auto& n) { return ItemOf(n.get()) == item; });
  return at != siblings->end() && at + 1 != siblings->end() ? ItemOf((at + 1)->get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  WindowModel* model = Model();
  auto* siblings = model ? SiblingsOf(model, NodeOf(item)) : nullptr;
  if (!siblings) return nullptr;
  auto at = std::find_if(siblings->begin(), siblings->end(), [item](const auto& n) { return ItemOf(n.get()) == item; });
  return at != siblings->end() && at != siblings->begin() ? ItemOf((at - 1)->get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return item ? ItemOf(NodeOf(item)->parent) : nullptr; }

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  WindowModel* model = Model();
  return model ? ItemOf(model->selectedNode) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  WindowModel* model = Model();
  if (!model) return FALSE;
  TreeNode* node = item ? NodeOf(item) : nullptr;
  if (node == model->selectedNode) return TRUE;
  NMTREEVIEW change;
  change.hdr.code = TVN_SELCHANGED;
  change.itemOld = ItemOf(model->selectedNode);
  change.itemNew = item;
  model->selectedNode = node;
  for (TreeNode* up = node ? node->parent : nullptr; up; up = up->parent) up->expanded = true;
  NotifyParent(model, change.hdr);
  return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return item && !NodeOf(item)->children.empty(); }

CString CTreeCtrl::GetItemText(HTREEITEM item) const { return item ? NodeOf(item)->text : CString(); }

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  if (!item) return FALSE;
  NodeOf(item)->text = text ? text : "";
  return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  if (!item) return FALSE;
  image = NodeOf(item)->image;
  selectedImage = NodeOf(item)->selectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  if (!item) return FALSE;
  NodeOf(item)->image = image;
  NodeOf(item)->selectedImage = selectedImage;
  return TRUE;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const { return item ? NodeOf(item)->data : 0; }

BOOL CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data) {
  if (!item) return FALSE;
  NodeOf(item)->data = data;
  return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!item) return FALSE;
  TreeNode* node = NodeOf(item);
  node->expanded = code == TVE_EXPAND ? true : code == TVE_COLLAPSE ? false : !node->expanded;
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  WindowModel* model = Model();
  if (!model) return 0;
  std::function<UINT(const std::vector<std::unique_ptr<TreeNode>>&)> count = [&](const auto& nodes) {
    UINT total = 0;
    for (const auto& node : nodes) total += 1 + count(node->children);
    return total;
  };
  return count(model->roots);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
  for (TreeNode* up = item ? NodeOf(item)->parent : nullptr; up; up = up->parent) up->expanded = true;
  return item != nullptr;
}

CImageList* CTreeCtrl::SetImageList(CImageList*, int) { return nullptr; }

BOOL CImageList::Create(UINT bitmapId, int, int, COLORREF) {
  bitmapId_ = bitmapId;
  return TRUE;
}

// ---- progress bars -----------------------------------------------------------------------------

void CProgressCtrl::SetRange32(int low, int high) {
  if (WindowModel* model = Model()) {
    model->rangeLow = low;
    model->rangeHigh = high;
    model->position = std::clamp(model->position, std::min(low, high), std::max(low, high));
  }
}

void CProgressCtrl::GetRange(int& low, int& high) const {
  WindowModel* model = Model();
  low = model ? model->rangeLow : 0;
  high = model ? model->rangeHigh : 0;
}

int CProgressCtrl::SetPos(int position) {
  WindowModel* model = Model();
  if (!model) return 0;
  int previous = model->position;
  model->position =
      std::clamp(position, std::min(model->rangeLow, model->rangeHigh), std::max(model->rangeLow, model->rangeHigh));
  return previous;
}

int CProgressCtrl::GetPos() const {
  WindowModel* model = Model();
  return model ? model->position : 0;
}

int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }

int CProgressCtrl::SetStep(int step) {
  WindowModel* model = Model();
  if (!model) return 0;
  int previous = model->step;
  model->step = step;
  return previous;
}

// The bar starts again from the bottom once a step passes the top.
int CProgressCtrl::StepIt() {
  WindowModel* model = Model();
  if (!model) return 0;
  int previous = model->position;
  int next = previous + model->step;
  model->position = next > model->rangeHigh ? model->rangeLow + (next - model->rangeHigh) : next;
  return previous;
}
