#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/geometry/record_viewer.h"
#include "core/gis_settings.h"
#include "core/link_data.h"
#include "core/module_settings.h"
#include "geometry_fixture.h"
#include "test_support/scratch_folder.h"

namespace {

// What the prompting was asked to show, one object's turn.
struct Prompted {
  std::string moduleFolder, templatePath, outputDatabase, keyField, keyValue, feature;
  int featureFromDescription;
  double northing, easting, elevation;
  long entity;
};

// The commands are plain function pointers and can't carry a fixture object, so what they record
// and how they behave is kept at file level.
std::vector<Prompted> g_prompted;
int g_resultToLeave = 0;  // 1: the user saves the record
int g_settingsDialogRuns = 0;
void (*g_settingsDialogEffect)() = nullptr;

// A std::string can't be built from a null pointer, so a missing text is recorded as a visible
// mark.
std::string TextOrNone(const char* text) { return text ? text : "<null>"; }

// Copies the arguments into strings during the call, because their texts are released by the time
// Run returns and the tests compare them.
void FakePrompting() {
  const SmartPromptArguments& a = SmartPromptArgs;
  g_prompted.push_back({TextOrNone(a.moduleFolder), TextOrNone(a.templatePath), TextOrNone(a.outputDatabase),
                        TextOrNone(a.keyField), TextOrNone(a.keyValue), TextOrNone(a.pointDescription),
                        a.featureFromDescription, a.northing, a.easting, a.elevation, a.entity[0]});
  // Plays the user's choice: 1 for a saved record, 0 for a cancelled one.
  g_lispResultCode = g_resultToLeave;
  // Leaves an allocated text behind on purpose, so that Run can check that the loop releases it
  // and resets the pointer.
  g_automationResult = acad_strdup("left by a forms call");
}

void FakeSettingsDialog() {
  ++g_settingsDialogRuns;
  if (g_settingsDialogEffect) g_settingsDialogEffect();
}

// The order matters, as both members take the same type of function: prompting first, then the
// settings dialog.
const RecordViewerCommands COMMANDS = {FakePrompting, FakeSettingsDialog};

class RecordViewer : public DrawingFixture {
 protected:
  void SetUp() override {
    DrawingFixture::SetUp();
    // The settings file is written to the folder that usrdir$ names, and the value ends in a
    // slash.
    resbuf* usrdir = acutNewString((folder_ + "/").c_str());
    acedPutSym("usrdir$", usrdir);
    acutRelRb(usrdir);
    // Both files have to exist, since a database path that leads nowhere is turned down.
    templatePath_ = Touch("template.mdb");
    outputPath_ = Touch("output.mdb");
    // gisoutfile names the output database and gismdbfile the template, so a test starts with
    // settings that are complete.
    std::ofstream(folder_ + "/gps.ini") << "is_database=\ngisoutfile=" << outputPath_
                                        << "\ngismdbfile=" << templatePath_ << "\n";
    SetGisSetting(SETTING_CURRENT_FEATURE, "TREE");
    g_lspDir = "/modules/";
    g_prompted.clear();
    g_resultToLeave = 0;
    g_settingsDialogRuns = 0;
    g_settingsDialogEffect = nullptr;
    g_lispResultCode = 0;
    arx::SetInputSource(&input_);
    // The definition goes into the current drawing, so it needs the document that the base SetUp
    // created, and it must precede the first MakePointBlock.
    DefinePointBlock();
  }

  void TearDown() override {
    // g_lspDir is a global and would carry its folder into later tests.
    g_lspDir.Empty();
    DrawingFixture::TearDown();
  }

  // The file holds a single letter and is no real database, so tests can rely on nothing but its
  // presence.
  std::string Touch(const char* name) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path) << "x";
    return path;
  }

  // A block is made in sequence: BLOCK, its contents, then ENDBLK. Bit 2 of the block's group 70
  // says that it has attribute definitions, here the one with tag PT#.
  static void DefinePointBlock() {
    GroupList begin("BLOCK");
    begin.Text(2, "TAVPNO1").Point(10, 0, 0).Short(70, 2);
    ASSERT_EQ(begin.Make(), RTNORM);
    GroupList definition("ATTDEF");
    definition.Point(10, 0, 0).Real(40, 1.0).Text(1, "").Text(3, "Point").Text(2, "PT#").Short(70, 0);
    ASSERT_EQ(definition.Make(), RTNORM);
    GroupList end("ENDBLK");
    ASSERT_EQ(end.Make(), RTNORM);
  }

  // An INSERT with group 66 set to 1 is followed by its attributes and a SEQEND. The point number
  // is the text of the PT# attribute, and its height in group 40 decides how far a search by
  // number zooms.
  static void MakePointBlock(double x, double y, double z, const char* number, ads_name entity, const char* layer = "0",
                             double textHeight = 2.0) {
    GroupList insert("INSERT");
    insert.Text(8, layer).Text(2, "TAVPNO1").Point(10, x, y, z).Short(66, 1);
    ASSERT_EQ(insert.Make(), RTNORM);
    GroupList attribute("ATTRIB");
    attribute.Text(8, layer).Point(10, x, y, z).Real(40, textHeight).Text(1, number).Text(2, "PT#").Short(70, 0);
    ASSERT_EQ(attribute.Make(), RTNORM);
    GroupList end("SEQEND");
    end.Text(8, layer);
    ASSERT_EQ(end.Make(), RTNORM);
    // The last main entity is the INSERT, not its attribute or SEQEND, so the caller gets the
    // block itself.
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
  }

  // Reads the handle from group 5. Tests give it as the answer to the selection prompt, which
  // stands for picking that object.
  static std::string HandleOf(const ads_name entity) {
    resbuf* data = acdbEntGet(entity);
    std::string handle;
    for (const resbuf* item = data; item; item = item->rbnext)
      if (item->restype == 5) handle = item->resval.rstring;
    acutRelRb(data);
    return handle;
  }

  // Drives one complete loop. Most scripts close with an empty answer, which ends the loop, and a
  // script without one ends when the queue runs dry and the prompt is cancelled.
  void Run(const std::vector<std::string>& answers) {
    input_ = arx::QueuedInput();
    for (const auto& answer : answers) input_.Push(answer);
    // Taken after the answers are queued, so just the loop's own allocations are compared.
    long before = arx::LiveAllocationCount();
    SelectGisObject(COMMANDS);
    // An answer still waiting would mean that the loop stopped early, for instance after the first
    // object instead of asking for another.
    EXPECT_EQ(input_.Pending(), 0u) << "the loop ended before its last answer";
    EXPECT_EQ(arx::LiveAllocationCount(), before) << "every text of the prompting is released";
    EXPECT_EQ(SmartPromptArgs.templatePath, nullptr);
    EXPECT_EQ(g_automationResult, nullptr);
  }

  // Must stay before folder_, whose initializer reads it, as members are initialized in the order
  // of their declaration.
  test_support::ScratchFolder scratch_{"geoatt-geometry"};
  std::string folder_ = scratch_.path().string(), templatePath_, outputPath_;
  arx::QueuedInput input_;
};

TEST_F(RecordViewer, SelectedPointBlockWithoutALinkIsPromptedWithItsNumber) {
  ads_name block;
  MakePointBlock(3, 4, 5, "12", block);
  g_resultToLeave = 1;
  // The handle selects the block, and the empty answer to the second prompt ends the loop, which
  // gives the two prompts checked below.
  Run({HandleOf(block), ""});
  ASSERT_EQ(g_prompted.size(), 1u);
  const Prompted& p = g_prompted[0];
  EXPECT_EQ(p.moduleFolder, "/modules/");
  EXPECT_EQ(p.templatePath, templatePath_);
  EXPECT_EQ(p.outputDatabase, outputPath_);
  EXPECT_EQ(p.keyField, "PT_ID");
  EXPECT_EQ(p.keyValue, "12");
  EXPECT_EQ(p.feature, "TREE");
  EXPECT_EQ(p.featureFromDescription, 0);
  // Easting is the block's x and northing its y, so the point (3, 4, 5) arrives as 3, 4 and 5 in
  // these three checks.
  EXPECT_EQ(p.easting, 3.0);
  EXPECT_EQ(p.northing, 4.0);
  EXPECT_EQ(p.elevation, 5.0);
  EXPECT_EQ(p.entity, block[0]);
  EXPECT_EQ(g_lispResultCode, 1) << "the result of the last prompting is left";
  EXPECT_EQ(input_.Prompts(), (std::vector<std::string>{"\nSelect object (Number/Pick/<Select>): ",
                                                        "\nSelect object (Number/Pick/<Select>): "}));
}

TEST_F(RecordViewer, LinkedObjectIsPromptedOnItsLinkedRecord) {
  ads_name polygon;
  MakeLightweight({{0, 0}, {10, 0}, {10, 10}}, POLYLINE_CLOSED, polygon, 7.0);
  // The link is written with lower case letters and outer blanks, while the prompting is expected
  // to get " oak tree " as "OAK TREE" and " a7" as "A7".
  ASSERT_EQ(WriteGisXData(polygon, templatePath_.c_str(), outputPath_.c_str(), " oak tree ", "pt_id ", " a7"), RTNORM);
  Run({HandleOf(polygon), ""});
  ASSERT_EQ(g_prompted.size(), 1u);
  const Prompted& p = g_prompted[0];
  EXPECT_EQ(p.templatePath, templatePath_);
  EXPECT_EQ(p.outputDatabase, outputPath_);
  EXPECT_EQ(p.feature, "OAK TREE");
  EXPECT_EQ(p.keyField, "PT_ID");
  EXPECT_EQ(p.keyValue, "A7");
  // 1 goes with a feature taken from the link; the unlinked block in the test before gets 0 with
  // the current feature of the settings.
  EXPECT_EQ(p.featureFromDescription, 1);
  EXPECT_EQ(p.northing, 0.0) << "a polyline has no point to prompt with";
  EXPECT_EQ(p.elevation, 0.0);
  EXPECT_EQ(g_lispResultCode, 0) << "a cancelled prompting leaves 0";
}

TEST_F(RecordViewer, LinksToMissingDatabasesAreReportedButDataSourcesAreAccepted) {
  struct Case {
    // The first case names a data source and no file, yet is prompted; the other two each lack one
    // of the two files.
    std::string templatePath, outputDatabase;
    bool prompted;
  } cases[] = {
      {templatePath_, "ODBC;DSN=parcels", true},
      {folder_ + "/missing.mdb", outputPath_, false},
      {templatePath_, folder_ + "/missing.mdb", false},
  };
  for (const Case& c : cases) {
    ads_name line;
    GroupList make("LINE");
    make.Point(10, 0, 0).Point(11, 1, 1);
    ASSERT_EQ(make.Make(), RTNORM);
    acdbEntLast(line);
    ASSERT_EQ(WriteGisXData(line, c.templatePath.c_str(), c.outputDatabase.c_str(), "TREE", "PT_ID", "1"), RTNORM);
    // Cleared for each case, so one case's prompting or message can't satisfy the checks of the
    // next.
    g_prompted.clear();
    arx::ClearTranscript();
    Run({HandleOf(line), ""});
    EXPECT_EQ(g_prompted.size(), c.prompted ? 1u : 0u) << c.outputDatabase;
    if (c.prompted) {
      EXPECT_EQ(g_prompted[0].outputDatabase, c.outputDatabase);
    }
    // Either the object is prompted or the message appears: the two sides differ if both happen or
    // neither does.
    EXPECT_EQ(arx::Transcript().find("\nGIS Data corrupted! Please run Audit Links!") != std::string::npos,
              !c.prompted);
  }
}

TEST_F(RecordViewer, ObjectWithoutALinkNeedsBothDatabasesOfTheSettings) {
  ads_name circle;
  GroupList make("CIRCLE");
  make.Point(10, 6, 7, 8).Real(40, 1.0);
  ASSERT_EQ(make.Make(), RTNORM);
  acdbEntLast(circle);
  // The settings still name this file, so they are filled in but one of their databases is gone.
  std::filesystem::remove(outputPath_);

  // The dialog has no effect yet, so the settings are as incomplete after it as before and the
  // object is passed over.
  Run({HandleOf(circle), ""});
  EXPECT_EQ(g_settingsDialogRuns, 1) << "the GIS Settings dialog is offered";
  EXPECT_TRUE(g_prompted.empty());
  EXPECT_EQ(arx::Transcript(), "") << "nothing is reported";

  // The dialog picks a data source as output database.
  g_settingsDialogEffect = [] { SetGisSetting(SETTING_OUTPUT_DB, "ODBC;DSN=survey"); };
  // The dialog now replaces the missing file by a data source, and the same run goes on to prompt
  // for the object.
  Run({HandleOf(circle), ""});
  EXPECT_EQ(g_settingsDialogRuns, 2);
  ASSERT_EQ(g_prompted.size(), 1u);
  EXPECT_EQ(g_prompted[0].outputDatabase, "ODBC;DSN=survey");
  // A circle has no point number, so the key value is this marker instead.
  EXPECT_EQ(g_prompted[0].keyValue, "#AUTO#");
  EXPECT_EQ(g_prompted[0].easting, 6.0);
  EXPECT_EQ(g_prompted[0].northing, 7.0);
  EXPECT_EQ(g_prompted[0].elevation, 8.0);

  // The data source stays in the settings from the run before, so the dialog count remains 2.
  Run({HandleOf(circle), ""});
  EXPECT_EQ(g_settingsDialogRuns, 2) << "settings that name both are used without asking";
}

TEST_F(RecordViewer, PickFindsThePolygonAroundThePoint) {
  ads_name polygon;
  MakeLightweight({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, POLYLINE_CLOSED, polygon);
  g_resultToLeave = 1;
  // P switches to picking, and that mode lasts: (5, 5) hits the square, (50, 50) finds nothing and
  // is reported, and the empty answer ends the loop. That makes one prompt for selecting and three
  // for picking.
  Run({"P", "5,5", "50,50", ""});
  ASSERT_EQ(g_prompted.size(), 1u);
  EXPECT_EQ(g_prompted[0].entity, polygon[0]);
  EXPECT_EQ(g_prompted[0].keyValue, "#AUTO#");
  EXPECT_EQ(arx::Transcript(), "\nUsing this point cannot find any polygon!");
  EXPECT_EQ(input_.Prompts(), (std::vector<std::string>{"\nSelect object (Number/Pick/<Select>): ",
                                                        "\nPick a point inside polygon (Select/Number/<Pick>): ",
                                                        "\nPick a point inside polygon (Select/Number/<Pick>): ",
                                                        "\nPick a point inside polygon (Select/Number/<Pick>): "}));
}

TEST_F(RecordViewer, NumberFindsTheVisiblePointBlockAndZoomsToIt) {
  ads_name first, hidden, lower;
  // The text height of 1.5 differs from the default 2.0, so the view height at the end shows which
  // block was zoomed to last.
  MakePointBlock(100, 200, 0, "12", first, "0", 1.5);
  MakePointBlock(300, 400, 0, "14", hidden, "FROZEN");
  MakePointBlock(500, 600, 0, "15a", lower);
  SetLayer("FROZEN", false, 1 | 4);
  // 12 and 15A are found, 14 is on the frozen layer and 99 belongs to no block, hence two
  // promptings and two messages. S then leaves the number mode before the empty answer ends the
  // loop.
  Run({"N", "12", "14", "15A", "99", "S", ""});
  ASSERT_EQ(g_prompted.size(), 2u);
  EXPECT_EQ(g_prompted[0].entity, first[0]);
  EXPECT_EQ(g_prompted[0].keyValue, "12");
  EXPECT_EQ(g_prompted[1].entity, lower[0]) << "letter case does not matter";
  EXPECT_EQ(g_prompted[1].keyValue, "15a") << "the key is the number as the block spells it";
  EXPECT_EQ(arx::Transcript(), "\nInvalid point number!\nInvalid point number!")
      << "a block on a frozen layer is not found, nor a number that no block has";
  arx::View view = arx::DocumentView(document_);
  EXPECT_EQ(view.centre[0], 500.0);
  EXPECT_EQ(view.centre[1], 600.0);
  // The last block found has the default text height, and 10 * 2.0 = 20; the first would have left
  // 15.
  EXPECT_EQ(view.height, 20.0) << "ten times the attribute's text height";
  EXPECT_EQ(input_.Prompts().back(), "\nSelect object (Number/Pick/<Select>): ") << "Select switches back";
}

TEST_F(RecordViewer, OtherTextsAskAgainAndEscapeEnds) {
  // The unknown text repeats the same prompt, and each keyword, as a letter or a whole word,
  // switches the mode. Seven answers therefore give eight prompts, the last of them cancelled.
  Run({"whatever", "N", "P", "S", "N", "Pick", "Select"});  // the last prompt has no answer: a cancel
  EXPECT_TRUE(g_prompted.empty());
  std::vector<std::string> expected = {"\nSelect object (Number/Pick/<Select>): ",
                                       "\nSelect object (Number/Pick/<Select>): ",
                                       "\nType point number (Pick/Select/<Number>): ",
                                       "\nPick a point inside polygon (Select/Number/<Pick>): ",
                                       "\nSelect object (Number/Pick/<Select>): ",
                                       "\nType point number (Pick/Select/<Number>): ",
                                       "\nPick a point inside polygon (Select/Number/<Pick>): ",
                                       "\nSelect object (Number/Pick/<Select>): "};
  EXPECT_EQ(input_.Prompts(), expected);
}

}  // namespace
