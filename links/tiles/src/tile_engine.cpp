#include "tiles/tile_engine.h"

#include <cstdlib>

#include "tiles/property_list.h"

CTileEngine* g_currentTileEngine = nullptr;

namespace {

constexpr const char* KEYBOARD_BUTTON = "keyboard_button";

std::string KeyText(const char* key) { return key ? key : ""; }

}  // namespace

CTileEngine::CTileEngine(ITileHost& host) : host_(host) {}

CTileEngine::~CTileEngine() {
  running = false;
  FreeLayoutNodes();
  if (g_currentTileEngine == this) g_currentTileEngine = nullptr;
}

void CTileEngine::FreeLayoutNodes() {
  DeleteNodeChain(layoutRoot_);
  layoutRoot_ = nullptr;
  nodeCounter_ = 0;
}

// ---- building -------------------------------------------------------------------------------------

int CTileEngine::AppendTile(const char* key, int type, int width, bool windowed) {
  if (TileCount() >= MAX_TILES) {
    host_.Alert("Tile " + KeyText(key) + " is not added: a dialog holds at most " + std::to_string(MAX_TILES) +
                " tiles");
    return -1;
  }
  if (windowed && FIRST_TILE_CONTROL_ID + nextControlId > LAST_TILE_CONTROL_ID) {
    host_.Alert("Tile " + KeyText(key) + " is not added: a dialog holds at most " +
                std::to_string(LAST_TILE_CONTROL_ID - FIRST_TILE_CONTROL_ID + 1) + " controls");
    return -1;
  }
  TileRecord tile;
  tile.key = KeyText(key);
  tile.page = currentPage;
  tile.type = type;
  tile.width = width;
  if (windowed) tile.controlId = FIRST_TILE_CONTROL_ID + nextControlId++;
  tiles_.push_back(std::move(tile));
  return TileCount() - 1;
}

// The initial size; the layout replaces place and width and keeps the height.
bool CTileEngine::CreateTileWindow(int index, TileControl control, int height, const std::string& text,
                                   const char* failure, int alignment, bool multipleSelection) {
  TileControlRequest request;
  request.control = control;
  request.id = Tile(index).controlId;
  request.rect = TileRect{0, 0, 100, height};
  if (control == TileControl::Edit) request.rect.right = Tile(index).width * (avgCharWidth + gap);
  request.text = text;
  request.alignment = alignment;
  request.multipleSelection = multipleSelection;
  if (host_.CreateControl(request)) return true;
  host_.Alert(failure);
  return false;
}

void CTileEngine::RegisterMnemonic(int index, const std::string& label) {
  const size_t mark = label.find('&');
  if (mark == std::string::npos || mark + 1 >= label.size()) return;
  if (static_cast<int>(mnemonics_.size()) >= MAX_MNEMONICS) {
    host_.Alert("The mnemonic of tile " + Tile(index).key + " is not added: a dialog holds at most " +
                std::to_string(MAX_MNEMONICS) + " mnemonics");
    return;
  }
  mnemonics_.push_back(TileMnemonic{MNEMONIC_ALT, static_cast<std::uint8_t>(label[mark + 1]),
                                    static_cast<std::uint16_t>(Tile(index).controlId)});
}

bool CTileEngine::AddText(const char* key, int width, int alignment, const char* text) {
  const int index = AppendTile(key, TILE_TEXT, width, true);
  if (index < 0) return false;
  const bool created = CreateTileWindow(index, TileControl::Text, charHeight, "", "Bad text", alignment);
  if (text) SetValueAt(index, text);
  return created;
}

bool CTileEngine::AddButton(const char* key, int width, const char* label, TileActionProc action) {
  const int index = AppendTile(key, TILE_BUTTON, width, true);
  if (index < 0) return false;
  Tile(index).value = KeyText(label);
  const bool created =
      CreateTileWindow(index, TileControl::Button, charHeight * 3 / 2, Tile(index).value, "Bad button");
  RegisterMnemonic(index, Tile(index).value);
  if (action) {
    Tile(index).action = std::move(action);
    Tile(index).reasonMask = TILE_DEFAULT_REASONS;
  }
  return created;
}

bool CTileEngine::AddToggle(const char* key, int width, const char* label) {
  const int index = AppendTile(key, TILE_TOGGLE, width, true);
  if (index < 0) return false;
  Tile(index).label = KeyText(label);
  const bool created = CreateTileWindow(index, TileControl::CheckBox, charHeight, Tile(index).label, "Bad button");
  RegisterMnemonic(index, Tile(index).label);
  return created;
}

bool CTileEngine::AddEditBox(const char* key, int width) {
  if (host_.HasPenInput() && !AddKeyboardButton()) return false;
  const int index = AppendTile(key, TILE_EDIT, width, true);
  if (index < 0) return false;
  return CreateTileWindow(index, TileControl::Edit, charHeight, "", "Bad edit");
}

bool CTileEngine::AddListBox(const char* key, int width, int lines, bool multipleSelection) {
  const int index = AppendTile(key, TILE_LIST_BOX, width, true);
  if (index < 0) return false;
  return CreateTileWindow(index, TileControl::ListBox, charHeight * lines, "", "Bad list", 0, multipleSelection);
}

bool CTileEngine::BeginGroup(const char* key, const char* label) {
  const bool framed = key && label;
  const int index = AppendTile(key, TILE_GROUP, 0, framed);
  if (index < 0) return false;
  if (!framed) return true;
  Tile(index).value = label;
  return CreateTileWindow(index, TileControl::GroupBox, charHeight * 3 / 2, Tile(index).value, "Bad button");
}

bool CTileEngine::EndGroup() { return AppendTile(nullptr, TILE_GROUP_END, 0, false) >= 0; }

bool CTileEngine::AddRowBreak() { return AppendTile(nullptr, TILE_ROW_BREAK, 0, false) >= 0; }

bool CTileEngine::AddKeyboardButton() {
  const int index = AppendTile(KEYBOARD_BUTTON, TILE_BUTTON, 2, true);
  if (index < 0) return false;
  Tile(index).value = "A";
  return CreateTileWindow(index, TileControl::Button, charHeight, Tile(index).value, "Bad button");
}

// ---- finding and reading ------------------------------------------------------------------------

int CTileEngine::FindTile(const char* key, bool quietly) const {
  if (!key) return -1;
  for (int i = 0; i < TileCount(); ++i) {
    if (Tile(i).key == key) return i;
  }
  if (!quiet && !quietly) host_.PrintLine("Tile " + std::string(key) + " is not found");
  return -1;
}

int CTileEngine::FindTileById(int controlId) const {
  if (controlId == 0) return -1;
  for (int i = 0; i < TileCount(); ++i) {
    if (Tile(i).controlId == controlId) return i;
  }
  return -1;
}

int CTileEngine::GetTileWindow(const char* key) const {
  const int index = FindTile(key);
  return HasWindow(index) ? Tile(index).controlId : 0;
}

bool CTileEngine::HasWindow(int index) const {
  return index >= 0 && index < TileCount() && Tile(index).controlId != 0 && host_.HasControl(Tile(index).controlId);
}

bool CTileEngine::GetTileValue(const char* key, std::string& value) {
  const int index = FindTile(key);
  if (index < 0) return false;
  value = Tile(index).value;
  return true;
}

// ---- changing -------------------------------------------------------------------------------------

void CTileEngine::SetTileValue(const char* key, const char* text) {
  const int index = FindTile(key);
  if (index >= 0) SetValueAt(index, text);
}

void CTileEngine::SetValueAt(int index, const char* text) {
  TileRecord& tile = Tile(index);
  tile.value = KeyText(text);
  if (!HasWindow(index)) return;
  const int id = tile.controlId;
  const int number = std::atoi(tile.value.c_str());
  switch (tile.type) {
    case TILE_BUTTON:
    case TILE_EDIT:
    case TILE_EDIT_POPUP_LIST:
    case TILE_TEXT:
    case TILE_TEXT2:
    case TILE_GROUP: host_.SetText(id, tile.value); break;
    case TILE_TOGGLE: host_.SetCheck(id, tile.value == "1"); break;
    case TILE_LIST_BOX:
      // A list that allows several selections takes "n" and "-n" item by item.
      if (!host_.SelectListItem(id, number)) {
        host_.SetListItemSelected(id, std::abs(number), tile.value.find('-') == std::string::npos);
      }
      break;
    default: break;
  }
  const bool repaintNow = tile.type == TILE_TEXT || tile.type == TILE_TEXT2 || tile.type == TILE_TOGGLE;
  if (tile.page != -1 || repaintNow) host_.RepaintControl(id);
}

void CTileEngine::ClearList(const char* key) {
  const int index = FindTile(key);
  if (index < 0 || !HasWindow(index)) return;
  const TileRecord& tile = Tile(index);
  if (tile.type != TILE_POPUP_LIST && tile.type != TILE_EDIT_POPUP_LIST && tile.type != TILE_LIST_BOX) return;
  host_.ClearList(tile.controlId);
  if (tile.type == TILE_EDIT_POPUP_LIST && !tile.value.empty()) host_.SetText(tile.controlId, tile.value);
}

void CTileEngine::AddListItem(const char* key, const char* text) {
  const int index = FindTile(key);
  if (index < 0 || !HasWindow(index)) return;
  const int type = Tile(index).type;
  if (type == TILE_POPUP_LIST || type == TILE_EDIT_POPUP_LIST || type == TILE_LIST_BOX) {
    host_.AddListItem(Tile(index).controlId, KeyText(text));
  }
}

void CTileEngine::ModeTile(const char* key, bool enable) {
  const int index = FindTile(key);
  if (index < 0) return;
  switch (Tile(index).type) {
    case TILE_BUTTON:
    case TILE_RADIO_BUTTON:
    case TILE_LIST_BOX:
    case TILE_LIST_VIEW:
    case TILE_POPUP_LIST:
    case TILE_TOGGLE:
    case TILE_EDIT:
    case TILE_EDIT_POPUP_LIST:
    case TILE_FOCUS_ONLY:
    case TILE_TEXT:
    case TILE_TEXT2:
      if (HasWindow(index)) host_.EnableControl(Tile(index).controlId, enable);
      break;
    default: break;
  }
}

void CTileEngine::SetTileFocus(const char* key) {
  const int index = FindTile(key);
  if (index >= 0) FocusAt(index);
}

void CTileEngine::FocusAt(int index) {
  if (!HasWindow(index)) return;
  const TileRecord& tile = Tile(index);
  host_.FocusControl(tile.controlId);
  if (tile.type == TILE_EDIT || tile.type == TILE_EDIT_POPUP_LIST) host_.SelectAllText(tile.controlId);
  focusWindow = tile.controlId;
}

void CTileEngine::ActionTile(const char* key, TileActionProc action, int reasonMask) {
  const int index = FindTile(key);
  if (index < 0) return;
  Tile(index).action = std::move(action);
  Tile(index).reasonMask = reasonMask;
}

void CTileEngine::SetRequestedSize(int columns, int rows) {
  requestedColumns = columns;
  requestedRows = rows;
}

// ---- actions --------------------------------------------------------------------------------------

// The reason is kept even when the mask lets nothing be queued.
void CTileEngine::QueueAction(int index, int why) {
  if (!Tile(index).action) return;
  reason = why;
  if (Tile(index).reasonMask & why) pendingTile = index;
}

// Change notifications wait a little for a pending action, then give up.
void CTileEngine::QueueIfFree(int index, int why) {
  if (!Tile(index).action) return;
  reason = why;
  if ((Tile(index).reasonMask & why) && WaitForPendingAction(10)) pendingTile = index;
}

bool CTileEngine::WaitForPendingAction(int milliseconds) {
  if (pendingTile < 0) return true;
  const int count = TileCount();
  for (int round = 0; round < milliseconds / 5; ++round) {
    if (TileCount() < count) return false;
    if (pendingTile < 0) return true;
    host_.Sleep(5);
  }
  return pendingTile < 0;
}

void CTileEngine::RunPendingAction() {
  const int index = pendingTile;
  pendingTile = -1;
  if (index >= 0 && index < TileCount()) {
    // A copy: the action may give its tile another one.
    const TileActionProc action = Tile(index).action;
    const std::string key = Tile(index).key;
    if (action) action(*this, key, reason);
  }
  if (focusWindow) host_.FocusControl(focusWindow);
}

bool CTileEngine::IsFocusable(int index) const {
  switch (Tile(index).type) {
    case TILE_BUTTON:
    case TILE_EDIT:
    case TILE_FOCUS_ONLY:
    case TILE_POPUP_LIST:
    case TILE_EDIT_POPUP_LIST:
    case TILE_TOGGLE:
    case TILE_RADIO_BUTTON: return Tile(index).tabStop && HasWindow(index);
    default: return false;
  }
}

int CTileEngine::FirstFocusableWindow() const {
  for (int i = 0; i < TileCount(); ++i) {
    if (IsFocusable(i)) return Tile(i).controlId;
  }
  return 0;
}

void CTileEngine::StartDialog() {
  g_currentTileEngine = this;
  if (focusWindow) {
    if (host_.FocusedControl() != focusWindow) host_.FocusControl(focusWindow);
    lastFocusWindow = focusWindow;
    focusWindow = 0;
  }
  inModalLoop = true;
  RunModalLoop();
  inModalLoop = false;
  if (!running || pendingTile < 0) return;
  focusWindow = host_.FocusedControl();
  if (!focusWindow) focusWindow = lastFocusWindow;
  if (!focusWindow) focusWindow = FirstFocusableWindow();
  RunPendingAction();
}

// ---- what the dialog's handlers report ---------------------------------------------------------------

bool CTileEngine::OnTileCommand(std::uint32_t command, std::intptr_t parameter) {
  const int index =
      command <= static_cast<std::uint32_t>(LAST_TILE_CONTROL_ID) ? FindTileById(static_cast<int>(command)) : -1;
  if (index < 0) return false;
  TileRecord& tile = Tile(index);
  if (tile.type == TILE_TOGGLE && HasWindow(index)) tile.value = host_.IsChecked(tile.controlId) ? "1" : "0";
  if (tile.key == KEYBOARD_BUTTON) {
    // The button feeds the edit added right after it.
    if (HasWindow(index + 1)) host_.SendPenInput(Tile(index + 1).controlId);
    return true;
  }
  QueueAction(index, tile.type == TILE_VIEW2 ? static_cast<int>(parameter) : TILE_REASON_SELECTED);
  return true;
}

void CTileEngine::MoveTab(int from, bool backward) {
  const int count = TileCount();
  const int remembered = focusWindow;
  int at = from;
  for (int tried = 1; tried < count; ++tried) {
    at = (at + (backward ? count - 1 : 1)) % count;
    if (!IsFocusable(at)) continue;
    FocusAt(at);
    if (host_.FocusedControl() == Tile(at).controlId) return;
  }
  focusWindow = remembered;  // the focus stays where it was
}

bool CTileEngine::HandleKey(int windowId, unsigned message, unsigned key, bool shift) {
  if (message == TILE_KEY_DOWN && key == TILE_KEY_ENTER) {
    for (int i = 0; i < TileCount(); ++i) {
      if (windowId == 0 || Tile(i).controlId != windowId || !Tile(i).action) continue;
      QueueAction(i, TILE_REASON_ENTER);
      return pendingTile == i;
    }
    return false;
  }
  if (message == TILE_KEY_DOWN && key == TILE_KEY_TAB) {
    const int focused = FindTileById(host_.FocusedControl());
    if (focused < 0 || Tile(focused).type == TILE_GRID) return false;
    MoveTab(focused, shift);
    return true;
  }
  const std::uint8_t kind = message == TILE_KEY_DOWN ? MNEMONIC_PLAIN : MNEMONIC_ALT;
  if (message != TILE_KEY_DOWN && message != TILE_SYSTEM_KEY_DOWN) return false;
  for (const TileMnemonic& mnemonic : mnemonics_) {
    if (mnemonic.kind != kind || mnemonic.key != key) continue;
    const int index = FindTileById(mnemonic.controlId);
    if (index < 0) return false;
    if (kind == MNEMONIC_ALT) {
      host_.FocusControl(mnemonic.controlId);
      if (Tile(index).type == TILE_TOGGLE) SetValueAt(index, host_.IsChecked(mnemonic.controlId) ? "0" : "1");
    }
    if (!Tile(index).action) return false;
    QueueAction(index, TILE_REASON_SELECTED);
    return pendingTile == index;
  }
  return false;
}

void CTileEngine::OnTileChange(int controlId) {
  const int index = FindTileById(controlId);
  if (index < 0) return;
  TileRecord& tile = Tile(index);
  switch (tile.type) {
    case TILE_EDIT:
    case TILE_EDIT_POPUP_LIST:
    case TILE_TEXT: tile.value = host_.GetText(controlId); break;
    case TILE_POPUP_LIST: tile.value = std::to_string(host_.GetListSelection(controlId)); break;
    case TILE_LIST_BOX: {
      const int selected = host_.GetListSelection(controlId);
      tile.value = selected < 0 ? "" : std::to_string(selected);
      break;
    }
    default: break;
  }
  QueueIfFree(index, TILE_REASON_CHANGED);
}

void CTileEngine::OnEditKillFocus(int controlId) {
  const int index = FindTileById(controlId);
  if (index >= 0 && Tile(index).type == TILE_EDIT) QueueIfFree(index, TILE_REASON_KILL_FOCUS);
}

void CTileEngine::OnTileDoubleClick(int controlId) {
  const int index = FindTileById(controlId);
  if (index >= 0) QueueIfFree(index, TILE_REASON_DOUBLE_CLICK);
}

bool CTileEngine::QueueCancelAction() {
  int index = FindTile("cancel", true);
  if (index < 0) index = FindTile("exit", true);
  if (index < 0 || !Tile(index).action || !(Tile(index).reasonMask & TILE_REASON_SELECTED)) {
    index = -1;
    for (const TileMnemonic& mnemonic : mnemonics_) {
      if (mnemonic.kind != MNEMONIC_PLAIN || mnemonic.key != TILE_KEY_ESCAPE) continue;
      const int owner = FindTileById(mnemonic.controlId);
      if (owner >= 0 && Tile(owner).action && (Tile(owner).reasonMask & TILE_REASON_SELECTED)) index = owner;
      break;
    }
  }
  if (index < 0) return false;
  reason = TILE_REASON_SELECTED;
  pendingTile = index;
  return true;
}
