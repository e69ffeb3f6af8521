/*
 * Drives a CTileEngine through a fake host that stands in for the windows and keeps the controls,
 * alerts, printed lines and focus. The Add methods append tiles and make their controls; clicks,
 * edits and keys then go in through the On methods, HandleKey or QueueCancelAction. A notification
 * whose reason is in the tile's mask puts the tile's index in pendingTile and its cause in reason,
 * and the next StartDialog turn runs that action, which the tests see in calls. Sizes depend on
 * the measured font, so the fixture measures it before a test adds its first tile.
 */
#include "tiles/tile_engine.h"

#include <gtest/gtest.h>

#include "fake_tile_host.h"

namespace {

// Equality covers both fields, so one vector comparison checks the order, the keys and the reasons
// of the actions that ran.
struct Call {
  std::string key;
  int reason = 0;
  bool operator==(const Call&) const = default;
};

class TileEngineTest : public ::testing::Test {
 protected:
  // The edit's width and the list's height at creation come from these metrics, so a tile added
  // before this call would be sized from unmeasured values.
  void SetUp() override { engine.GetAverageCharSize(); }

  // The returned action appends to calls only when the engine runs it, so an entry there means
  // run, not merely queued.
  TileActionProc Record() {
    return [this](CTileEngine&, const std::string& key, int reason) { calls.push_back({key, reason}); };
  }
  // The key must belong to an added tile: FindTile gives -1 for an unknown one, and that would go
  // straight into Tile as an index.
  int IdOf(const char* key) { return engine.Tile(engine.FindTile(key)).controlId; }
  std::string ValueOf(const char* key) {
    // GetTileValue leaves its output alone when the tile is missing, so this start value tells a
    // failed lookup from an empty value.
    std::string value = "untouched";
    EXPECT_TRUE(engine.GetTileValue(key, value)) << key;
    return value;
  }

  // Declared before the engine because members are built in order and the engine takes the host in
  // its constructor.
  FakeTileHost host;
  CTileEngine engine{host};
  std::vector<Call> calls;
};

TEST_F(TileEngineTest, EachAddMakesItsWindowWithTheNextControlId) {
  engine.AddText("label", 10, 2, "Name");
  engine.AddButton("ok", 10, "&OK", Record());
  engine.AddToggle("tidy", 12, "&Tidy");
  engine.AddEditBox("name", 20);
  engine.AddListBox("list", 20, 4, true);
  engine.BeginGroup("frame", "Options");
  engine.BeginGroup(nullptr, "Invisible");
  engine.EndGroup();
  engine.AddRowBreak();
  // At creation the edit alone is sized by its requested width; the list asks for 20 and still
  // gets 100. The list's height is its 4 rows of 13, which is 52. ShowAndSize sets the final
  // rectangles later.
  struct Expected {
    int type;
    int controlId;
    TileControl control;
    TileRect rect;
  } expected[] = {
      {TILE_TEXT, 2022, TileControl::Text, {0, 0, 100, 13}},
      {TILE_BUTTON, 2023, TileControl::Button, {0, 0, 100, 19}},
      {TILE_TOGGLE, 2024, TileControl::CheckBox, {0, 0, 100, 13}},
      {TILE_EDIT, 2025, TileControl::Edit, {0, 0, 200, 13}},  // 20 x (6 + 4)
      {TILE_LIST_BOX, 2026, TileControl::ListBox, {0, 0, 100, 52}},
      {TILE_GROUP, 2027, TileControl::GroupBox, {0, 0, 100, 19}},
  };
  // Six tiles with a window, then the invisible group, its end and the row break. The loops below
  // index up to 8, so a shorter table has to stop the test here.
  ASSERT_EQ(engine.TileCount(), 9);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(engine.Tile(i).type, expected[i].type) << i;
    EXPECT_EQ(engine.Tile(i).controlId, expected[i].controlId) << i;
    const FakeControl& control = host.At(expected[i].controlId);
    EXPECT_EQ(control.request.control, expected[i].control) << i;
    EXPECT_EQ(control.rect, expected[i].rect) << i;
  }
  EXPECT_EQ(engine.GetTileWindow("list"), 2026);
  EXPECT_EQ(host.At(2022).request.alignment, 2);
  EXPECT_EQ(host.At(2022).text, "Name");
  EXPECT_EQ(host.At(2023).text, "&OK");
  EXPECT_EQ(host.At(2024).text, "&Tidy");
  EXPECT_TRUE(host.At(2026).request.multipleSelection);
  // These three take a place in the table but no window and no control id, which is why
  // nextControlId ends at 6 and not 9.
  for (int i = 6; i < 9; ++i) EXPECT_EQ(engine.Tile(i).controlId, 0) << i;
  EXPECT_EQ(engine.nextControlId, 6);
  EXPECT_EQ(engine.Tile(1).reasonMask, TILE_DEFAULT_REASONS);
  // One entry for each caption with an ampersand, in the order of adding: "&OK", then "&Tidy".
  ASSERT_EQ(engine.Mnemonics().size(), 2u);
  EXPECT_EQ(engine.Mnemonics()[0].key, 'O');
  EXPECT_EQ(engine.Mnemonics()[1].controlId, 2024);
}

TEST_F(TileEngineTest, AControlThatCannotBeMadeIsAlertedAndStaysCounted) {
  host.refuseControls = true;
  EXPECT_FALSE(engine.AddButton("ok", 10, "OK"));
  EXPECT_FALSE(engine.AddEditBox("name", 10));
  EXPECT_FALSE(engine.AddText("t", 10, 0));
  EXPECT_FALSE(engine.AddListBox("l", 10, 2, false));
  EXPECT_EQ(host.alerts, (std::vector<std::string>{"Bad button", "Bad edit", "Bad text", "Bad list"}));
  // A failed control keeps its tile and uses up its id, so the indexes and ids of later tiles do
  // not depend on whether earlier windows could be made.
  EXPECT_EQ(engine.TileCount(), 4);
  EXPECT_EQ(engine.nextControlId, 4);
  EXPECT_EQ(engine.GetTileWindow("name"), 0);
  engine.SetTileValue("name", "kept");  // no window: only the value
  EXPECT_EQ(ValueOf("name"), "kept");
}

TEST_F(TileEngineTest, TheTablesRefuseATileBeyondTheirLimits) {
  // Ids start at 2022, so 150 controls end at 2171, and the refused button would have been 2172.
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(engine.AddText(("t" + std::to_string(i)).c_str(), 1, 0));
  EXPECT_FALSE(engine.AddButton("one_too_many", 10, "&X"));
  EXPECT_EQ(host.alerts,
            (std::vector<std::string>{"Tile one_too_many is not added: a dialog holds at most 150 controls"}));
  EXPECT_EQ(host.controls.count(2172), 0u);
  EXPECT_EQ(engine.FindTile("one_too_many", true), -1);
  // The refusal must leave no trace of "&X", or Alt+X would lead to a tile that is not in the
  // table.
  EXPECT_TRUE(engine.Mnemonics().empty());
  EXPECT_EQ(engine.Tile(149).controlId, 2171);

  while (engine.TileCount() < MAX_TILES) ASSERT_TRUE(engine.AddRowBreak());
  // Row breaks use no control, so they go past the limit of 150 controls and stop only at the
  // limit on tiles.
  EXPECT_FALSE(engine.AddRowBreak());
  EXPECT_FALSE(engine.EndGroup());
  EXPECT_EQ(engine.TileCount(), MAX_TILES);
  EXPECT_EQ(host.alerts.back(), "Tile  is not added: a dialog holds at most 300 tiles");
}

TEST_F(TileEngineTest, ValuesShowInTheirWindowsAndReadBack) {
  engine.AddText("text", 10, 0);
  engine.AddButton("button", 10, "Go");
  engine.AddToggle("toggle", 10, "Tidy");
  engine.AddEditBox("edit", 10);
  engine.BeginGroup("frame", "Options");
  engine.AddListBox("list", 10, 3, false);
  engine.AddListBox("multi", 10, 3, true);
  for (const char* list : {"list", "multi"}) {
    for (const char* item : {"A", "B", "C", "D"}) engine.AddListItem(list, item);
  }
  EXPECT_EQ(ValueOf("list"), "");  // nothing selected

  // The cases share one dialog and run in order. On the multiple-selection list "3" selects item
  // 3, "1" adds item 1, and "-3" takes item 3 away again, leaving {1}; the value itself reads back
  // as the text last set. A toggle's value changes its check mark and leaves its caption.
  struct Case {
    const char* key;
    const char* value;
    std::string shownText;
    bool checked;
    std::set<int> selected;
  } cases[] = {
      {"text", "Hello", "Hello", false, {}}, {"button", "Stop", "Stop", false, {}},
      {"edit", "P10", "P10", false, {}},     {"frame", "Layers", "Layers", false, {}},
      {"toggle", "1", "Tidy", true, {}},     {"toggle", "0", "Tidy", false, {}},
      {"list", "2", "", false, {2}},         {"multi", "3", "", false, {3}},
      {"multi", "1", "", false, {1, 3}},     {"multi", "-3", "", false, {1}},
  };
  for (const Case& c : cases) {
    engine.SetTileValue(c.key, c.value);
    const FakeControl& control = host.At(IdOf(c.key));
    EXPECT_EQ(ValueOf(c.key), c.value) << c.key << " " << c.value;
    EXPECT_EQ(control.text, c.shownText) << c.key << " " << c.value;
    EXPECT_EQ(control.checked, c.checked) << c.key << " " << c.value;
    EXPECT_EQ(control.selected, c.selected) << c.key << " " << c.value;
  }
  // Setting an edit's text is a change, as typing is.
  EXPECT_EQ(host.changedEdits, std::vector<int>{IdOf("edit")});

  // What the person picks reaches the value through the change notification.
  host.At(IdOf("list")).selected = {1};
  // Changing the control alone does not touch the tile's value; this notification makes the engine
  // read the control again.
  engine.OnTileChange(IdOf("list"));
  EXPECT_EQ(ValueOf("list"), "1");
  host.At(IdOf("list")).selected.clear();
  engine.OnTileChange(IdOf("list"));
  EXPECT_EQ(ValueOf("list"), "");
  host.At(IdOf("edit")).text = "typed";
  engine.OnTileChange(IdOf("edit"));
  EXPECT_EQ(ValueOf("edit"), "typed");

  engine.ClearList("list");
  EXPECT_TRUE(host.At(IdOf("list")).items.empty());
  engine.ModeTile("button", false);
  EXPECT_FALSE(host.At(IdOf("button")).enabled);
  // Disabling acts on the window and leaves tabStop set, so moving by Tab has to look at the
  // enabled state as well.
  EXPECT_TRUE(engine.Tile(engine.FindTile("button")).tabStop);
}

TEST_F(TileEngineTest, AValueOfAnyLengthReadsWhole) {
  engine.AddEditBox("edit", 10);
  // Long enough that reading through a small fixed buffer would cut the text.
  const std::string longText(5000, 'x');
  engine.SetTileValue("edit", longText.c_str());
  EXPECT_EQ(ValueOf("edit"), longText);
}

TEST_F(TileEngineTest, AMissingTileIsReportedUnlessQuiet) {
  std::string value = "untouched";
  EXPECT_FALSE(engine.GetTileValue("nothing", value));
  EXPECT_EQ(value, "untouched");
  engine.SetTileValue("nothing", "x");
  // One line from GetTileValue and one from SetTileValue. The count stays at 2 below because
  // reporting is then off.
  EXPECT_EQ(host.lines, (std::vector<std::string>{"Tile nothing is not found", "Tile nothing is not found"}));
  engine.ReportMissingTiles(false);
  engine.SetTileFocus("nothing");
  EXPECT_EQ(engine.FindTile("nothing", true), -1);
  EXPECT_EQ(host.lines.size(), 2u);
}

TEST_F(TileEngineTest, OneActionWaitsAtATimeAndRunsOnTheNextTurn) {
  engine.AddButton("ok", 10, "OK", Record());
  engine.AddEditBox("name", 10);
  engine.ActionTile("name", Record(), TILE_REASON_CHANGED | TILE_REASON_KILL_FOCUS);
  engine.AddToggle("tidy", 10, "Tidy");
  engine.ActionTile("tidy", Record(), TILE_REASON_CHANGED);  // clicks do not run it
  // Set by hand because ShowAndSize is not called here; StartDialog runs actions only while this
  // is true.
  engine.running = true;

  // The low word carries the control id and the high word the notification code, where 0 is a
  // click.
  EXPECT_TRUE(engine.OnTileCommand(static_cast<std::uint32_t>(IdOf("ok")), 0));
  EXPECT_EQ(engine.pendingTile, 0);
  // A change while the click waits: the notification waits 10 ms, then is dropped.
  engine.OnTileChange(IdOf("name"));
  EXPECT_EQ(host.sleptMilliseconds, 10);
  EXPECT_EQ(engine.pendingTile, 0);
  EXPECT_EQ(engine.reason, TILE_REASON_CHANGED);  // the reason is kept all the same

  // The dropped change has overwritten the one shared reason, so it is put back before the waiting
  // click runs.
  engine.reason = TILE_REASON_SELECTED;
  engine.StartDialog();
  EXPECT_EQ(calls, (std::vector<Call>{{"ok", TILE_REASON_SELECTED}}));
  EXPECT_EQ(engine.pendingTile, -1);

  // A click on the toggle updates its value; its mask lets no action wait.
  host.At(IdOf("tidy")).checked = true;
  // True means the click belonged to a tile, not that an action was queued: the value is updated,
  // while pendingTile and reason stay as they were.
  EXPECT_TRUE(engine.OnTileCommand(static_cast<std::uint32_t>(IdOf("tidy")), 0));
  EXPECT_EQ(ValueOf("tidy"), "1");
  EXPECT_EQ(engine.pendingTile, -1);
  EXPECT_EQ(engine.reason, TILE_REASON_SELECTED);

  // Losing the focus is in the mask of "name", so this one is queued and the next turn runs it.
  engine.OnEditKillFocus(IdOf("name"));
  engine.StartDialog();
  engine.OnTileDoubleClick(IdOf("name"));  // not in the mask
  engine.StartDialog();
  EXPECT_EQ(calls.back(), (Call{"name", TILE_REASON_KILL_FOCUS}));
  EXPECT_EQ(calls.size(), 2u);

  // A notification code with the click's id is no click.
  EXPECT_FALSE(engine.OnTileCommand(static_cast<std::uint32_t>(IdOf("ok")) | (0x0300u << 16), 0));
  EXPECT_FALSE(engine.OnTileCommand(1, 0));
}

TEST_F(TileEngineTest, TheActionRunsAndTheFocusGoesBackWhereItWas) {
  engine.AddEditBox("name", 10);
  engine.AddButton("ok", 10, "OK", [this](CTileEngine& dialog, const std::string& key, int reason) {
    calls.push_back({key, reason});
    host.focus = 0;  // the action's own dialog took the focus away
    dialog.EndModalLoop();
  });
  engine.running = true;
  engine.SetTileFocus("name");
  engine.StartDialog();  // nothing waits
  // After an idle turn this holds the focused window, the place the focus returns to once an
  // action has run.
  EXPECT_EQ(engine.lastFocusWindow, IdOf("name"));
  engine.OnTileCommand(static_cast<std::uint32_t>(IdOf("ok")), 0);
  engine.StartDialog();
  EXPECT_EQ(calls, (std::vector<Call>{{"ok", TILE_REASON_SELECTED}}));
  // The focus goes back even though the action cleared it and ended the loop.
  EXPECT_EQ(host.focus, IdOf("name"));
  EXPECT_FALSE(engine.running);
  engine.OnTileCommand(static_cast<std::uint32_t>(IdOf("ok")), 0);
  engine.StartDialog();  // ended: the action no longer runs
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TileEngineTest, TabSkipsDisabledTilesListsAndTexts) {
  engine.AddEditBox("first", 10);
  engine.AddText("label", 10, 0);
  engine.AddListBox("list", 10, 3, false);
  engine.AddButton("disabled", 10, "No");
  engine.AddToggle("last", 10, "Last");
  engine.ModeTile("disabled", false);
  host.focus = IdOf("first");
  // Each step starts where the last one left the focus. Only "first" and "last" can take it, so
  // Tab from "last" wraps round to "first", and Shift+Tab from "first" wraps to "last".
  struct Step {
    bool shift;
    const char* expected;
  } steps[] = {{false, "last"}, {false, "first"}, {true, "last"}, {true, "first"}};
  for (const Step& step : steps) {
    EXPECT_TRUE(engine.HandleKey(host.focus, TILE_KEY_DOWN, TILE_KEY_TAB, step.shift));
    EXPECT_EQ(host.focus, IdOf(step.expected));
  }
  engine.ModeTile("last", false);
  EXPECT_TRUE(engine.HandleKey(host.focus, TILE_KEY_DOWN, TILE_KEY_TAB, false));
  EXPECT_EQ(host.focus, IdOf("first"));  // nowhere else to go
  host.focus = 0;
  EXPECT_FALSE(engine.HandleKey(0, TILE_KEY_DOWN, TILE_KEY_TAB, false));  // not on a tile
}

TEST_F(TileEngineTest, EnterQueuesOnlyTheActionOfTheFocusedTile) {
  engine.AddEditBox("plain", 10);
  engine.AddEditBox("search", 10);
  engine.ActionTile("search", Record(), TILE_REASON_ENTER);
  EXPECT_FALSE(engine.HandleKey(IdOf("plain"), TILE_KEY_DOWN, TILE_KEY_ENTER, false));
  EXPECT_EQ(engine.pendingTile, -1);
  EXPECT_TRUE(engine.HandleKey(IdOf("search"), TILE_KEY_DOWN, TILE_KEY_ENTER, false));
  // The index of "search", the second tile; "plain" has no Enter in its mask, so its key press was
  // left unhandled.
  EXPECT_EQ(engine.pendingTile, 1);
  EXPECT_EQ(engine.reason, TILE_REASON_ENTER);
}

TEST_F(TileEngineTest, AltWithTheLetterAfterTheAmpersandSelects) {
  engine.AddButton("upper", 10, "&Apply", Record());
  engine.AddButton("lower", 10, "&bold", Record());
  engine.AddToggle("tidy", 10, "&Tidy");
  engine.AddButton("none", 10, "&Nothing");  // no action
  // Handled means that an action was queued, not that the letter was found: 'N' moves the focus to
  // its button but returns false, as that button has no action.
  struct Case {
    unsigned key;
    bool handled;
    const char* focused;  // null: the focus stays
    int pending;
  } cases[] = {
      {'A', true, "upper", 0},
      {'B', false, nullptr, -1},  // "&b" keeps the lower-case letter, which no key gives
      {'N', false, "none", -1},
      {'Z', false, nullptr, -1},
  };
  for (const Case& c : cases) {
    host.focus = 0;
    // Only one action can wait, so the slot is emptied before each case, or the result of 'A'
    // would carry over into the next.
    engine.pendingTile = -1;
    EXPECT_EQ(engine.HandleKey(0, TILE_SYSTEM_KEY_DOWN, c.key, false), c.handled) << c.key;
    EXPECT_EQ(host.focus, c.focused ? IdOf(c.focused) : 0) << c.key;
    EXPECT_EQ(engine.pendingTile, c.pending) << c.key;
  }
  EXPECT_EQ(engine.reason, TILE_REASON_SELECTED);
  EXPECT_FALSE(engine.HandleKey(0, TILE_KEY_DOWN, 'A', false));  // without Alt, no mnemonic

  // Alt on a toggle flips it, action or not.
  EXPECT_FALSE(engine.HandleKey(0, TILE_SYSTEM_KEY_DOWN, 'T', false));
  EXPECT_TRUE(host.At(IdOf("tidy")).checked);
  EXPECT_EQ(ValueOf("tidy"), "1");
}

TEST_F(TileEngineTest, EscapeQueuesTheCancelOrExitAction) {
  engine.AddButton("exit", 10, "Exit", Record());
  EXPECT_TRUE(engine.QueueCancelAction());
  EXPECT_EQ(engine.pendingTile, 0);
  engine.pendingTile = -1;
  engine.AddButton("cancel", 10, "Cancel", Record());
  EXPECT_TRUE(engine.QueueCancelAction());
  // "cancel" wins over "exit" although it was added later; 1 is its index.
  EXPECT_EQ(engine.pendingTile, 1);
  EXPECT_EQ(engine.reason, TILE_REASON_SELECTED);
  engine.pendingTile = -1;
  engine.ActionTile("cancel", Record(), TILE_REASON_ENTER);  // Esc is no reason of its
  // "exit" still has an action that would accept the reason, but a "cancel" tile that refuses it
  // does not pass the request on.
  EXPECT_FALSE(engine.QueueCancelAction());
  EXPECT_TRUE(host.lines.empty());  // looked up quietly
}

TEST_F(TileEngineTest, EachKeyboardButtonFeedsItsOwnEdit) {
  host.penInput = true;
  engine.AddEditBox("first", 10);
  engine.AddEditBox("second", 10);
  // With pen input each edit is preceded by its own button: 0 and 2 are buttons, 1 and 3 the
  // edits. The buttons share one key and FindTile gives the first, so the second is reached by
  // index.
  ASSERT_EQ(engine.TileCount(), 4);
  EXPECT_EQ(engine.FindTile("keyboard_button"), 0);
  EXPECT_EQ(host.At(engine.Tile(2).controlId).text, "A");
  EXPECT_TRUE(engine.OnTileCommand(static_cast<std::uint32_t>(engine.Tile(2).controlId), 0));
  EXPECT_EQ(host.At(IdOf("second")).penRequests, 1);
  EXPECT_EQ(host.At(IdOf("first")).penRequests, 0);
  // The engine serves this click itself by asking for pen input on the edit, so nothing is left
  // for StartDialog to run.
  EXPECT_EQ(engine.pendingTile, -1);
}

}  // namespace
