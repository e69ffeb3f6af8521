// The tile dialog as a window of the framework, driven by the scripted
// driver: a person's clicks, typing, keys and the close box reach the tiles'
// actions a turn at a time.
#include "tiles/tile_dlg.h"

#include <gtest/gtest.h>

#include "arx/host.h"
#include "mfc/font.h"
#include "ui/script.h"
#include "ui/scripted_driver.h"

namespace {

// Control ids in the order the tiles are added.
constexpr int TABLE = 2023;
// Texts and spacers use up ids but row breaks do not: the table label is 2022, the key label 2024
// and the spacers 2027, 2029 and 2031. Adding a tile to LinkDialog shifts the ids after it.
constexpr int KEY = 2025;
constexpr int HANDLES = 2026;
constexpr int OK = 2028;
constexpr int CANCEL = 2030;

struct Call {
  // The key and the reason passed to the action, compared together, so a test pins down which tile
  // ran, why, and how many times.
  std::string key;
  int reason = 0;
  bool operator==(const Call&) const = default;
};

// A dialog shaped like the text-label link dialog: a table list, a key edit,
// a toggle and OK and Cancel centred by spacers.
class LinkDialog {
 public:
  // The actions capture this, so a LinkDialog must stay where it was built and not be copied or
  // moved.
  explicit LinkDialog(bool withCancelAction = true) {
    dialog.Create(0, 0, 0, true, false, false, true);
    dialog.SetWindowText("Create GIS Links");
    dialog.AddText("table_label", 12, 0, "Table:");
    dialog.AddListBox("table", 20, 4, false);
    for (const char* table : {"ROADS", "TREES", "WELLS"}) dialog.AddListItem("table", table);
    dialog.AddRowBreak();
    dialog.AddText("key_label", 12, 0, "Key field:");
    dialog.AddEditBox("key", 20);
    dialog.AddToggle("handles", 20, "&Handles as keys");
    dialog.AddRowBreak();
    // An empty text of width 0 acts as a spacer. The three in this row share the width that the
    // buttons leave free.
    dialog.AddText("spacer1", 0, 0);
    dialog.AddButton("ok", 10, "OK", [this](CTileEngine& engine, const std::string& key, int reason) {
      calls.push_back({key, reason});
      // The result is set before the loop ends. The cancel action leaves it alone, which is why
      // cancelled dialogs are expected to report 0.
      engine.result = 1;
      engine.EndModalLoop();
    });
    dialog.AddText("spacer2", 0, 0);
    // Without the action the button is still there but gets an empty TileActionProc, which is the
    // case the second close box test needs.
    dialog.AddButton("cancel", 10, "Cancel",
                     withCancelAction ? TileActionProc([this](CTileEngine& engine, const std::string& key, int reason) {
                       calls.push_back({key, reason});
                       engine.EndModalLoop();
                     })
                                      : TileActionProc());
    dialog.AddText("spacer3", 0, 0);
    // Comes after the last tile, since the layout and the window's size depend on all of them.
    dialog.ShowTiles(true);
  }

  // The client's loop (without its 10 ms naps).
  void Run() {
    // The limit turns a dialog that never ends into a failed check instead of a test that hangs.
    for (int turn = 0; dialog.running && turn < 1000; ++turn) dialog.StartDialog();
  }
  std::string Value(const char* key) {
    std::string value;
    dialog.GetTileValue(key, value);
    return value;
  }

  CTileDlg dialog;
  std::vector<Call> calls;
};

class TileDlgTest : public ::testing::Test {
 protected:
  // Alerts are kept outside the fixture, so those of an earlier test would otherwise be counted in
  // this one.
  void SetUp() override { arx::ClearAlerts(); }
  ui::ScriptedDriver driver;
  // Declared after the driver so that it is destroyed first, while the driver it refers to still
  // exists.
  CUiDriverScope scope{driver};
};

TEST_F(TileDlgTest, ChoicesTypingAndAltKeysReachTheTilesAndOkEndsTheDialog) {
  // The script is written before the dialog exists and is played as Run takes its turns. Alt+H
  // finds the toggle through the ampersand in "&Handles as keys".
  driver.Select(TABLE, 1).Type(KEY, "PT_ID").AltKey('H').Click(OK);
  LinkDialog link;
  link.Run();
  EXPECT_EQ(driver.ErrorText(), "");
  EXPECT_EQ(link.calls, (std::vector<Call>{{"ok", TILE_REASON_SELECTED}}));
  EXPECT_EQ(link.dialog.result, 1);
  // A list's value is the index of the chosen row counted from 0, so "1" is TREES.
  EXPECT_EQ(link.Value("table"), "1");
  EXPECT_EQ(link.Value("key"), "PT_ID");
  EXPECT_EQ(link.Value("handles"), "1");
  EXPECT_EQ(link.dialog.IsDlgButtonChecked(HANDLES), static_cast<UINT>(BST_CHECKED));
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].caption, "Create GIS Links");
  EXPECT_NE(link.dialog.GetSafeHwnd(), nullptr);  // the client deletes the dialog, and with it the window
}

TEST_F(TileDlgTest, TheWindowIsLaidOutInTheDialogFontsUnitsAndFitted) {
  driver.Click(OK);
  LinkDialog link;
  // The framework's font without a display: 6 by 13 pixels a letter.
  EXPECT_EQ(link.dialog.charHeight, 13);
  EXPECT_EQ(link.dialog.avgCharWidth, 6);
  EXPECT_EQ(link.dialog.gap, 4);
  // The label is 12 * 6 = 72 wide, from 4 to 76, and the list starts one gap later at 80. It is 4
  // * 13 = 52 high and ends at 56, so the next row starts at 60. In the button row, 349 - 4 - 2 *
  // 60 - 4 * 4 leaves 209 pixels, or 69 for each of three spacers with 2 left over. OK thus starts
  // at 4 + 69 + 4 = 77 and Cancel at 137 + 4 + 69 + 4 = 214.
  struct Case {
    int id;
    CRect rect;
  } cases[] = {
      {2022, CRect(4, 4, 76, 17)},     // 12 letters
      {TABLE, CRect(80, 4, 200, 56)},  // 4 lines high
      {KEY, CRect(80, 60, 200, 73)},     {HANDLES, CRect(204, 60, 349, 73)},
      {OK, CRect(77, 77, 137, 96)},  // the spacers share the row's free width
      {CANCEL, CRect(214, 77, 274, 96)},
  };
  for (const Case& c : cases) {
    CWnd* control = link.dialog.GetDlgItem(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->Model()->rect, c.rect) << c.id;
    EXPECT_TRUE(control->IsWindowVisible()) << c.id;
  }
  CRect client;
  link.dialog.GetClientRect(&client);
  // The extent reaches the far edge of the tiles, and one more gap of 4 makes the margin on the
  // right and at the bottom.
  EXPECT_EQ(client.Width(), link.dialog.extentWidth + 4);
  EXPECT_EQ(client.Height(), link.dialog.extentHeight + 4);
  EXPECT_TRUE(link.dialog.IsWindowVisible());
  // The scripted click is still waiting, and running the dialog uses it up and ends it.
  link.Run();
}

TEST_F(TileDlgTest, TheCloseBoxRunsTheCancelActionOnceAndTheWindowGoes) {
  driver.Close();
  LinkDialog link;
  link.Run();
  EXPECT_EQ(driver.ErrorText(), "");
  // Exactly one call: closing the window must not run the action a second time while the window
  // goes away.
  EXPECT_EQ(link.calls, (std::vector<Call>{{"cancel", TILE_REASON_SELECTED}}));
  EXPECT_EQ(link.dialog.result, 0);
  EXPECT_FALSE(link.dialog.running);
  EXPECT_EQ(link.dialog.GetSafeHwnd(), nullptr);  // gone before the client deletes the object
  ASSERT_EQ(driver.Dialogs().size(), 1u);
}

TEST_F(TileDlgTest, TheCloseBoxEndsADialogWithoutACancelAction) {
  driver.Close();
  LinkDialog link(false);
  link.Run();
  // With no action to end the loop, the dialog itself has to stop running and let its window go.
  EXPECT_TRUE(link.calls.empty());
  EXPECT_FALSE(link.dialog.running);
  EXPECT_EQ(link.dialog.GetSafeHwnd(), nullptr);
}

TEST_F(TileDlgTest, EnterWithoutAnActionDoesNothingAndEscapeCancels) {
  // Enter in an edit that has no action must leave the dialog running, or the Escape after it
  // would never be played. Escape arrives as a selection of the cancel tile, not with the reason
  // for Enter.
  driver.Focus(KEY).Key(VK_RETURN).Key(VK_ESCAPE);
  LinkDialog link;
  link.Run();
  EXPECT_EQ(driver.ErrorText(), "");
  EXPECT_EQ(link.calls, (std::vector<Call>{{"cancel", TILE_REASON_SELECTED}}));
  EXPECT_NE(link.dialog.GetSafeHwnd(), nullptr);  // Esc queues the action; the window stays for the client
}

TEST_F(TileDlgTest, TabSkipsTheListAndTextsAndEnterRunsTheFocusedButtonsAction) {
  // The true stands for Shift, which steps backwards. Enter on a focused button reports
  // TILE_REASON_ENTER, where a click on it reports TILE_REASON_SELECTED, so an action can tell
  // them apart.
  driver.Focus(KEY).Key(VK_TAB).Key(VK_TAB).Key(VK_TAB, true).Key(VK_TAB).Key(VK_RETURN);
  LinkDialog link;
  link.Run();
  EXPECT_EQ(driver.ErrorText(), "");
  // key -> handles -> ok, back to handles, forward to ok.
  EXPECT_EQ(link.calls, (std::vector<Call>{{"ok", TILE_REASON_ENTER}}));
}

TEST_F(TileDlgTest, WithoutAPersonTheDialogIsCancelled) {
  // Takes away the driver that the fixture installed, so no one can answer the dialog. It must
  // then cancel itself and not wait forever.
  AfxSetUiDriver(nullptr);
  LinkDialog link;
  link.Run();
  EXPECT_EQ(link.calls, (std::vector<Call>{{"cancel", TILE_REASON_SELECTED}}));
  // Puts the driver back so that the fixture's scope ends in the state it set up.
  AfxSetUiDriver(&driver);
}

TEST_F(TileDlgTest, AScriptThatEndsEarlyIsReportedAndTheDialogCancelled) {
  // The script types but never closes the dialog. The error has to name the dialog that was left
  // waiting, and the cancel action still runs so that the loop comes to an end.
  driver.Type(KEY, "PT_ID");
  LinkDialog link;
  link.Run();
  EXPECT_NE(driver.ErrorText().find("the script ended while dialog 0 \"Create GIS Links\" waits for input"),
            std::string::npos)
      << driver.ErrorText();
  EXPECT_EQ(link.calls, (std::vector<Call>{{"cancel", TILE_REASON_SELECTED}}));
}

TEST_F(TileDlgTest, ResizingTheWindowMovesTheTilesThatFollowItsEdge) {
  driver.Click(OK);
  LinkDialog link;
  // A factor of 1 makes the tile follow the whole change in width. The OK button keeps its factor
  // and therefore stays where it is.
  link.dialog.Tile(link.dialog.FindTile("cancel")).moveFactorX = 1;
  const int width = link.dialog.lastWidth;
  const int height = link.dialog.lastHeight;
  // A minimized window reports a size of 0. Taking that as a real resize would drag the tile far
  // to the left, so the position must not change.
  link.dialog.SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(link.dialog.GetDlgItem(CANCEL)->Model()->rect, CRect(214, 77, 274, 96));
  // WM_SIZE carries the width in the low word and the height in the high word. Widening by 30
  // moves Cancel from 214 to 244 and its right edge from 274 to 304.
  link.dialog.SendMessage(
      WM_SIZE, SIZE_RESTORED,
      static_cast<LPARAM>(MAKEWPARAM(static_cast<unsigned>(width + 30), static_cast<unsigned>(height))));
  EXPECT_EQ(link.dialog.GetDlgItem(CANCEL)->Model()->rect, CRect(244, 77, 304, 96));
  EXPECT_EQ(link.dialog.GetDlgItem(OK)->Model()->rect, CRect(77, 77, 137, 96));
  EXPECT_EQ(link.dialog.lastWidth, width + 30);
  link.Run();
}

// Bold has no effect on the fixed-pitch face: size 10 asks for it and still gets the normal
// weight, while size 11 gets 984 with bold and the normal weight without. The size given is used
// unchanged as the font's height.
TEST_F(TileDlgTest, TheOwnFontIsFixedPitchUpToTenPointsAndArialAbove) {
  struct Case {
    int size;
    bool bold;
    const char* face;
    LONG weight;
  } cases[] = {{10, true, "Lucida Console", FW_NORMAL}, {11, true, "Arial", 984}, {11, false, "Arial", FW_NORMAL}};
  for (const Case& c : cases) {
    CTileDlg dialog;
    ASSERT_TRUE(dialog.Create(0, 0, c.size, c.bold, false, false, true));
    EXPECT_TRUE(dialog.ownFont);
    LOGFONT font;
    ASSERT_TRUE(dialog.GetFont()->GetLogFont(&font));
    EXPECT_STREQ(font.lfFaceName, c.face) << c.size;
    EXPECT_EQ(font.lfWeight, c.weight) << c.size;
    EXPECT_EQ(font.lfHeight, c.size);
    EXPECT_EQ(font.lfPitchAndFamily, 0x21);
    EXPECT_EQ(dialog.GetStyle() & WS_THICKFRAME, 0u);  // no icon, not resizable
  }
  CTileDlg plain;
  // Size 0 keeps the dialog's font, so no font of its own is made even though bold is asked for.
  ASSERT_TRUE(plain.Create(0, 0, 0, true, true, true, false));
  EXPECT_FALSE(plain.ownFont);
  // Both bits are masked and compared together, so this also proves that the system menu is
  // absent.
  EXPECT_EQ(plain.GetStyle() & (WS_SYSMENU | WS_MINIMIZEBOX), static_cast<DWORD>(WS_MINIMIZEBOX));
  CRect window;
  plain.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), 0);  // sized to its tiles when they are shown
}

TEST_F(TileDlgTest, AMissingTileIsReportedOnTheCommandLineAndAFullDialogInTheAlertBox) {
  CTileDlg dialog;
  dialog.Create(0, 0, 0, false, false, false, true);
  // Drops what was printed so far, so the message found below can only come from the missing tile.
  arx::ClearTranscript();
  dialog.SetTileValue("nothing", "x");
  EXPECT_NE(arx::Transcript().find("\nTile nothing is not found"), std::string::npos);
  // Ids start at 2022, so 150 texts take 2022 to 2171 and fill the dialog. The button would have
  // been 2172, which is why that id must not exist afterwards.
  for (int i = 0; i < 150; ++i) dialog.AddText(("t" + std::to_string(i)).c_str(), 1, 0);
  EXPECT_FALSE(dialog.AddButton("more", 1, "More"));
  // The single alert is the one for the full dialog, which shows that the missing tile raised
  // none.
  ASSERT_EQ(arx::Alerts().size(), 1u);
  EXPECT_EQ(dialog.GetDlgItem(2172), nullptr);
}

TEST(TileScriptTest, AltKeysAreWrittenWithTheirLetter) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ui::ParseScript("key alt+h\nkey alt+7\n", steps, error)) << error;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_TRUE(steps[0].alt);
  // The script's small h becomes 'H', since the key codes of letters equal their capitals. Digits
  // need no change.
  EXPECT_EQ(steps[0].key, static_cast<UINT>('H'));
  EXPECT_EQ(steps[1].key, static_cast<UINT>('7'));
  // Alt without a letter after it is a mistake in the script and must be refused.
  EXPECT_FALSE(ui::ParseScript("key alt+", steps, error));
}

}  // namespace
