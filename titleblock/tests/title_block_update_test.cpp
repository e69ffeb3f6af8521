// Operation 6 in the scripted driver: what is counted and offered, the key
// from the database or from each reference, chained lookups, the preview of
// each reference, and what is written.
#include "arx/database.h"
#include "arx_test/layers.h"
#include "arx/dbobjects.h"
#include "core/module_settings.h"
#include "grid/grid.h"
#include "grid/gridinput.h"
#include "update_fixture.h"

namespace {

using arx_test::MakeLayer;

// Every test starts with the block TITLE1, the project database and the links between them. A test
// inserts references, queues the scripts of the dialogs in the order they will open, calls
// RunUpdate and then reads the values back by handle.
class TitleBlockUpdate : public UpdateFixture {
 protected:
  void SetUp() override {
    UpdateFixture::SetUp();
    DefineBlock("TITLE1", {"DWG_NO", "TITLE", "PROJECT", "CLIENT"});
    MakeProjectsMdb();
    LinkTitleBlock();
  }

  // A reference of TITLE1 with its drawing number, the other values "old".
  std::string InsertTitle(const std::string& number, bool selected = true, const char* layer = "0") {
    // The value "old" occurs in no record that the tests look up, so an attribute that still has
    // it was not written.
    return Insert("TITLE1", {{"DWG_NO", number}, {"TITLE", "old"}, {"PROJECT", "old"}, {"CLIENT", "old"}}, selected,
                  layer);
  }
  static std::map<std::string, std::string> Values(const std::string& number, const std::string& title,
                                                   const std::string& project, const std::string& client) {
    return {{"DWG_NO", number}, {"TITLE", title}, {"PROJECT", project}, {"CLIENT", client}};
  }
};

TEST_F(TitleBlockUpdate, OnlySelectedReferencesOnVisibleLayersAreCountedAndUpdated) {
  // One layer is switched off and the other frozen, as either state hides a reference.
  MakeLayer("OFF", true, false);
  MakeLayer("FROZEN", false, true);
  DefineBlock("NOTE", {"DWG_NO"});
  DefineBlock("UNUSED", {"DWG_NO"});
  DefineBlock("WRONGTAG", {"DWG_NO"});
  // Appends to the links that SetUp wrote, so TITLE1 keeps its own. The link of WRONGTAG names
  // NUMBER, a tag which that block does not have.
  WriteFile(PathOf("kgisblk.ini"), ReadFile(PathOf("kgisblk.ini")) + "NOTE|DWG_NO|DWG_NO|DRAWINGS|TITLE|" + mdb_ +
                                       "\r\nUNUSED|DWG_NO|DWG_NO|DRAWINGS|TITLE|" + mdb_ +
                                       "\r\nWRONGTAG|NUMBER|DWG_NO|DRAWINGS|TITLE|" + mdb_ + "\r\n");
  const std::string selected = InsertTitle("A-101");
  const std::string second = InsertTitle("A-102");
  const std::string unselected = InsertTitle("A-101", false);
  const std::string off = InsertTitle("A-101", true, "OFF");
  const std::string frozen = InsertTitle("A-101", true, "FROZEN");
  // Not selected, so NOTE is offered with a count of 0: a block needs a reference in the drawing
  // to be offered, not a selected one.
  Insert("NOTE", {{"DWG_NO", "x"}}, false);
  Insert("WRONGTAG", {{"DWG_NO", "x"}});
  std::vector<std::string> offered;
  ui_.Then([&](CDialog& dialog) {
    offered = ListItems(dialog, UpdateDlg::IDC_BLOCK_LIST);
    // FromAttributes returns an action, which is called here directly because the script has to
    // read the block list first.
    FromAttributes("QTY:   2\tTITLE1")(dialog);
  });
  RunUpdate();
  EXPECT_EQ(offered, (std::vector<std::string>{"QTY:   0\tNOTE", "QTY:   2\tTITLE1"}))
      << "a block without references, or whose links name a tag it lacks, is not offered";
  EXPECT_EQ(ValuesOf(selected), Values("A-101", "Site plan", "P1", "Council"));
  EXPECT_EQ(ValuesOf(second), Values("A-102", "Sections", "P2", "Harbour board"));
  // These three have a valid key, so only the selection or the layer can have kept them from being
  // updated.
  for (const std::string& handle : {unselected, off, frozen})
    EXPECT_EQ(ValuesOf(handle), Values("A-101", "old", "old", "old")) << handle;
}

TEST_F(TitleBlockUpdate, ALinkToAMissingFieldOrFileIsDroppedAndTheOthersServe) {
  // Of the five lines, two are usable. The others name a field that does not exist, a file that
  // does not exist, and a query line that is not a link.
  WriteFile(PathOf("kgisblk.ini"),
            "TITLE1|DWG_NO|DWG_NO|DRAWINGS|DWG_NO|" + mdb_ + "\r\nTITLE1|TITLE|DWG_NO|DRAWINGS|GONE|" + mdb_ +
                "\r\nTITLE1|CLIENT|DWG_NO|DRAWINGS|CLIENT|" + PathOf("gone.mdb") +
                "\r\nquery_kgis:SELECT 1\r\nTITLE1|PROJECT|DWG_NO|DRAWINGS|PROJECT_ID|" + mdb_ + "\r\n");
  const std::string reference = InsertTitle("A-102");
  std::vector<std::string> offered;
  ui_.Then([&](CDialog& dialog) {
    offered = ListItems(dialog, UpdateDlg::IDC_BLOCK_LIST);
    FromAttributes("QTY:   1\tTITLE1")(dialog);
  });
  RunUpdate();
  EXPECT_EQ(offered, std::vector<std::string>{"QTY:   1\tTITLE1"});
  EXPECT_EQ(ValuesOf(reference), Values("A-102", "old", "P2", "old")) << "only the two usable links write";
}

TEST_F(TitleBlockUpdate, AKeyFromTheDatabaseFillsEveryReferenceAndIsRemembered) {
  // The second reference has no number of its own. With the key taken from the database this does
  // not matter, and its DWG_NO is filled like the other values.
  const std::string first = InsertTitle("A-101"), second = InsertTitle("");
  std::vector<std::string> keys;
  std::string keyLabel;
  bool okBefore = true, okAfter = false;
  ui_.Then([&](CDialog& dialog) {
    Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, "QTY:   2\tTITLE1");
    keys = ListItems(dialog, UpdateDlg::IDC_KEY_VALUE_LIST);
    keyLabel = ItemText(dialog, UpdateDlg::IDC_KEY_FIELD);
    // Changing the source of the key disables OK until a value is chosen, although a block is
    // already selected.
    Press(dialog, UpdateDlg::IDC_FROM_DATABASE);
    okBefore = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
    Pick(dialog, UpdateDlg::IDC_KEY_VALUE_LIST, "A-102");
    okAfter = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
    Press(dialog, IDOK);
  });
  RunUpdate();
  EXPECT_EQ(keys, (std::vector<std::string>{"A-101", "A-102", "A-103"}));
  EXPECT_EQ(keyLabel, "DWG_NO:");
  EXPECT_FALSE(okBefore) << "no key value yet";
  EXPECT_TRUE(okAfter);
  for (const std::string& handle : {first, second})
    EXPECT_EQ(ValuesOf(handle), Values("A-102", "Sections", "P2", "Harbour board")) << handle;
  EXPECT_EQ(ReadModuleSetting(SETTING_TITLE_BLOCK_KEY), "A-102");

  // The next run preselects it, and its lists start empty.
  int selectedKey = -1;
  ui_.Then([&](CDialog& dialog) {
    Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, "QTY:   2\tTITLE1");
    selectedKey = static_cast<CListBox*>(dialog.GetDlgItem(UpdateDlg::IDC_KEY_VALUE_LIST))->GetCurSel();
    dialog.EndDialog(IDCANCEL);
  });
  RunUpdate();
  // The keys are listed as A-101, A-102, A-103, so the remembered A-102 is at index 1.
  EXPECT_EQ(selectedKey, 1);
  EXPECT_TRUE(g_updateKeyIndex.empty() && g_updateLinkEntries.empty() && g_updateQueue.empty());
}

TEST_F(TitleBlockUpdate, AKeyFromEachReferencesAttributeAndTheRecordsThatAreMissing) {
  // Set beforehand to a value different from the first key used, so that a write during this run
  // would show.
  WriteModuleSetting("A-103", SETTING_TITLE_BLOCK_KEY);
  const std::string found = InsertTitle("A-101");
  // CLIENT is looked up by the project number, not by the drawing number: A-103 gives P9, and P9
  // then has no client. The values found before the chain breaks are still written.
  const std::string noClient = InsertTitle("A-103");  // its project P9 has no record
  const std::string otherCase = InsertTitle("a-102");
  std::string keyTag;
  ui_.Then([&](CDialog& dialog) {
    Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, "QTY:   3\tTITLE1");
    // Read before anything is picked in the attribute list, so it shows the dialog's own choice.
    keyTag = ItemText(dialog, UpdateDlg::IDC_KEY_ATTRIBUTE);
    Press(dialog, IDOK);
  });
  RunUpdate();
  EXPECT_EQ(keyTag, "DWG_NO") << "the attribute linked to the key field is preselected";
  EXPECT_EQ(ValuesOf(found), Values("A-101", "Site plan", "P1", "Council"));
  EXPECT_EQ(ValuesOf(noClient), Values("A-103", "Details", "P9", "old"));
  EXPECT_EQ(ValuesOf(otherCase), Values("a-102", "old", "old", "old"));
  const std::string& said = arx::Transcript();
  EXPECT_NE(said.find("\nNo record found for key P9"), std::string::npos);
  const size_t missing = said.find("\nNo record found for key a-102");
  EXPECT_NE(missing, std::string::npos);
  // Starting 2 characters further on skips the line break and the N of the first message, so only
  // a second message can match. Several links use this key, but its absence is reported once.
  EXPECT_EQ(said.find("No record found for key a-102", missing + 2), std::string::npos) << "once per reference";
  EXPECT_EQ(ReadModuleSetting(SETTING_TITLE_BLOCK_KEY), "A-103") << "not written for attribute keys";
}

// Unescaped, "S#" would match S1 and not itself, and "~S1" every block
// but S1.
TEST_F(TitleBlockUpdate, ABlockNameWithWildcardsUpdatesThatBlockOnly) {
  std::map<std::string, std::string> handles;
  // All three blocks exist with a reference each before the first run, so a pattern that matched
  // too much would find something to change.
  for (const char* name : {"S#", "S1", "~S1"}) {
    DefineBlock(name, {"DWG_NO", "TITLE"});
    WriteFile(PathOf("kgisblk.ini"),
              ReadFile(PathOf("kgisblk.ini")) + name + "|TITLE|DWG_NO|DRAWINGS|TITLE|" + mdb_ + "\r\n");
    handles[name] = Insert(name, {{"DWG_NO", "A-101"}, {"TITLE", "old"}});
  }
  std::vector<std::string> offered;
  ui_.Then([&](CDialog& dialog) {
    offered = ListItems(dialog, UpdateDlg::IDC_BLOCK_LIST);
    // The only link of this block fills TITLE and none fills DWG_NO, so the key attribute is named
    // here and not left to the preselection. The false turns the preview off.
    FromAttributes("QTY:   1\tS#", false, "DWG_NO")(dialog);
  });
  RunUpdate();
  EXPECT_EQ(offered, (std::vector<std::string>{"QTY:   1\tS#", "QTY:   1\tS1", "QTY:   1\t~S1"}))
      << "each counted with its own references";
  EXPECT_EQ(ValuesOf(handles["S#"])["TITLE"], "Site plan");
  EXPECT_EQ(ValuesOf(handles["S1"])["TITLE"], "old");
  // The second run takes the name with the leading tilde. S1 must still be unchanged afterwards,
  // as a negated pattern would have skipped it and a name without its tilde would have hit it.
  ui_.Then(FromAttributes("QTY:   1\t~S1", false, "DWG_NO"));
  RunUpdate();
  EXPECT_EQ(ValuesOf(handles["~S1"])["TITLE"], "Site plan");
  EXPECT_EQ(ValuesOf(handles["S1"])["TITLE"], "old");
}

TEST_F(TitleBlockUpdate, OkChecksTheKeyAndKeepsTheDialogOpenWhenItIsInvalid) {
  const std::string reference = InsertTitle("A-101");
  // One box for pressing OK with no block selected, and one for a key that the selected block's
  // table does not contain.
  ui_.AnswerMessageBox(IDOK, "Invalid key!").AnswerMessageBox(IDOK, "Invalid key!");
  bool openAfterEnter = false, openAfterInvalid = false, openWithoutBlock = false;
  std::string details;
  ui_.Then([&](CDialog& dialog) {
    // Enter in the block list neither closes nor starts the update.
    EXPECT_EQ(userinput::Focus(dialog, UpdateDlg::IDC_BLOCK_LIST), "");
    userinput::PressKey(dialog, VK_RETURN);
    openAfterEnter = !dialog.IsModalEnded();
    Press(dialog, UpdateDlg::IDC_FROM_DATABASE);
    EXPECT_EQ(userinput::TypeText(dialog, UpdateDlg::IDC_KEY_VALUE, "A-999"), "");
    Press(dialog, IDOK);
    openWithoutBlock = !dialog.IsModalEnded();
    Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, "QTY:   1\tTITLE1");
    EXPECT_EQ(userinput::TypeText(dialog, UpdateDlg::IDC_KEY_VALUE, "A-999"), "");
    Press(dialog, IDOK);
    openAfterInvalid = !dialog.IsModalEnded();
    // Another letter case is accepted and goes on as typed.
    EXPECT_EQ(userinput::TypeText(dialog, UpdateDlg::IDC_KEY_VALUE, "a-103"), "");
    // The check in the dialog ignores letter case, but the lookup of the record does not. So a-103
    // passes OK and is kept as typed, then matches no record, and the reference keeps its old
    // values.
    Press(dialog, IDOK);
  });
  RunUpdate();
  EXPECT_TRUE(openAfterEnter);
  EXPECT_TRUE(openWithoutBlock);
  EXPECT_TRUE(openAfterInvalid);
  ASSERT_EQ(ui_.MessageBoxes().size(), 2u);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Error");
  EXPECT_EQ(ui_.MessageBoxes()[0].flags, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  EXPECT_EQ(g_updateKeyValue, "a-103");
  EXPECT_EQ(ValuesOf(reference), Values("A-101", "old", "old", "old")) << "the key's letter case counts";
}

TEST_F(TitleBlockUpdate, AKeyAttributeOtherThanTheLinkedOneIsWarnedOfButAllowed) {
  // The number is in TITLE and DWG_NO holds something useless, so the result shows which attribute
  // the key was read from.
  const std::string reference = Insert("TITLE1", {{"DWG_NO", "x"}, {"TITLE", "A-102"}});
  ui_.AnswerMessageBox(IDOK, "Values of attributes could be not properly!\nAttribute from settings: DWG_NO");
  ui_.Then([&](CDialog& dialog) {
    Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, "QTY:   1\tTITLE1");
    Pick(dialog, UpdateDlg::IDC_KEY_ATTRIBUTE_LIST, "TITLE");
    Press(dialog, IDOK);
  });
  RunUpdate();
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Details");
  EXPECT_EQ(ui_.MessageBoxes()[0].flags, MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
  // The key is read before the attributes are written: TITLE supplies A-102 and is then
  // overwritten with the title of that same drawing.
  EXPECT_EQ(ValuesOf(reference)["TITLE"], "Sections");
  EXPECT_EQ(ValuesOf(reference)["DWG_NO"], "A-102");
}

// Adds to the update tests a record of each preview that opens. RunUpdate first shows the update
// dialog and then a preview for each reference, so a test queues one script for the former and a
// Record for each preview it expects.
class TitleBlockPreview : public TitleBlockUpdate {
 protected:
  // Five references, numbered A-101, A-102, A-103, A-101, A-102.
  void InsertFive() {
    // The handles are kept in the order of insertion, which is also the order in which the
    // previews come.
    for (const char* number : {"A-101", "A-102", "A-103", "A-101", "A-102"}) handles_.push_back(InsertTitle(number));
  }
  // What the preview showed: its labels and rows.
  struct Shown {
    std::string number, handle;
    std::vector<std::string> rows;
  };
  // Takes down the labels and rows before calling the given action, because that action usually
  // closes the dialog. It casts to the preview dialog and so must not be queued for any other.
  TitleBlockDriver::Action Record(std::function<void(CDialog&)> then) {
    return [this, then](CDialog& dialog) {
      Shown seen{ItemText(dialog, PreviewDlg::IDC_BLOCK_NUMBER), ItemText(dialog, PreviewDlg::IDC_BLOCK_HANDLE), {}};
      const HWND grid = static_cast<PreviewDlg&>(dialog).Grid();
      // Grid rows count from 1. Column 1 holds the tag and column 2 the value, so a row is kept as
      // "TITLE=Site plan".
      for (int row = 1; row <= GridGetMaxRows(grid); ++row)
        seen.rows.push_back((GridGetText(grid, 1, row) + "=" + GridGetText(grid, 2, row)).str());
      shown_.push_back(seen);
      then(dialog);
    };
  }
  std::vector<std::string> handles_;
  std::vector<Shown> shown_;
};

TEST_F(TitleBlockPreview, SkipLeavesOneReferenceAndExitStopsTheRun) {
  InsertFive();
  ui_.Then(FromAttributes("QTY:   5\tTITLE1", true));
  ui_.Then(Record([](CDialog& dialog) {
    // Column 2, row 2 is the value of TITLE, the second link. The blanks around the text are there
    // to be trimmed.
    EXPECT_EQ(gridinput::TypeCellText(dialog, PreviewDlg::IDC_GRID, 2, 2, "  Edited title  "), "");
    Press(dialog, IDOK);
  }));
  ui_.Then(Record([](CDialog& dialog) { Press(dialog, PreviewDlg::IDC_SKIP_NEXT); }));
  ui_.Then(Record([](CDialog& dialog) { Press(dialog, IDCANCEL); }));
  RunUpdate();
  // Exit in the third preview also ends the run for the fourth and fifth reference, whose previews
  // never open.
  ASSERT_EQ(shown_.size(), 3u) << "nothing after Exit";
  EXPECT_EQ(shown_[0].number, "Block: 1 / 5");
  EXPECT_EQ(shown_[1].number, "Block: 2 / 5");
  EXPECT_EQ(shown_[2].number, "Block: 3 / 5");
  EXPECT_EQ(shown_[0].handle, "Block Handle: " + handles_[0]);
  EXPECT_EQ(shown_[0].rows,
            (std::vector<std::string>{"DWG_NO=A-101", "TITLE=Site plan", "PROJECT=P1", "CLIENT=Council"}));
  EXPECT_EQ(ValuesOf(handles_[0]), Values("A-101", "Edited title", "P1", "Council")) << "trimmed";
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(ValuesOf(handles_[i])["TITLE"], "old") << i;
  // The four not updated are the skipped one, the one shown when Exit was pressed and the two
  // after it.
  EXPECT_NE(arx::Transcript().find("\nTitle blocks updated: 1, not updated: 4"), std::string::npos);
  EXPECT_TRUE(g_updateQueue.empty() && g_previewRows.empty());
}

TEST_F(TitleBlockPreview, ClearingPreviewNextWritesTheRestWithoutAsking) {
  InsertFive();
  ui_.Then(FromAttributes("QTY:   5\tTITLE1", true));
  ui_.Then(Record([](CDialog& dialog) {
    // The box is cleared before OK is pressed, so the first reference is still confirmed by hand
    // and the other four are written without a dialog.
    Press(dialog, PreviewDlg::IDC_PREVIEW_NEXT);
    Press(dialog, IDOK);
  }));
  RunUpdate();
  EXPECT_EQ(shown_.size(), 1u);
  // The choice outlives the run in this global.
  EXPECT_EQ(g_updatePreview, 0);
  EXPECT_EQ(ValuesOf(handles_[4]), Values("A-102", "Sections", "P2", "Harbour board"));
  EXPECT_EQ(arx::Transcript().find("Title blocks updated"), std::string::npos) << "all were updated";
}

TEST_F(TitleBlockPreview, ClosingThePreviewStopsTheRunLikeExit) {
  InsertFive();
  ui_.Then(FromAttributes("QTY:   5\tTITLE1", true));
  ui_.Then(Record([](CDialog& dialog) {
    // The box is cleared first to show that closing the window is not taken as consent to write
    // the rest unseen.
    Press(dialog, PreviewDlg::IDC_PREVIEW_NEXT);
    EXPECT_EQ(userinput::Close(dialog), "");
  }));
  RunUpdate();
  EXPECT_EQ(shown_.size(), 1u);
  for (const std::string& handle : handles_) EXPECT_EQ(ValuesOf(handle)["TITLE"], "old") << handle;
  EXPECT_EQ(g_updatePreview, 0) << "the cleared box still counts";
}

TEST_F(TitleBlockPreview, ValuesWithBlanksAndLongValues) {
  const std::string longTitle(300, 'L');
  CDaoDatabase db;
  db.Open(mdb_.c_str());
  // B-1 has blanks around its title and B-2 a title of 300 characters, far longer than the "old"
  // it replaces.
  db.Execute(
      ("INSERT INTO DRAWINGS VALUES ('B-1', '', 'P1', '  Spaced out  ', 1), ('B-2', '', 'P1', '" + longTitle + "', 1)")
          .c_str());
  db.Close();
  const std::string spaced = InsertTitle("B-1"), longer = InsertTitle("B-2");
  ui_.Then(FromAttributes("QTY:   2\tTITLE1"));
  RunUpdate();
  EXPECT_EQ(ValuesOf(spaced)["TITLE"], "  Spaced out  ") << "without preview the blanks stay";
  EXPECT_EQ(ValuesOf(longer)["TITLE"], longTitle) << "longer than the old value, whole";

  // The same two references again. The values are read afresh from the database, blanks included,
  // so the trimming seen afterwards comes from confirming the preview.
  ui_.Then(FromAttributes("QTY:   2\tTITLE1", true));
  ui_.Then(Record([](CDialog& dialog) { Press(dialog, IDOK); }));
  ui_.Then(Record([](CDialog& dialog) { Press(dialog, IDOK); }));
  RunUpdate();
  EXPECT_EQ(ValuesOf(spaced)["TITLE"], "Spaced out") << "confirmed in the preview, trimmed";
  EXPECT_EQ(ValuesOf(longer)["TITLE"], longTitle);
}

TEST_F(TitleBlockPreview, ARowWithoutAttributeIsShownButNotWritten) {
  // This reference lacks PROJECT and CLIENT, although its block defines them. The preview still
  // has four rows, as these come from the links and not from the reference.
  const std::string partial = Insert("TITLE1", {{"DWG_NO", "A-101"}, {"TITLE", "old"}});
  ui_.Then(FromAttributes("QTY:   1\tTITLE1", true));
  ui_.Then(Record([](CDialog& dialog) {
    // Row 4 is CLIENT, for which the reference has no attribute. The text can be typed, but there
    // is nowhere to write it.
    EXPECT_EQ(gridinput::TypeCellText(dialog, PreviewDlg::IDC_GRID, 2, 4, "Typed client"), "");
    Press(dialog, IDOK);
  }));
  RunUpdate();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].rows.size(), 4u);
  // The whole map is compared, which also shows that no attribute was added to the reference.
  EXPECT_EQ(ValuesOf(partial), (std::map<std::string, std::string>{{"DWG_NO", "A-101"}, {"TITLE", "Site plan"}}));
}

TEST_F(TitleBlockPreview, TabAndEnterWalkTheGridAndGoRound) {
  InsertTitle("A-101");
  std::vector<std::pair<int, int>> cells;
  ui_.Then(FromAttributes("QTY:   1\tTITLE1", true));
  ui_.Then([&](CDialog& dialog) {
    const HWND grid = static_cast<PreviewDlg&>(dialog).Grid();
    auto active = [&] {
      int column = 0, row = 0;
      GridGetActiveCell(grid, &column, &row);
      cells.emplace_back(column, row);
    };
    active();  // where it opens
    // From the value cell of row 1, Tab goes to the tag cell of row 2. Enter goes on to the value
    // cell of that row, and a second Enter to the value cell of row 3, so Enter stops only at
    // values.
    for (UINT key : {VK_TAB, VK_RETURN, VK_RETURN}) {
      userinput::PressKey(dialog, key);
      active();
    }
    // From the last cell, Tab goes round to the first cell of the grid, column 1 of row 1, whereas
    // Enter goes round to the first value, column 2 of row 1.
    EXPECT_EQ(gridinput::ClickCell(dialog, PreviewDlg::IDC_GRID, 2, 4), "");
    userinput::PressKey(dialog, VK_TAB);
    active();
    EXPECT_EQ(gridinput::ClickCell(dialog, PreviewDlg::IDC_GRID, 2, 4), "");
    userinput::PressKey(dialog, VK_RETURN);
    active();
    EXPECT_FALSE(dialog.IsModalEnded()) << "Enter in the grid does not write";
    Press(dialog, IDCANCEL);
  });
  RunUpdate();
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {2, 2}, {2, 3}, {1, 1}, {2, 1}}));
}

TEST_F(TitleBlockPreview, AReferenceThatCannotBeWrittenKeepsTheOthersAndIsCounted) {
  InsertFive();
  ui_.Then(FromAttributes("QTY:   5\tTITLE1", true));
  ui_.Then(Record([this](CDialog& dialog) {
    // The second reference is erased while the first one is shown.
    ads_name second;
    // The queue was built before this preview opened, so it still contains the reference that is
    // erased here.
    ASSERT_EQ(acdbHandEnt(handles_[1].c_str(), second), RTNORM);
    ASSERT_EQ(acdbEntDel(second), RTNORM);
    // With the preview off, the erased reference is reached without a dialog, and the run has to
    // get past it by itself.
    Press(dialog, PreviewDlg::IDC_PREVIEW_NEXT);
    Press(dialog, IDOK);
  }));
  RunUpdate();
  EXPECT_EQ(ValuesOf(handles_[0])["TITLE"], "Site plan");
  EXPECT_EQ(ValuesOf(handles_[2])["TITLE"], "Details");
  EXPECT_EQ(ValuesOf(handles_[4])["TITLE"], "Sections");
  ads_name second;
  ASSERT_EQ(acdbHandEnt(handles_[1].c_str(), second), RTNORM);
  // Deleting an erased entity again restores it, so its values can be read and compared.
  ASSERT_EQ(acdbEntDel(second), RTNORM) << "brought back";
  EXPECT_EQ(ValuesOf(handles_[1]), Values("A-102", "old", "old", "old")) << "nothing went into the erased reference";
  EXPECT_NE(arx::Transcript().find("\nTitle blocks updated: 4, not updated: 1"), std::string::npos);
}

TEST_F(TitleBlockUpdate, WithoutBlocksOrWithoutAChoiceNothingHappens) {
  arx::CloseAllDocuments();
  document_ = arx::NewDocument();
  // The user folder is kept in the LISP variables of the document, so the new document needs it
  // set again before the command runs.
  SetUserFolder(folder_ + "/");
  // Cleared last, just before the run, because the whole transcript is compared with the one
  // message.
  arx::ClearTranscript();
  RunUpdate();
  EXPECT_EQ(arx::Transcript(), "\nCannot find any blocks in this drawing!");
  EXPECT_TRUE(ui_.Dialogs().empty());
}

}  // namespace
