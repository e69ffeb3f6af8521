// The run-time dialog builder's engine: a dialog described as a sequence of
// keyed tiles (controls and layout markers). Each control tile gets its
// window from the host as soon as it is added; the engine keeps a text value
// per tile, fills lists, enables and focuses tiles, and turns the person's
// clicks, changes and keys into at most one pending action, which runs when
// the client asks for the next turn of the dialog (StartDialog). The layout
// (tile_layout.cpp) places the windows in rows, columns and groups.
//
// Limits: 300 tiles, 300 mnemonics, and the control ids 2022 to 2171 (150
// windowed tiles), the range the dialog routes notifications for. A tile
// beyond a limit is refused with an alert and a false result; nothing is
// written past the tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tiles/tile_host.h"

class CTileEngine;
class IPropertyList;

enum TileType : int {
  TILE_TEXT = 1,
  TILE_BUTTON = 2,
  TILE_EDIT = 4,
  TILE_FOCUS_ONLY = 5,
  TILE_POPUP_LIST = 8,
  TILE_SLIDER = 9,
  TILE_MENU_ITEM = 11,
  TILE_EDIT_POPUP_LIST = 12,
  TILE_TOGGLE = 13,
  TILE_RADIO_BUTTON = 14,
  TILE_RADIO_GROUP = 15,
  TILE_CUSTOM = 16,
  TILE_VIEW2 = 17,
  TILE_GROUP = 18,
  TILE_GROUP_END = 19,
  TILE_LIST_BOX = 20,
  TILE_LIST_VIEW = 21,
  TILE_VIEW4 = 22,
  TILE_TAB = 23,
  TILE_GRID = 24,
  TILE_TEXT2 = 26,
  TILE_PROGRESS = 27,
  TILE_ROW_BREAK = 256,
};

enum TileReason : int {
  TILE_REASON_CHANGED = 1,
  TILE_REASON_SELECTED = 2,
  TILE_REASON_ENTER = 4,
  TILE_REASON_DOUBLE_CLICK = 16,
  TILE_REASON_KILL_FOCUS = 64,
};
constexpr int TILE_DEFAULT_REASONS =
    TILE_REASON_CHANGED | TILE_REASON_SELECTED | TILE_REASON_ENTER | TILE_REASON_DOUBLE_CLICK;

constexpr int MAX_TILES = 300;
constexpr int MAX_MNEMONICS = 300;
constexpr int FIRST_TILE_CONTROL_ID = 2022;
constexpr int LAST_TILE_CONTROL_ID = 2171;

// The keyboard messages HandleKey tells apart, with the window system's codes.
constexpr unsigned TILE_KEY_DOWN = 0x0100;
constexpr unsigned TILE_SYSTEM_KEY_DOWN = 0x0104;  // a key with Alt held
constexpr unsigned TILE_KEY_TAB = 0x09;
constexpr unsigned TILE_KEY_ENTER = 0x0D;
constexpr unsigned TILE_KEY_ESCAPE = 0x1B;

// Called with the engine (the dialog), the tile's key and the reason bit.
using TileActionProc = std::function<void(CTileEngine& dialog, const std::string& key, int reason)>;

struct TileRecord {
  std::string label;  // caption of a toggle or radio button
  std::string value;  // also a button's caption, a text's text, a group's frame label
  std::string key;    // compared exactly
  double moveFactorX = 0;
  double moveFactorY = 0;
  double growFactorX = 0;
  double growFactorY = 0;
  bool tabStop = true;
  int type = 0;
  int controlId = 0;  // 0 for row breaks, group ends and invisible groups
  int page = -1;      // tab page; -1 outside any
  int width = 0;      // in average character widths (pixels for sliders, progress bars, custom views); 0 stretches
  bool stretch = false;
  TileActionProc action;
  int reasonMask = TILE_DEFAULT_REASONS;
  double widthScale = 1.0;
};

struct TileMnemonic {
  std::uint8_t kind = 0;  // 16: Alt+key from a label's "&"; 1: a plain key
  std::uint16_t key = 0;
  std::uint16_t controlId = 0;
};
constexpr std::uint8_t MNEMONIC_ALT = 16;
constexpr std::uint8_t MNEMONIC_PLAIN = 1;

class CTileEngine {
 public:
  explicit CTileEngine(ITileHost& host);
  virtual ~CTileEngine();
  CTileEngine(const CTileEngine&) = delete;
  CTileEngine& operator=(const CTileEngine&) = delete;

  // ---- building: each appends one tile; false when it was refused or got no window -------
  bool AddText(const char* key, int width, int alignment, const char* text = nullptr);
  bool AddButton(const char* key, int width, const char* label, TileActionProc action = nullptr);
  bool AddToggle(const char* key, int width, const char* label);
  bool AddEditBox(const char* key, int width);
  bool AddListBox(const char* key, int width, int lines, bool multipleSelection);
  bool BeginGroup(const char* key, const char* label);  // framed only with both
  bool EndGroup();
  bool AddRowBreak();
  bool AddKeyboardButton();

  // ---- finding and reading --------------------------------------------------------------------
  int FindTile(const char* key, bool quietly = false) const;  // prints "Tile %s is not found"
  int FindTileById(int controlId) const;
  // The control id of the tile's window; 0 when it has none.
  int GetTileWindow(const char* key) const;
  // False, and `value` untouched, when no tile has the key.
  bool GetTileValue(const char* key, std::string& value);

  // ---- changing ----------------------------------------------------------------------------------
  void SetTileValue(const char* key, const char* text);
  void ClearList(const char* key);
  void AddListItem(const char* key, const char* text);
  void ModeTile(const char* key, bool enable);
  void SetTileFocus(const char* key);
  void ActionTile(const char* key, TileActionProc action, int reasonMask);
  void ReportMissingTiles(bool report) { quiet = !report; }

  // ---- running --------------------------------------------------------------------------------------
  virtual void SetRequestedSize(int columns, int rows);
  virtual void RunModalLoop() {}  // one turn of the message loop, in the dialog
  virtual void HideWindow() { host_.ShowDialog(false); }
  virtual void EndModalLoop() { running = false; }
  virtual void RunPendingAction();
  // One turn: the message loop once, then at most one action.
  void StartDialog();
  // Lays the tiles out, fits and shows the window; running from here on.
  void ShowAndSize(bool center);

  // ---- what the dialog's handlers tell the engine -----------------------------------------------
  // A command the dialog's map did not take (a click): `command` is the whole
  // command word, which equals a control id only for a click.
  bool OnTileCommand(std::uint32_t command, std::intptr_t parameter);
  bool HandleKey(int windowId, unsigned message, unsigned key, bool shift);
  void OnTileChange(int controlId);
  void OnEditKillFocus(int controlId);
  void OnTileDoubleClick(int controlId);
  // Esc and the close box: queues the "cancel" or "exit" action, else the
  // action of the plain Esc mnemonic; true when one was queued.
  bool QueueCancelAction();
  bool WaitForPendingAction(int milliseconds);

  // ---- layout (tile_layout.cpp) --------------------------------------------------------------------
  void LayoutTiles();
  int LayoutGroup(int index, TileRect& rect, int page, IPropertyList* parentRow);
  IPropertyList* NewColumnNode(IPropertyList* parentRow);
  IPropertyList* NewRowNode(IPropertyList* column);
  IPropertyList* NewTileNode(IPropertyList* row);
  void ApplyResizeRules();
  void ShiftNodeLeft(int offset, const char* name);
  // Measures the dialog's font: charHeight and avgCharWidth, and the gap.
  void GetAverageCharSize();
  // Moves and grows a tile's window by the given amounts (resizing).
  void OffsetTileWindow(int controlId, int dx, int dy, int dw, int dh);
  // The dialog's client area took this size: each tile moves and grows by its
  // shares of the change since the last size.
  void ResizeTiles(int clientWidth, int clientHeight);

  const TileRecord& Tile(int index) const { return tiles_[static_cast<size_t>(index)]; }
  TileRecord& Tile(int index) { return tiles_[static_cast<size_t>(index)]; }
  int TileCount() const { return static_cast<int>(tiles_.size()); }
  const std::vector<TileMnemonic>& Mnemonics() const { return mnemonics_; }
  ITileHost& Host() const { return host_; }

  // ---- state the dialog and the client share ---------------------------------------------------------
  int currentPage = -1;  // the tab page new tiles go on
  bool running = false;
  int result = 0;  // the client's: the engine never changes it
  int pendingTile = -1;
  bool inModalLoop = false;
  int reason = 0;
  bool ownFont = false;
  int requestedColumns = 0;
  int requestedRows = 0;
  int minWidth = 0;
  int minHeight = 0;
  int lastWidth = 0;
  int lastHeight = 0;
  int extentWidth = 0;
  int extentHeight = 0;
  int focusWindow = 0;  // control ids; 0 for none
  int lastFocusWindow = 0;
  bool compactSpacing = true;
  int charHeight = 0;
  int avgCharWidth = 0;
  int gap = 0;
  int nextControlId = 0;  // ids handed out: the next is 2022 + this
  bool quiet = false;

 private:
  // Appends a tile; -1 (after the alert) when a table is full.
  int AppendTile(const char* key, int type, int width, bool windowed);
  bool CreateTileWindow(int index, TileControl control, int height, const std::string& text, const char* failure,
                        int alignment = 0, bool multipleSelection = false);
  void RegisterMnemonic(int index, const std::string& label);
  void SetValueAt(int index, const char* text);
  void FocusAt(int index);
  void QueueAction(int index, int reason);
  void QueueIfFree(int index, int reason);
  bool IsFocusable(int index) const;
  int FirstFocusableWindow() const;
  void MoveTab(int from, bool backward);
  bool HasWindow(int index) const;
  void FreeLayoutNodes();
  IPropertyList* NewNode(const char* type, IPropertyList* parent);
  int TileWidthInPixels(const TileRecord& tile) const;
  void PlaceControlTile(int index, int& x, int y, int& rowHeight, IPropertyList* row);
  int LayoutFramedGroup(int index, int& x, int y, int& rowHeight, int page, IPropertyList* row);
  bool ShareColumnWidth(IPropertyList* column);
  bool ShareRowWidth(IPropertyList* row);
  void MoveModifiedWindows();

  ITileHost& host_;
  std::vector<TileRecord> tiles_;
  std::vector<TileMnemonic> mnemonics_;
  IPropertyList* layoutRoot_ = nullptr;
  int nodeCounter_ = 0;
};

// The engine that runs now: set by StartDialog and the layout pass, cleared
// when that engine goes.
extern CTileEngine* g_currentTileEngine;
