/*
 * Runs CreateLinksFromBlocks against scripted dialogs and checks which block references end up
 * linked to a record of the output database. A test first makes tables, features and references,
 * then queues the dialog steps, and calls Run last, because the dialog opens and takes its steps
 * inside that call. Results are read from the entities' extended data, the transcript and the
 * remembered choice in the module settings. The selection set, the candidate list and the PT_ID
 * cache are globals shared with the command, so what one run leaves in them would reach the next.
 * Two further groups call the parser of the remembered choice and the PT_ID cache directly.
 */
#include <gtest/gtest.h>

#include <deque>

#include "links/links_from_blocks.h"
#include "links_fixture.h"

namespace {

using Dlg = CCreateLinksDlg;

class LinksFromBlocksTest : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    // The definition must exist before a reference to it is made. A reference gets just the
    // attributes passed to Insert, so a test can leave out TABLE or DEPTH.
    DefineBlock("MANHOLE", {"PT_NUM", "TABLE", "DEPTH"});
  }

  // The new reference also joins g_selectionSet, the set the command works on, so inserting is
  // selecting as well. LinksFixture::TearDown frees that set.
  ads_name& Insert(const Attributes& attributes, const std::string& layer = "0", const std::string& block = "MANHOLE") {
    entities_.emplace_back();
    InsertBlock(block, attributes, g_selectionSet, entities_.back().name, layer);
    return entities_.back().name;
  }

  // The person's choice of the MANHOLE block with PT_NUM as the first key
  // and `table` (or, when empty, the TABLE attribute) as the second.
  void ChooseKeys(const char* table) {
    driver_.In(IDD_CREATE_LINKS)
        .Select(Dlg::IDC_BLOCK_LIST, "MANHOLE")
        .Select(Dlg::IDC_ATTRIBUTE_LIST, "PT_NUM")
        .Click(Dlg::IDC_FIRST_KEY_BUTTON);
    // One button takes the second key from whichever list was picked just before it: a table is
    // remembered as 2MANHOLES, an attribute as 1TABLE.
    if (*table) driver_.Select(Dlg::IDC_TABLE_LIST, table);
    else driver_.Select(Dlg::IDC_ATTRIBUTE_LIST, "TABLE");
    driver_.Click(Dlg::IDC_SECOND_KEY_BUTTON).Click(IDOK);
  }

  void Run() {
    CreateLinksFromBlocks();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    EXPECT_EQ(driver_.PendingSteps(), 0u);
    // Both globals outlive the command. Names left here would be offered by the next dialog, and
    // cached ids would hide records added since.
    EXPECT_TRUE(g_linkCandidates.IsEmpty());
    EXPECT_TRUE(g_ptIdCache.empty());
  }

  struct Entity {
    ads_name name = {0, 0};
  };
  std::deque<Entity> entities_;  // references to its items stay valid
};

TEST_F(LinksFromBlocksTest, OnlyVisibleReferencesWithAttributesReachTheDialog) {
  MakeLayer("Switched Off", true, false);
  MakeLayer("FROZEN", false, true);
  DefineBlock("PLAIN", {});
  // Four entities, each with one reason to be dropped: a layer switched off, a frozen layer named
  // in another case, a block without attributes, and a line.
  Insert({{"PT_NUM", "1"}}, "Switched Off");
  Insert({{"PT_NUM", "2"}}, "frozen");
  Insert({}, "0", "PLAIN");
  GroupList line("LINE");
  line.Point(10, 0, 0).Point(11, 1, 1);
  ASSERT_EQ(line.Make(), RTNORM);
  ads_name lineName;
  acdbEntLast(lineName);
  AddToSet(lineName, g_selectionSet);
  Run();
  EXPECT_EQ(arx::Transcript(), "\nCannot find any blocks with attributes in this selection set!");
  EXPECT_TRUE(driver_.Dialogs().empty());
  // SetLength gives 0 for an emptied set and for one that cannot be read, so this shows that none
  // of the four stays selected, not that the set still exists.
  EXPECT_EQ(SetLength(g_selectionSet), 0);
}

TEST_F(LinksFromBlocksTest, LinksTheReferencesWhoseKeyIsInTheirTable) {
  AddLinkTable("MANHOLES", {"M1", "m2", "M3"});
  AddLinkTable("VALVES", {"V1"});
  AddFeature("NOKEY");
  // Both tables hold the record asked for and fail on one condition each: NOKEY has a feature but
  // no GIS_KEY column, ORPHAN has the columns but no feature.
  AddTable(outputPath_, "NOKEY", {"N1"}, {{"PT_ID", dbText}, {"DEPTH", dbDouble}});  // no GIS_KEY
  AddTable(outputPath_, "ORPHAN", {"O1"});                                           // no feature
  ads_name& lower = Insert({{"PT_NUM", "m1"}, {"TABLE", "manholes"}});
  // The attribute is upper-cased to M2 while the table holds "m2", and ids are compared exactly,
  // so no link is made. In the line above, "m1" becomes M1 and is found.
  ads_name& lowerInTable = Insert({{"PT_NUM", "m2"}, {"TABLE", "MANHOLES"}});
  ads_name& valve = Insert({{"PT_NUM", "V1"}, {"TABLE", "VALVES"}});
  ads_name& noKey = Insert({{"PT_NUM", "N1"}, {"TABLE", "NOKEY"}});
  ads_name& orphan = Insert({{"PT_NUM", "O1"}, {"TABLE", "ORPHAN"}});
  ads_name& missing = Insert({{"PT_NUM", "M9"}, {"TABLE", "MANHOLES"}});
  ads_name& noTable = Insert({{"PT_NUM", "M3"}});
  ChooseKeys("");
  Run();
  EXPECT_EQ(DataOf(lower), LinkOf("MANHOLES", "M1")) << "values are looked up and written upper-cased";
  EXPECT_EQ(DataOf(valve), LinkOf("VALVES", "V1"));
  for (ads_name* skipped : {&lowerInTable, &noKey, &orphan, &missing, &noTable}) EXPECT_TRUE(DataOf(*skipped).empty());
  const std::string& printed = arx::Transcript();
  const std::string padding(91, ' ');
  EXPECT_EQ(printed.substr(0, 15), "\nPlease wait...");
  // The counter runs down: it shows 7 for the seven references, and the text for 1 comes directly
  // before the total. As \r returns to the start of the line without clearing it, the blanks wipe
  // what a longer text left there.
  EXPECT_NE(printed.find("\rProcess entity : 7" + padding), std::string::npos);
  EXPECT_NE(printed.find("\rProcess entity : 1" + padding + "\rLinks created     : 2" + padding + "\nDone."),
            std::string::npos);
  EXPECT_EQ(ReadModuleSetting(SETTING_LINKS_FROM_BLOCKS), "MANHOLE|PT_NUM|1TABLE");
}

TEST_F(LinksFromBlocksTest, ATableNameFromAnAttributeReachesNoSqlUnlessItIsOffered) {
  AddLinkTable("MANHOLES", {"M1"});
  // Inside a bracketed table name the ] would end the name and the rest would be read as SQL. The
  // value has to match an offered table before a lookup starts, so it ends as an unlinked
  // reference without a message.
  const std::string hostile = "MANHOLES] WHERE 1=1; DROP TABLE [MANHOLES";
  ads_name& entity = Insert({{"PT_NUM", "M1"}, {"TABLE", hostile}});
  ChooseKeys("");
  Run();
  EXPECT_TRUE(DataOf(entity).empty());
  EXPECT_TRUE(g_ptIdCacheTable.IsEmpty()) << "no table was read";
  EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(LinksFromBlocksTest, AFixedTableAndAnExistingLinkRewrittenInPlace) {
  AddLinkTable("MANHOLES", {"M1", "M2"});
  ads_name& linked = Insert({{"PT_NUM", "M1"}});
  ads_name& fresh = Insert({{"PT_NUM", "M2"}});
  ASSERT_EQ(acdbRegApp("OTHER_APP"), RTNORM);
  // The old link differs in template, output, feature, key field and key, so a part left
  // unreplaced would show in the comparison below.
  ASSERT_EQ(WriteGisXData(linked, "old.mdb", "old-out.mdb", "OLD", "KEY", "K"), RTNORM);
  {
    // acdbEntMod replaces the extended data of the applications named in the list, so adding
    // OTHER_APP leaves the old link in place for the run to rewrite.
    resbuf* change = acutBuildList(-1, linked, -3, 1001, "OTHER_APP", 1000, "kept", 0);
    ASSERT_EQ(acdbEntMod(change), RTNORM);
    acutRelRb(change);
  }
  ChooseKeys("MANHOLES");
  Run();
  EXPECT_EQ(DataOf(linked), LinkOf("MANHOLES", "M1"));
  EXPECT_EQ(DataOf(linked, "OTHER_APP"), std::vector<std::string>{"kept"});
  EXPECT_EQ(DataOf(fresh), LinkOf("MANHOLES", "M2"));
  EXPECT_EQ(ReadModuleSetting(SETTING_LINKS_FROM_BLOCKS), "MANHOLE|PT_NUM|2MANHOLES");

  // The second run opens on the same choice: OK alone links again.
  ASSERT_EQ(WriteGisXData(fresh, "x", "y", "Z", "PT_ID", "M2"), RTNORM);
  // AddToSet starts a new set if the handle is zero and otherwise adds to the existing one, so it
  // does not matter in which of these states the first run left the set.
  AddToSet(linked, g_selectionSet);
  AddToSet(fresh, g_selectionSet);
  // The first run printed the same total of 2, so without clearing the transcript the last check
  // would be met by the old text.
  arx::ClearTranscript();
  driver_.In(IDD_CREATE_LINKS).Click(IDOK);
  Run();
  EXPECT_EQ(DataOf(fresh), LinkOf("MANHOLES", "M2"));
  EXPECT_NE(arx::Transcript().find("Links created     : 2"), std::string::npos);
}

TEST_F(LinksFromBlocksTest, CancelAndEnterOutsideOkWriteNothing) {
  AddLinkTable("MANHOLES", {"M1"});
  ads_name& entity = Insert({{"PT_NUM", "M1"}});
  // These are the steps of ChooseKeys, after which OK would link. Enter pressed in the table list
  // must not count as OK, and Escape then closes the dialog with nothing linked, printed or
  // remembered.
  driver_.In(IDD_CREATE_LINKS)
      .Select(Dlg::IDC_BLOCK_LIST, "MANHOLE")
      .Select(Dlg::IDC_ATTRIBUTE_LIST, "PT_NUM")
      .Click(Dlg::IDC_FIRST_KEY_BUTTON)
      .Select(Dlg::IDC_TABLE_LIST, "MANHOLES")
      .Click(Dlg::IDC_SECOND_KEY_BUTTON)
      .Focus(Dlg::IDC_TABLE_LIST)
      .Key(VK_RETURN)
      .Key(VK_ESCAPE);
  Run();
  EXPECT_TRUE(DataOf(entity).empty());
  EXPECT_EQ(arx::Transcript(), "");
  EXPECT_TRUE(ReadModuleSetting(SETTING_LINKS_FROM_BLOCKS).IsEmpty());
}

TEST_F(LinksFromBlocksTest, TheDialogListsEachBlockOnceAndOffersOnlyQualifiedTables) {
  struct CProbe : Dlg {
    std::vector<std::string> blocks, tables, attributes;
    BOOL okEnabled = TRUE;
    BOOL OnInitDialog() override {
      // The base call fills the lists, so it comes first. The texts are copied here because the
      // controls are gone once DoModal returns.
      Dlg::OnInitDialog();
      auto items = [](CListBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
          CString text;
          list.GetText(i, text);
          texts.push_back(text.str());
        }
        return texts;
      };
      blocks = items(m_blockList);
      tables = items(m_tableList);
      attributes = items(m_attributeList);
      okEnabled = m_okButton.IsWindowEnabled();
      return TRUE;
    }
  };
  DefineBlock("VALVE", {"ID"});
  AddLinkTable("MANHOLES", {});
  AddFeature("NUMERIC");
  // NUMERIC has a feature and both columns, but its PT_ID is a number, which rules it out.
  // MANHOLES is offered although it holds no record.
  AddTable(outputPath_, "NUMERIC", {}, {{"PT_ID", dbDouble}, {"GIS_KEY", dbText}});
  AddTable(outputPath_, "ORPHAN", {});
  Insert({{"PT_NUM", "1"}});
  Insert({{"PT_NUM", "2"}});
  Insert({{"ID", "3"}}, "0", "VALVE");
  // The command is not run here, so the test fills the candidate list itself before opening the
  // dialog.
  g_linkCandidates.AddTail("MANHOLE");
  g_linkCandidates.AddTail("VALVE");
  CProbe dialog;
  driver_.In(IDD_CREATE_LINKS).Key(VK_ESCAPE);
  dialog.DoModal();
  EXPECT_EQ(dialog.blocks, (std::vector<std::string>{"MANHOLE", "VALVE"}));
  EXPECT_EQ(dialog.tables, std::vector<std::string>{"MANHOLES"});
  EXPECT_TRUE(dialog.attributes.empty());
  EXPECT_FALSE(dialog.okEnabled);
  // The dialog changes the shared list: of the two names put in, one remains after Escape, and the
  // test removes it.
  EXPECT_EQ(g_linkCandidates.GetCount(), 1);
  g_linkCandidates.RemoveAll();
}

// The third part starts with the source of the second key, 1 for an attribute and 2 for a table,
// followed by its name: "2TREES" reads as source 2 and TREES. Another digit, as in "3X", gives
// source 0 and no name. With fewer than two parts, even the block name is dropped.
TEST(LinksChoiceTest, ReadsAndWritesTheRememberedChoice) {
  struct Case {
    const char* text;
    LinksFromBlocksChoice choice;
  } cases[] = {
      {"TREE|PT_NUM|2TREES", {"TREE", "PT_NUM", 2, "TREES"}},
      {"MH|ID|1KIND", {"MH", "ID", 1, "KIND"}},
      {"MH|ID|", {"MH", "ID", 0, ""}},
      {"MH|ID", {"MH", "ID", 0, ""}},
      {"MH", {"", "", 0, ""}},
      {"MH|ID|3X", {"MH", "ID", 0, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const LinksFromBlocksChoice read = ParseLinksChoice(c.text);
    EXPECT_EQ(read.blockName, c.choice.blockName);
    EXPECT_EQ(read.firstKey, c.choice.firstKey);
    EXPECT_EQ(read.secondKeySource, c.choice.secondKeySource);
    EXPECT_EQ(read.secondKey, c.choice.secondKey);
    // Incomplete choices are not written back: "MH|ID" and "MH|ID|" read alike, so one format
    // could not return both.
    if (c.choice.secondKeySource) {
      EXPECT_EQ(FormatLinksChoice(read), c.text);
    }
  }
}

class PtIdCacheTest : public LinksFixture {};

TEST_F(PtIdCacheTest, ExactValuesReadOncePerTable) {
  AddTable(outputPath_, "A", {"P1", "p2", ""});
  AddTable(outputPath_, "B", {"Q1"});
  // These two name the table the cache stands for. Left over from earlier use, they could make a
  // lookup take an old cache as already loaded.
  g_ptIdCacheDatabase.Empty();
  g_ptIdCacheTable.Empty();
  EXPECT_TRUE(FindPtIdInOutputTable(outputPath_.c_str(), "P1", "A"));
  EXPECT_FALSE(FindPtIdInOutputTable(outputPath_.c_str(), "P2", "A")) << "case counts";
  EXPECT_TRUE(FindPtIdInOutputTable(outputPath_.c_str(), "p2", "A"));
  // The table does hold a record with an empty PT_ID; an empty key still finds nothing.
  EXPECT_FALSE(FindPtIdInOutputTable(outputPath_.c_str(), "", "A"));
  Execute(outputPath_, "INSERT INTO [A] ([PT_ID]) VALUES ('P4')");
  EXPECT_FALSE(FindPtIdInOutputTable(outputPath_.c_str(), "P4", "A")) << "read once";
  EXPECT_TRUE(FindPtIdInOutputTable(outputPath_.c_str(), "Q1", "B"));
  EXPECT_TRUE(FindPtIdInOutputTable(outputPath_.c_str(), "P4", "A")) << "another table empties the cache";
  // A table that fails to load stays cached as empty, with one message.
  EXPECT_FALSE(FindPtIdInOutputTable(outputPath_.c_str(), "X", "GONE"));
  EXPECT_FALSE(FindPtIdInOutputTable(outputPath_.c_str(), "Y", "GONE"));
  // Were the failure not remembered, the lookup of Y would try GONE again and bring up a second
  // message, and so on for further references.
  EXPECT_EQ(driver_.MessageBoxes().size(), 1u);
  g_ptIdCache.clear();
}

}  // namespace
