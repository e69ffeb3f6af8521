// The flow layout of the tiles: left to right in rows, a row break starts a
// new row, a group is a nested column that sits in its row like one tile and
// may carry a frame. Every column, row and tile is recorded as a node of one
// property-list chain (parents before their children); a second pass shares
// the free width of each row among its stretchable members and moves the
// windows that changed. The chain lives for one pass.
#include <algorithm>
#include <vector>

#include "base/text.h"
#include "tiles/property_list.h"
#include "tiles/tile_engine.h"

namespace {

constexpr const char* LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// A check box's box and the space after it.
constexpr int CHECK_BOX_WIDTH = 25;

long Number(const IPropertyList* node, const char* key) {
  long value = 0;
  node->GetInteger(key, value);
  return value;
}

std::string Text(const IPropertyList* node, const char* key) {
  std::string value;
  node->GetValue(key, value);
  return value;
}

bool Has(const IPropertyList* node, const char* key) {
  std::string ignored;
  return node->GetValue(key, ignored);
}

void Put(IPropertyList* node, const char* key, long value) { node->SetLong(key, value, true, nullptr); }

void PutRect(IPropertyList* node, const TileRect& rect) {
  Put(node, "top", rect.top);
  Put(node, "left", rect.left);
  Put(node, "height", rect.Height());
  Put(node, "width", rect.Width());
}

bool IsType(const IPropertyList* node, const char* type) { return Text(node, "type") == type; }
bool Stretches(const IPropertyList* node) { return Number(node, "resize") == 1; }

// The nodes whose parent is `node`, in chain order.
std::vector<IPropertyList*> ChildrenOf(IPropertyList* root, const IPropertyList* node) {
  std::vector<IPropertyList*> children;
  for (IPropertyList* at = root; at; at = at->GetNext()) {
    if (node->GetName() && base::EqualsIgnoringCase(Text(at, "parent"), node->GetName())) children.push_back(at);
  }
  return children;
}

}  // namespace

void CTileEngine::GetAverageCharSize() {
  // A font that reports no height would put every tile on one line.
  charHeight = std::max(1, host_.FontHeight());
  avgCharWidth = std::max(1, (host_.TextWidth(LETTERS) / 26 + 1) / 2);
  gap = compactSpacing ? charHeight / 3 : 2 * charHeight / 3;
}

void CTileEngine::OffsetTileWindow(int controlId, int dx, int dy, int dw, int dh) {
  if (controlId == 0 || !host_.HasControl(controlId) || (dx == 0 && dy == 0 && dw == 0 && dh == 0)) return;
  TileRect rect = host_.GetControlRect(controlId);
  rect.left += dx;
  rect.top += dy;
  rect.right += dx + dw;
  rect.bottom += dy + dh;
  host_.MoveControl(controlId, rect, true);
}

void CTileEngine::ResizeTiles(int clientWidth, int clientHeight) {
  if (lastWidth != 0) {
    const int dx = clientWidth - lastWidth;
    const int dy = clientHeight - lastHeight;
    for (const TileRecord& tile : tiles_) {
      OffsetTileWindow(tile.controlId, static_cast<int>(dx * tile.moveFactorX), static_cast<int>(dy * tile.moveFactorY),
                       static_cast<int>(dx * tile.growFactorX), static_cast<int>(dy * tile.growFactorY));
    }
    host_.RepaintDialog();
  }
  if (minWidth != 0) {
    lastWidth = clientWidth;
    lastHeight = clientHeight;
  }
}

// ---- nodes ----------------------------------------------------------------------------------------

IPropertyList* CTileEngine::NewNode(const char* type, IPropertyList* parent) {
  auto* node = new CPropertyList;
  node->SetName(std::to_string(++nodeCounter_).c_str());
  node->SetValue("type", type, false, nullptr);
  if (parent) {
    parent->SetValue(type, node->GetName(), false, nullptr);
    node->SetValue("parent", parent->GetName(), false, nullptr);
  }
  if (layoutRoot_) layoutRoot_->AppendNode(node);
  else layoutRoot_ = node;
  return node;
}

IPropertyList* CTileEngine::NewColumnNode(IPropertyList* parentRow) { return NewNode("column", parentRow); }
IPropertyList* CTileEngine::NewRowNode(IPropertyList* column) { return NewNode("row", column); }
IPropertyList* CTileEngine::NewTileNode(IPropertyList* row) { return NewNode("tile", row); }

// ---- the first pass: placing ---------------------------------------------------------------------------

int CTileEngine::TileWidthInPixels(const TileRecord& tile) const {
  switch (tile.type) {
    case TILE_SLIDER:
    case TILE_PROGRESS:
    case TILE_CUSTOM:
    case TILE_VIEW2:
    case TILE_VIEW4: return tile.width;
    case TILE_TOGGLE: return CHECK_BOX_WIDTH + static_cast<int>(tile.width * avgCharWidth * tile.widthScale);
    default: return static_cast<int>(tile.width * avgCharWidth * tile.widthScale);
  }
}

void CTileEngine::LayoutTiles() {
  g_currentTileEngine = this;
  const bool visible = host_.IsDialogVisible();
  if (visible) host_.ShowDialog(false);
  int x = gap;
  int y = gap;
  int rowHeight = charHeight;
  extentWidth = extentHeight = gap;
  for (int i = 0; i < TileCount(); ++i) {
    if (Tile(i).type == TILE_ROW_BREAK) {
      y += rowHeight + gap;
      x = gap;
      rowHeight = charHeight;
    } else {
      // A top-level column runs to the end or to a group end that closes no
      // group; what follows such a marker is a further column to the right.
      TileRect column{x, y, x, 0};
      i = LayoutGroup(i, column, -1, nullptr);
      x = column.right;
      rowHeight = std::max(rowHeight, column.Height());
    }
    extentWidth = std::max(extentWidth, x);
    extentHeight = std::max(extentHeight, y + rowHeight);
  }
  ApplyResizeRules();
  host_.RepaintDialog();
  if (visible) host_.ShowDialog(true);
}

int CTileEngine::LayoutGroup(int index, TileRect& rect, int page, IPropertyList* parentRow) {
  int x = rect.left;
  int y = rect.top;
  int columnWidth = rect.right - rect.left;
  int rowHeight = charHeight;
  IPropertyList* column = NewColumnNode(parentRow);
  Put(column, "top", y);
  Put(column, "left", x);
  IPropertyList* row = NewRowNode(column);
  Put(row, "top", y);
  Put(row, "left", x);
  for (int i = index;; ++i) {
    while (i < TileCount() && Tile(i).page != page) ++i;
    if (i >= TileCount() || Tile(i).type == TILE_GROUP_END) {
      columnWidth = std::max(columnWidth, x + gap - rect.left);
      rect.right = rect.left + columnWidth - gap;
      rect.bottom = y + rowHeight + gap;
      Put(row, "height", rowHeight);
      Put(row, "width", x + gap - rect.left);
      Put(column, "height", y + rowHeight + gap - rect.top);
      Put(column, "width", columnWidth - gap);
      return i;
    }
    switch (Tile(i).type) {
      case TILE_ROW_BREAK:
        columnWidth = std::max(columnWidth, x + gap - rect.left);
        Put(row, "height", rowHeight);
        Put(row, "width", x + gap - rect.left);
        y += rowHeight + gap;
        x = rect.left;
        rowHeight = charHeight;
        row = NewRowNode(column);
        Put(row, "top", y);
        Put(row, "left", x);
        break;
      case TILE_GROUP: i = LayoutFramedGroup(i, x, y, rowHeight, page, row); break;
      default:
        if (HasWindow(i)) PlaceControlTile(i, x, y, rowHeight, row);
        break;
    }
  }
}

// A group: its tiles as a column inside the row, framed when the group has a
// window. Returns the index of its group end.
int CTileEngine::LayoutFramedGroup(int index, int& x, int y, int& rowHeight, int page, IPropertyList* row) {
  const bool framed = HasWindow(index);
  const int frameLeft = x;
  if (framed) x += avgCharWidth;
  const int innerTop = framed ? y + charHeight : y;
  const int firstInnerNode = nodeCounter_ + 1;
  TileRect inner{x, innerTop, x, 0};
  const int end = LayoutGroup(index + 1, inner, page, row);
  x = inner.right;
  rowHeight = std::max(rowHeight, inner.Height());
  if (!framed) return end;
  const TileRect frame{frameLeft, y, x + avgCharWidth, inner.bottom + gap};
  rowHeight += charHeight + gap;
  x = frame.right + gap;
  IPropertyList* column = layoutRoot_->FindNode(std::to_string(firstInnerNode).c_str());
  Put(column, "box", index);
  PutRect(column, frame);
  const int id = Tile(index).controlId;
  host_.MoveControl(id, frame, false);
  host_.UseDialogFont(id);
  host_.ShowControl(id, true);
  return end;
}

void CTileEngine::PlaceControlTile(int index, int& x, int y, int& rowHeight, IPropertyList* row) {
  const TileRecord& tile = Tile(index);
  const int id = tile.controlId;
  const bool takesValue =
      tile.type == TILE_BUTTON || tile.type == TILE_TEXT || tile.type == TILE_EDIT_POPUP_LIST || tile.type == TILE_EDIT;
  if (takesValue && !tile.value.empty()) host_.SetText(id, tile.value);
  if ((tile.type == TILE_TOGGLE || tile.type == TILE_RADIO_BUTTON) && !tile.label.empty())
    host_.SetText(id, tile.label);

  const int height = host_.GetControlRect(id).Height();
  rowHeight = std::max(rowHeight, height);
  TileRect rect{x, y, x + TileWidthInPixels(tile), y + height};
  x = rect.right + gap;

  IPropertyList* node = NewTileNode(row);
  Put(node, "tile", index);
  PutRect(node, rect);
  if (tile.width == 0 || tile.stretch) Put(node, "resize", 1);

  host_.MoveControl(id, rect, false);
  if ((tile.type == TILE_EDIT || tile.type == TILE_LIST_BOX) && host_.GetControlRect(id).Height() < rect.Height()) {
    --rect.top;
    ++rect.bottom;
    host_.MoveControl(id, rect, false);
  }
  host_.UseDialogFont(id);
  host_.RepaintControl(id);
  host_.ShowControl(id, true);
}

// ---- the second pass: sharing free width --------------------------------------------------------------

void CTileEngine::ShiftNodeLeft(int offset, const char* name) {
  if (offset == 0 || !layoutRoot_) return;
  IPropertyList* node = layoutRoot_->FindNode(name);
  if (!node) return;
  Put(node, "left", Number(node, "left") + offset);
  if (IsType(node, "tile") || Has(node, "box")) Put(node, "modified", 1);
  for (IPropertyList* child : ChildrenOf(layoutRoot_, node)) ShiftNodeLeft(offset, child->GetName());
}

// A column stretches its stretchable rows to its target width.
bool CTileEngine::ShareColumnWidth(IPropertyList* column) {
  const std::vector<IPropertyList*> rows = ChildrenOf(layoutRoot_, column);
  long target = 0;
  if (Has(column, "extra_space")) {
    target = Number(column, "extra_space") + Number(column, "width") - (Has(column, "box") ? gap : 0);
  } else {
    for (IPropertyList* row : rows) target = std::max(target, Number(row, "width"));
  }
  Put(column, "max_width", target);
  bool changed = false;
  for (IPropertyList* row : rows) {
    if (!Stretches(row) || target - Number(row, "width") <= avgCharWidth / 2) continue;
    Put(row, "extra_space", target - Number(row, "width"));
    changed = true;
  }
  return changed;
}

// A row shares its free width equally among its stretchable members; one
// wider than its share keeps its width and leaves the share to the others.
bool CTileEngine::ShareRowWidth(IPropertyList* row) {
  const std::vector<IPropertyList*> children = ChildrenOf(layoutRoot_, row);
  const long extra = Number(row, "extra_space");
  std::vector<bool> capped(children.size(), false);
  long count = 0;
  long total = 0;
  for (IPropertyList* child : children) {
    if (!Stretches(child)) continue;
    ++count;
    total += Number(child, "width");
  }
  long share = count > 0 ? (total + extra) / count : 0;
  for (size_t i = 0; count > 0 && i < children.size(); ++i) {
    if (!Stretches(children[i]) || capped[i] || Number(children[i], "width") <= share) continue;
    capped[i] = true;
    Put(children[i], "resize_up", 0);
    --count;
    total -= Number(children[i], "width");
    if (count > 0) share = (total + extra) / count;
    i = static_cast<size_t>(-1);  // from the first child again
  }
  bool changed = false;
  long offset = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    IPropertyList* child = children[i];
    ShiftNodeLeft(static_cast<int>(offset), child->GetName());
    const long grow = share - Number(child, "width");
    if (!Stretches(child) || capped[i] || grow < 1) continue;
    if (IsType(child, "column")) {
      Put(child, "extra_space", grow);
      changed = true;
    } else {
      Put(child, "width", Number(child, "width") + grow);
      Put(child, "modified", 1);
    }
    offset += grow;
  }
  return changed;
}

void CTileEngine::ApplyResizeRules() {
  if (!layoutRoot_) return;
  for (IPropertyList* node = layoutRoot_; node; node = node->GetNext()) {
    if (Number(node, "resize") == 0) continue;
    for (IPropertyList* at = node; at;) {
      at->SetValue("resize", "1", true, nullptr);
      const std::string parent = Text(at, "parent");
      at = parent.empty() ? nullptr : layoutRoot_->FindNode(parent.c_str());
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (IPropertyList* node = layoutRoot_; node; node = node->GetNext()) {
      if (!Stretches(node) || Has(node, "processed")) continue;
      if (IsType(node, "column")) changed = ShareColumnWidth(node) || changed;
      else if (IsType(node, "row")) changed = ShareRowWidth(node) || changed;
      Put(node, "processed", 1);
    }
  }
  MoveModifiedWindows();
  FreeLayoutNodes();
}

void CTileEngine::MoveModifiedWindows() {
  for (IPropertyList* node = layoutRoot_; node; node = node->GetNext()) {
    if (Has(node, "box") && Stretches(node)) Put(node, "modified", 1);
  }
  for (IPropertyList* node = layoutRoot_; node; node = node->GetNext()) {
    if (Number(node, "modified") != 1) continue;
    const bool boxed = Has(node, "box");
    const int index = static_cast<int>(Number(node, boxed ? "box" : "tile"));
    if (!HasWindow(index)) continue;
    const long left = Number(node, "left");
    const long top = Number(node, "top");
    long width = Number(node, "width");
    if (boxed) width += Number(node, "extra_space");
    long height = Number(node, "height");
    const int type = Tile(index).type;
    if (type == TILE_POPUP_LIST || type == TILE_EDIT_POPUP_LIST) height *= 5;  // room for the dropped list
    host_.MoveControl(Tile(index).controlId,
                      TileRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
                               static_cast<int>(top + height)},
                      false);
  }
}

// ---- showing -------------------------------------------------------------------------------------------

void CTileEngine::ShowAndSize(bool center) {
  HideWindow();
  LayoutTiles();
  if (requestedColumns == 0 || requestedRows == 0) {
    // The fit happens once: the fitted size becomes the requested one.
    const int width = extentWidth + gap;
    const int height = extentHeight + gap;
    host_.SizeDialogClient(width, height);
    minWidth = lastWidth = requestedColumns = width;
    minHeight = lastHeight = requestedRows = height;
  }
  if (center) host_.CenterDialog();
  host_.ShowDialog(true);
  running = true;
}
