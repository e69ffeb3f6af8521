/*
 * Tests the insertion of block references at the points of a coordinate file, driven by the
 * records of a database table. Many tests queue the dialog's choices, run the operation and then
 * compare the references, layers, selection set and stored settings it leaves; others act inside
 * the open dialog and check its controls step by step. The block catalogue, the attribute builder
 * and the state text are also tested by direct calls. A test that runs the operation more than
 * once works on one drawing, so references and records pile up between runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/lisp.h"
#include "insert_blocks_fixture.h"
#include "links/links_from_blocks.h"

namespace {

constexpr double PI = 3.141592653589793;

class InsertBlocksTest : public InsertBlocksFixture {};

// The flag tells what a block holds: 0 no attribute definitions, 1 definitions alone, 2
// definitions and other entities. The anonymous *U7 and SITE|TREE, whose bar marks a name from an
// external reference, must not be listed. A constant definition such as OWNER and a repeated tag
// are listed all the same.
TEST_F(InsertBlocksTest, TheCatalogueFlagsBlocksAndLeavesOutWhatCannotBeInserted) {
  DefineBlockOf("PLAIN", {}, true);
  DefineBlockOf("LABELS", {{"A", ""}, {"B", ""}}, false);
  DefineBlockOf("TWICE", {{"TAG", ""}, {"TAG", ""}}, true);
  DefineBlockOf("*U7", {{"X", ""}}, true);
  DefineBlockOf("SITE|TREE", {{"X", ""}}, true);
  std::vector<std::string> rows;
  for (const CatalogueBlock& block : ReadBlockCatalogue()) {
    std::string row = std::string(1, block.flag) + block.name.str() + ":";
    for (const CString& tag : block.tags) row += " " + tag.str();
    rows.push_back(row);
  }
  EXPECT_EQ(rows,
            (std::vector<std::string>{"2TREE: SPECIES HEIGHT OWNER", "0PLAIN:", "1LABELS: A B", "2TWICE: TAG TAG"}));
}

TEST_F(InsertBlocksTest, DrawWaitsForACompleteChoice) {
  DefineBlockOf("LABELS", {{"A", ""}}, false);
  DefineBlockOf("PLAIN", {}, true);
  struct Step {
    const char* what;
    std::function<CString(CDialog&)> act;
    bool drawEnabled;
  };
  // The steps build on one another within one open dialog. A block with other entities needs a
  // table and a valid layer, one with attributes only needs a mapped field as well, and one
  // without attributes needs no mapping.
  const std::vector<Step> steps = {
      {"opened", [](CDialog&) { return CString(); }, false},
      {"block with other entities",
       [](CDialog& d) { return userinput::SelectItemText(d, Dlg::IDC_BLOCK_LIST, "TREE"); }, false},
      {"table", [](CDialog& d) { return userinput::SelectItemText(d, Dlg::IDC_TABLE_LIST, "TREES"); }, false},
      {"invalid layer", [](CDialog& d) { return userinput::TypeText(d, Dlg::IDC_LAYER, "A/B"); }, false},
      {"layer", [](CDialog& d) { return userinput::SelectItemText(d, Dlg::IDC_LAYER_LIST, "0"); }, true},
      {"only attributes, nothing mapped",
       [](CDialog& d) { return userinput::SelectItemText(d, Dlg::IDC_BLOCK_LIST, "LABELS"); }, false},
      {"one field mapped", [](CDialog& d) { return gridinput::PickCellItemText(d, Dlg::IDC_GRID, 2, 1, "HGT"); }, true},
      {"no attributes", [](CDialog& d) { return userinput::SelectItemText(d, Dlg::IDC_BLOCK_LIST, "PLAIN"); }, true},
  };
  Run([&](CDialog& dialog) {
    EXPECT_EQ(ListItems(dialog, Dlg::IDC_TABLE_LIST), std::vector<std::string>{"TREES"});
    // At opening, with no block chosen, the only table is listed but can't be picked yet.
    EXPECT_FALSE(Enabled(dialog, Dlg::IDC_TABLE_LIST));
    EXPECT_EQ(ItemText(dialog, Dlg::IDC_CRD_PATH), crdPath_);
    EXPECT_EQ(ItemText(dialog, Dlg::IDC_SYMBOL_SCALE), "1.000");
    EXPECT_EQ(ItemText(dialog, Dlg::IDC_ROTATION), "0.000");
    for (const Step& step : steps) {
      EXPECT_EQ(step.act(dialog), "") << step.what;
      EXPECT_EQ(Enabled(dialog, Dlg::IDC_DRAW), step.drawEnabled) << step.what;
    }
    EXPECT_EQ(GridGetMaxRows(dialog.GetDlgItem(Dlg::IDC_GRID)->m_hWnd), 0);
    userinput::Click(dialog, IDCANCEL);
  });
  EXPECT_TRUE(References().empty());
  // Cancel stores no choices, so the setting is still empty.
  EXPECT_EQ(ReadModuleSetting(SETTING_INSERT_BLOCKS_STATE), "");
}

TEST_F(InsertBlocksTest, OnlyTablesWithTextKeysAreListed) {
  // NOKEY lacks GIS_KEY and NUMBERKEY has a numeric PT_ID, so neither qualifies. The column names
  // of Wells match in lower case, and the table is shown in upper case.
  MakeTable(outputPath_, "NOKEY", {{"PT_ID", dbText}, {"NAME", dbText}});
  MakeTable(outputPath_, "NUMBERKEY", {{"PT_ID", dbLong}, {"GIS_KEY", dbText}});
  MakeTable(outputPath_, "Wells", {{"pt_id", dbText}, {"gis_key", dbText}});
  Run([](CDialog& dialog) {
    EXPECT_EQ(ListItems(dialog, Dlg::IDC_TABLE_LIST), (std::vector<std::string>{"TREES", "WELLS"}));
    userinput::Click(dialog, IDCANCEL);
  });
}

TEST_F(InsertBlocksTest, RecordsDriveTheReferencesAndTheirAttributes) {
  // Seven records give four references: the three whose point is null, blank or not in the
  // coordinate file are dropped, while the one naming point 2 again counts a second time.
  AddTree("2", "OAK", "12");
  AddTree("1", "", nullptr);     // defaults stay
  AddTree("2", "ELM", "7");      // the same point twice
  AddTree(nullptr, "ASH", "3");  // no point named
  AddTree("", "ASH", "3");
  AddTree("99", "ASH", "3");           // not in the file
  AddTree("3", "A``B|HEIGHT|9", "4");  // a value that holds the old separators
  ChooseTrees().Click(Dlg::IDC_DRAW);
  AnswerLinkOffer(IDCANCEL);
  Run();
  const std::vector<InsertedReference> references = References();
  ASSERT_EQ(references.size(), 4u);
  // The references follow the order of the records and not that of the coordinate file.
  const std::vector<std::pair<double, double>> at = {{1010, 5020}, {1000, 5000}, {1010, 5020}, {1030, 5040}};
  const std::vector<std::vector<std::string>> texts = {{"SPECIES=OAK", "HEIGHT=12"},
                                                       {"SPECIES=UNKNOWN", "HEIGHT=0"},
                                                       {"SPECIES=ELM", "HEIGHT=7"},
                                                       {"SPECIES=A``B|HEIGHT|9", "HEIGHT=4"}};
  for (size_t i = 0; i < references.size(); ++i) {
    EXPECT_EQ(references[i].block, "TREE");
    EXPECT_EQ(references[i].layer, "0");
    EXPECT_TRUE(references[i].position.isEqualTo({at[i].first, at[i].second, 0})) << i;
    EXPECT_EQ(Texts(references[i]), texts[i]) << "the constant OWNER gets no attribute";
  }
  ASSERT_EQ(SetLength(g_selectionSet), 4);
  std::set<std::string> handles;
  ads_name member;
  for (long i = 0; acedSSName(g_selectionSet, i, member) == RTNORM; ++i) {
    resbuf* data = acdbEntGet(member);
    EXPECT_STREQ(FindResbuf(data, 0)->resval.rstring, "INSERT") << "the reference itself joins the set";
    acutRelRb(data);
    handles.insert(HandleOf(member).str());
  }
  // Four different handles show that no reference was added to the set twice.
  EXPECT_EQ(handles.size(), 4u);
  // Fields are joined by two bars: block, layer, symbol scale, attribute scale, rotation, database
  // and table, then one tag and field pair for each mapping. The unmapped OWNER has no pair.
  EXPECT_EQ(ReadModuleSetting(SETTING_INSERT_BLOCKS_STATE),
            "TREE||0||1.000||1.000||0.000||" + outputPath_ + "||TREES||SPECIES SPECIES||HEIGHT HGT");
  EXPECT_EQ(ui_.Dialogs().back().templateId, static_cast<UINT>(IDD_ALERT));
}

TEST_F(InsertBlocksTest, ScalesAndRotationPlaceReferencesAndAttributes) {
  AddTree("1", "OAK", "12");
  struct Case {
    const char* symbol;
    const char* attribute;
    const char* rotation;
    double symbolScale;
    double attributeScale;
    double degrees;
  };
  // The last case enters a zero scale and two texts that are no numbers, which fall back to 1, 1
  // and 0.
  const Case cases[] = {
      {"2", "1", "0", 2, 1, 0}, {"1", "3", "90", 1, 3, 90}, {"0", "x", "abc", 1, 1, 0},  // no number: the defaults
  };
  for (const Case& c : cases) {
    ChooseTrees()
        .Type(Dlg::IDC_SYMBOL_SCALE, c.symbol)
        .Type(Dlg::IDC_ATTRIBUTE_SCALE, c.attribute)
        .Type(Dlg::IDC_ROTATION, c.rotation)
        .Click(Dlg::IDC_DRAW);
    AnswerLinkOffer(IDCANCEL);
    Run();
    // Each run adds a reference to the same drawing, so the newest is the last.
    const InsertedReference r = References().back();
    EXPECT_NEAR(r.rotation, c.degrees * PI / 180, 1e-12) << c.rotation;
    EXPECT_DOUBLE_EQ(r.scale.sx, c.symbolScale);
    EXPECT_DOUBLE_EQ(r.scale.sy, c.symbolScale);
    EXPECT_DOUBLE_EQ(r.scale.sz, 1.0);
    ASSERT_EQ(r.attributes.size(), 2u);
    // SPECIES is defined at (1, 0): its offset follows the attribute scale
    // and turns with the reference.
    const double offset = c.attributeScale;
    // With attribute scale 3 and 90 degrees the offset (1, 0) becomes (0, 3), so the attribute
    // lies at (1000, 5003), and its height is 0.25 * 3 = 0.75.
    const double angle = c.degrees * PI / 180;
    const AcGePoint3d expected(1000 + offset * std::cos(angle), 5000 + offset * std::sin(angle), 0);
    EXPECT_TRUE(r.attributes[0].position.isEqualTo(expected, 1e-9)) << c.rotation;
    EXPECT_DOUBLE_EQ(r.attributes[0].height, 0.25 * c.attributeScale);
    // Run makes a new set each time, so the old one is freed here first.
    acedSSFree(g_selectionSet);
  }
  // The stored state holds the values in use, not the texts typed: 0, x and abc come back as
  // 1.000, 1.000 and 0.000.
  EXPECT_EQ(ReadModuleSetting(SETTING_INSERT_BLOCKS_STATE).Left(28), "TREE||0||1.000||1.000||0.000");
}

TEST_F(InsertBlocksTest, TheSameTagTwiceTakesTheFirstValueForBoth) {
  DefineBlockOf("TWICE", {{"TAG", "D1"}, {"TAG", "D2"}}, true);
  // Values go by tag, and the first pair with that tag serves both definitions; SECOND is not
  // used.
  const TagValues values = {{"TAG", "FIRST"}, {"TAG", "SECOND"}};
  AcDbObjectId block;
  AcDbBlockTable* blocks = nullptr;
  acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForRead);
  ASSERT_EQ(blocks->getAt("TWICE", block), Acad::eOk);
  blocks->close();
  auto* reference = new AcDbBlockReference(AcGePoint3d(5, 5, 0), block);
  ASSERT_EQ(AddAttributesFromDefinitions(block, reference, values, 1.0), Acad::eOk);
  AcDbBlockTableRecord* model = nullptr;
  acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForRead);
  blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite);
  blocks->close();
  // From here the database owns the reference, which needs closing but not deleting.
  ASSERT_EQ(model->appendAcDbEntity(reference), Acad::eOk);
  model->close();
  reference->close();
  const std::vector<std::string> texts = Texts(References().at(0));
  EXPECT_EQ(texts, (std::vector<std::string>{"TAG=FIRST", "TAG=FIRST"}));
}

TEST_F(InsertBlocksTest, TheLayerIsReusedInAnyCaseOrCreated) {
  // The name differs from TREES in case only, so the first run must reuse this layer with its own
  // spelling; the second run finds no NEW LAYER and makes it.
  MakeLayer("Trees", false, false);
  AddTree("1", "OAK", "12");
  for (const char* layer : {"TREES", "NEW LAYER"}) {
    ChooseTrees(layer).Click(Dlg::IDC_DRAW);
    AnswerLinkOffer(IDCANCEL);
    Run();
    acedSSFree(g_selectionSet);
  }
  const std::vector<InsertedReference> references = References();
  ASSERT_EQ(references.size(), 2u);
  EXPECT_EQ(references[0].layer, "Trees");
  EXPECT_EQ(references[1].layer, "NEW LAYER");
  std::vector<std::string> layers;
  for (resbuf* layer = acdbTblNext("LAYER", 1); layer; layer = acdbTblNext("LAYER", 0)) {
    layers.push_back(FindResbuf(layer, 2)->resval.rstring);
    acutRelRb(layer);
  }
  EXPECT_EQ(layers, (std::vector<std::string>{"0", "Trees", "NEW LAYER"}));
}

TEST_F(InsertBlocksTest, AnErasedLayerIsMadeAgain) {
  MakeLayer("OLD", false, false);
  AcDbLayerTable* layers = nullptr;
  AcDbLayerTableRecord* old = nullptr;
  ASSERT_EQ(arx::CurrentDatabase()->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(layers->getAt("OLD", old, AcDb::kForWrite), Acad::eOk);
  layers->close();
  // Erasing leaves the record in the table, marked as erased, so a lookup that ignores the mark
  // would take OLD for an existing layer.
  ASSERT_EQ(old->erase(), Acad::eOk);
  old->close();
  AddTree("1", "OAK", "12");
  ChooseTrees("OLD").Click(Dlg::IDC_DRAW);
  AnswerLinkOffer(IDCANCEL);
  Run();
  ASSERT_EQ(References().size(), 1u);
  resbuf* layer = acdbTblSearch("LAYER", "OLD", 0);
  ASSERT_NE(layer, nullptr) << "a live layer OLD";
  acutRelRb(layer);
}

TEST_F(InsertBlocksTest, NothingFoundIsReported) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* message;
  };
  // The second case adds its record to the table that the first found empty, so it gets past the
  // table check and fails on the coordinate file.
  const Case cases[] = {
      {"empty table", [] {}, "\nCannot find any valid point in selected table!"},
      {"no point in the file", [this] { AddTree("99", "OAK", "1"); },
       "\nCannot find any valid point in selected CRD file!"},
  };
  for (const Case& c : cases) {
    c.prepare();
    // Otherwise the first case's message would still be in the transcript of the second.
    arx::ClearTranscript();
    ChooseTrees().Click(Dlg::IDC_DRAW);
    Run();
    EXPECT_NE(arx::Transcript().find(c.message), std::string::npos) << c.what << arx::Transcript();
    EXPECT_TRUE(References().empty()) << c.what;
    EXPECT_EQ(ui_.Dialogs().back().templateId, static_cast<UINT>(IDD_INSERT_BLOCKS)) << "no link offer";
  }
}

TEST_F(InsertBlocksTest, ADatabaseFailureDuringDrawInsertsNothing) {
  AddTree("1", "OAK", "12");
  // The steps run inside the open dialog here, because the table has to vanish after it was chosen
  // and before Draw reads it.
  Run([this](CDialog& dialog) {
    // The table goes away between the choice and Draw.
    EXPECT_EQ(userinput::SelectItemText(dialog, Dlg::IDC_BLOCK_LIST, "TREE"), "");
    EXPECT_EQ(userinput::SelectItemText(dialog, Dlg::IDC_TABLE_LIST, "TREES"), "");
    EXPECT_EQ(userinput::TypeText(dialog, Dlg::IDC_LAYER, "0"), "");
    Execute(outputPath_, "DROP TABLE [TREES]");
    EXPECT_EQ(userinput::Click(dialog, Dlg::IDC_DRAW), "");
  });
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Error");
  EXPECT_TRUE(References().empty());
  for (const ui::DialogRecord& shown : ui_.Dialogs()) EXPECT_NE(shown.templateId, static_cast<UINT>(IDD_ALERT));
}

// Two Enter releases while the last field cell is edited, or two Tab
// releases on the last row, leave the grid for the table list.
TEST_F(InsertBlocksTest, TheKeysLeaveTheGridFromItsLastRow) {
  // The release counters are global, so a count left by another test would shift the second
  // release.
  g_gridTabReleases = g_gridEnterReleases = 0;
  Run([](CDialog& dialog) {
    EXPECT_EQ(userinput::SelectItemText(dialog, Dlg::IDC_BLOCK_LIST, "TREE"), "");
    EXPECT_EQ(userinput::SelectItemText(dialog, Dlg::IDC_TABLE_LIST, "TREES"), "");
    const HWND grid = dialog.GetDlgItem(Dlg::IDC_GRID)->m_hWnd;
    const HWND tables = dialog.GetDlgItem(Dlg::IDC_TABLE_LIST)->m_hWnd;
    // Only the key's release is posted, and the queue is pumped at once so that the focus can be
    // checked straight after.
    auto release = [grid](UINT key) {
      PostMessage(grid, WM_KEYUP, key, 1);
      AfxPumpPostedMessages();
    };
    // Row 3, the last, is OWNER's; column 2 holds the fields.
    EXPECT_EQ(gridinput::ClickCell(dialog, Dlg::IDC_GRID, 2, 3), "");
    EXPECT_EQ(userinput::PressKey(dialog, VK_RETURN), "");
    EXPECT_TRUE(GridGetEditMode(grid)) << "Enter on a field cell starts editing";
    release(VK_RETURN);
    EXPECT_EQ(::GetFocus(), grid);
    release(VK_RETURN);
    EXPECT_EQ(::GetFocus(), tables);
    // Leaving the grid resets the count, so that a return to the grid starts anew.
    EXPECT_EQ(g_gridEnterReleases, 0);
    EXPECT_EQ(gridinput::ClickCell(dialog, Dlg::IDC_GRID, 2, 3), "");
    release(VK_TAB);
    EXPECT_EQ(::GetFocus(), grid);
    release(VK_TAB);
    EXPECT_EQ(::GetFocus(), tables);
    EXPECT_EQ(gridinput::ClickCell(dialog, Dlg::IDC_GRID, 1, 1), "");
    EXPECT_EQ(userinput::PressKey(dialog, VK_RETURN), "");
    int col = 0, row = 0;
    GridGetActiveCell(grid, &col, &row);
    EXPECT_EQ(col, 2) << "Enter on a tag moves to its field";
    EXPECT_EQ(row, 1);
    userinput::Click(dialog, IDCANCEL);
  });
}

TEST_F(InsertBlocksTest, YesLinksTheNewReferences) {
  // One well W1 is in the table, on the point and, through the mapping, in the block's PT_ID
  // attribute; the linking dialog then matches that attribute with the table's key.
  AddLinkTable("WELLS", {"W1"});
  DefineBlockOf("WELL", {{"PT_ID", ""}}, true);
  WriteCrd(crdPath_, {{"W1", 1, 2}});
  ui_.In(IDD_INSERT_BLOCKS)
      .Select(Dlg::IDC_BLOCK_LIST, "WELL")
      .Select(Dlg::IDC_TABLE_LIST, "WELLS")
      .Type(Dlg::IDC_LAYER, "0")
      .PickCell(Dlg::IDC_GRID, 2, 1, "PT_ID")
      .Click(Dlg::IDC_DRAW);
  // OK accepts the offer, and the linking dialog opens for the new references.
  AnswerLinkOffer(IDOK);
  ui_.In(IDD_CREATE_LINKS)
      .Select(CCreateLinksDlg::IDC_BLOCK_LIST, "WELL")
      .Select(CCreateLinksDlg::IDC_ATTRIBUTE_LIST, "PT_ID")
      .Click(CCreateLinksDlg::IDC_FIRST_KEY_BUTTON)
      .Select(CCreateLinksDlg::IDC_TABLE_LIST, "WELLS")
      .Click(CCreateLinksDlg::IDC_SECOND_KEY_BUTTON)
      .Click(IDOK);
  Run();
  ASSERT_EQ(SetLength(g_selectionSet), 1);
  ads_name reference;
  acedSSName(g_selectionSet, 0, reference);
  EXPECT_EQ(DataOf(reference), LinkOf("WELLS", "W1"));
}

TEST_F(InsertBlocksTest, TheStateTextReadsBackAsFarAsItGoes) {
  struct Case {
    const char* text;
    int fields;
    const char* table;
    TagValues mappings;
  };
  // The count in `fields` covers those ended by a separator, so TREE alone gives 0 and A||B||C
  // gives 2; the table counts as the seventh even when it ends the text. A pair without a blank is
  // dropped, and names come back in upper case.
  const std::vector<Case> cases = {
      {"TREE", 0, "", {}},
      {"TREE||0||2.000||1.000||0.000||/db.mdb||TREES", 7, "TREES", {}},
      {"TREE||0||2.000||1.000||0.000||/db.mdb||TREES||species species||HEIGHT HGT",
       7,
       "TREES",
       {{"SPECIES", "SPECIES"}, {"HEIGHT", "HGT"}}},
      {"TREE||0||2.000||1.000||0.000||/db.mdb||TREES||NOBLANK||", 7, "TREES", {}},
      {"A||B||C", 2, "", {}},
  };
  for (const Case& c : cases) {
    const InsertBlocksState state = ParseInsertBlocksState(c.text);
    EXPECT_EQ(state.fields, c.fields) << c.text;
    EXPECT_EQ(state.table, c.table) << c.text;
    EXPECT_EQ(state.mappings, c.mappings) << c.text;
  }
  // The text written from a state must give the same mappings when it is read again.
  InsertBlocksState state;
  state.block = "TREE";
  state.layer = "0";
  state.symbolScale = "1.000";
  state.attributeScale = "2.000";
  state.rotation = "45.000";
  state.database = "/db.mdb";
  state.table = "TREES";
  state.mappings = {{"SPECIES", "SPECIES"}};
  const CString text = FormatInsertBlocksState(state);
  EXPECT_EQ(text, "TREE||0||1.000||2.000||45.000||/db.mdb||TREES||SPECIES SPECIES");
  EXPECT_EQ(ParseInsertBlocksState(text).mappings, state.mappings);
}

// What the dialog restores from a stored state: everything, only the first
// five fields when the database differs, the table when it ends the text,
// and a mapping only for a field whose name is exactly a text field.
TEST_F(InsertBlocksTest, TheDialogRestoresTheStoredChoices) {
  MakeLayer("TREES", false, false);
  const std::string db = outputPath_;
  struct Case {
    std::string state;
    const char* table;
    std::vector<std::string> fields;  // column 2 of the grid
    const char* symbol;
  };
  // TREE gives the grid three rows, so each list has three entries, and OWNER's stays empty. For
  // the other database the table and the mappings are left out, but the layer and the scale of
  // 3.000 still come back.
  const std::vector<Case> cases = {
      {"TREE||TREES||2.000||1.000||0.000||" + db + "||TREES||SPECIES SPECIES||HEIGHT HGT",
       "TREES",
       {"SPECIES", "HGT", ""},
       "2.000"},
      {"TREE||TREES||3.000||1.000||0.000||/other.mdb||TREES||SPECIES SPECIES", "", {"", "", ""}, "3.000"},
      {"TREE||TREES||1.000||1.000||0.000||" + db + "||TREES", "TREES", {"", "", ""}, "1.000"},
      // HG is only part of HGT; DIAM is no text field
      {"TREE||TREES||1.000||1.000||0.000||" + db + "||TREES||SPECIES HG||HEIGHT DIAM", "TREES", {"", "", ""}, "1.000"},
  };
  for (const Case& c : cases) {
    WriteModuleSetting(c.state.c_str(), SETTING_INSERT_BLOCKS_STATE);
    Run([&](CDialog& dialog) {
      const HWND grid = dialog.GetDlgItem(Dlg::IDC_GRID)->m_hWnd;
      EXPECT_EQ(ItemText(dialog, Dlg::IDC_CURRENT_BLOCK), "TREE") << c.state;
      EXPECT_EQ(ItemText(dialog, Dlg::IDC_LAYER), "TREES");
      EXPECT_EQ(ItemText(dialog, Dlg::IDC_SYMBOL_SCALE), c.symbol);
      EXPECT_EQ(ItemText(dialog, Dlg::IDC_CURRENT_TABLE), c.table) << c.state;
      std::vector<std::string> fields;
      for (int row = 1; row <= GridGetMaxRows(grid); ++row) fields.push_back(GridGetText(grid, 2, row).str());
      EXPECT_EQ(fields, c.fields) << c.state;
      userinput::Click(dialog, IDCANCEL);
    });
  }
}

// A drawing file becomes a block: the dialog closes for it, the command
// loads it with ATTREQ 0 and erases the reference that INSERT placed, and the
// dialog reopens with the choices of that moment and the new block chosen.
TEST_F(InsertBlocksTest, ABlockFileIsLoadedAndTheChoicesCarriedOver) {
  // A path that a command line would split or cut.
  std::filesystem::create_directories(PathOf("blocks; x=y"));
  const std::string source = PathOf("blocks; x=y/Well Head.dxf");
  // The block file is made by ezdxf: a circle and one attribute definition, SPECIES. Without
  // Python and ezdxf the test stops here.
  ASSERT_EQ(::system(("/usr/bin/python3 -c \""
                      "import ezdxf\n"
                      "doc = ezdxf.new()\n"
                      "msp = doc.modelspace()\n"
                      "msp.add_circle((0, 0), 1)\n"
                      "msp.add_attdef('SPECIES', (1, 0), dxfattribs={'height': 0.5})\n"
                      "doc.saveas('" +
                      source + "')\n\"")
                         .c_str()),
            0);
  resbuf attreq;
  attreq.restype = RTSHORT;
  // Set to 1, unlike the 0 used for the loading, so that the check at the end shows the old value
  // is in force again.
  attreq.resval.rint = 1;
  acedSetVar("ATTREQ", &attreq);
  AddTree("1", "OAK", "12");
  // Choosing the file closes this first dialog, and the answer that follows goes to the file
  // dialog.
  ui_.In(IDD_INSERT_BLOCKS)
      .Select(Dlg::IDC_BLOCK_LIST, "TREE")
      .Select(Dlg::IDC_TABLE_LIST, "TREES")
      .Type(Dlg::IDC_LAYER, "0")
      .Type(Dlg::IDC_SYMBOL_SCALE, "4")
      .Click(Dlg::IDC_SELECT_BLOCK_FILE)
      .AnswerFile(source.c_str());
  // Only the mapping is chosen in the reopened dialog; the table, layer and scale come from the
  // first one and the block from the file.
  ui_.In(IDD_INSERT_BLOCKS).PickCell(Dlg::IDC_GRID, 2, 1, "SPECIES").Click(Dlg::IDC_DRAW);
  AnswerLinkOffer(IDCANCEL);
  Run();
  const std::vector<InsertedReference> references = References();
  ASSERT_EQ(references.size(), 1u) << "the loading reference is erased";
  // The block is named after the file without its extension.
  EXPECT_EQ(references[0].block, "Well Head");
  EXPECT_DOUBLE_EQ(references[0].scale.sx, 4.0);
  EXPECT_EQ(Texts(references[0]), std::vector<std::string>{"SPECIES=OAK"});
  ASSERT_EQ(acedGetVar("ATTREQ", &attreq), RTNORM);
  EXPECT_EQ(attreq.resval.rint, 1);
  EXPECT_EQ(ui_.FileDialogs().at(0).request.filter, "Drawing (*.dxf)|*.dxf||");
}

TEST_F(InsertBlocksTest, AFileNamedLikeABlockIsRefused) {
  const std::string source = PathOf("tree.dxf");
  // The file is empty, so the refusal can rest on the name alone, which matches TREE in another
  // case.
  WriteFile(source, "");
  Run([&](CDialog& dialog) {
    // Queued inside the open dialog, since the click below opens the file dialog and the message
    // box before it returns.
    ui_.In(IDD_INSERT_BLOCKS).AnswerFile(source.c_str());
    ui_.AnswerMessageBox(IDOK, "This block already exist!");
    EXPECT_EQ(userinput::Click(dialog, Dlg::IDC_SELECT_BLOCK_FILE), "");
    EXPECT_FALSE(dialog.IsModalEnded());
    userinput::Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_TRUE(References().empty());
}

}  // namespace
