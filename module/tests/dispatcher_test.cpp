/*
 * Feeds the dispatcher argument lists whose first item, an RTSHORT, selects the operation, and
 * compares the Lisp value that comes back in its text form. Side effects are checked in the
 * transcript, the ini files and the `ret_string` variable. Tests that need a command assign a
 * lambda to its entry in GisCommands(); it reports through module globals and through g_seen,
 * which outlives a test and so is cleared by the tests that fill it. Several tests end by
 * comparing the number of live allocations with the count kept by the fixture, so a list or text
 * that is not released fails them.
 */
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/module_settings.h"
#include "module_fixture.h"

namespace {

class Dispatcher : public ModuleFixture {
 protected:
  // acedGetSym hands over a list that the caller must release, so the text is built first and the
  // list freed before returning. A stored text comes back inside quotes, so "<unset>" cannot be
  // mistaken for a value.
  std::string RetString() {
    resbuf* value = nullptr;
    if (acedGetSym("ret_string", &value) != RTNORM) return "<unset>";
    std::string text = DescribeLisp(value);
    acutRelRb(value);
    return text;
  }

  // Lisp variables that hold text count as live allocations too, so a test that made the module
  // set one clears it before calling this.
  void ExpectEverythingReleased() { EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_); }
};

// What each operation gives when none of the commands it runs is there: it
// prints nothing, asks nothing, and returns what it returns when its command
// does nothing.
TEST_F(Dispatcher, EveryOperationWithoutItsCommandReturnsItsEmptyResult) {
  ads_point point = {1, 2, 0};
  struct Case {
    resbuf* arguments;
    const char* result;
  } cases[] = {
      {acutBuildList(RTSHORT, 1, RTSTR, "/m/", RTSTR, "/t.mdb", RTSTR, "/o.mdb", RTSTR, "PT_ID", RTSTR, "1", 0), "0"},
      {acutBuildList(RTSHORT, 4, 0), "0"},
      {acutBuildList(RTSHORT, 5, 0), "0"},
      {acutBuildList(RTSHORT, 6, 0), "0"},
      {acutBuildList(RTSHORT, 7, 0), "0"},
      {acutBuildList(RTSHORT, 8, 0), "0"},
      {acutBuildList(RTSHORT, 9, RTSTR, "/out/base", 0), "0"},
      {acutBuildList(RTSHORT, 10, RTSTR, "/out/base", RTSHORT, 5, 0), "0"},
      {acutBuildList(RTSHORT, 11, 0), "nil"},
      {acutBuildList(RTSHORT, 12, RTSTR, "x.dll", 0), "nil"},
      {acutBuildList(RTSHORT, 13, 0), "0"},
      {acutBuildList(RTSHORT, 13, RTPOINT, point, 0), "nil"},
      {acutBuildList(RTSHORT, 14, RTSTR, "/start", 0), "nil"},
      {acutBuildList(RTSHORT, 15, 0), "1"},
      {acutBuildList(RTSHORT, 16, 0), "0"},
      {acutBuildList(RTSHORT, 17, 0), "1"},
      {acutBuildList(RTSHORT, 18, 0), "0"},
      {acutBuildList(RTSHORT, 19, RTSTR, "/db.mdb", 0), "0"},
      {acutBuildList(RTSHORT, 20, RTSTR, "x", RTSTR, "/t.mdb", RTSTR, "/o.mdb", 0), "1"},
      {acutBuildList(RTSHORT, 21, RTSTR, "/t.mdb", RTSTR, "TREE", 0), "0"},
  };
  // The empty result depends on the operation: 11, 12 and 14 give nil, while 15, 17 and 20 give 1.
  // Operation 13 has two: "0" when no point is passed and "nil" when a point is passed but nothing
  // is picked.
  for (auto& c : cases) {
    // Read before the call. The test never frees the lists, yet expects all allocations to be gone
    // at the end, so Call uses up the list and c.arguments must not be followed afterwards.
    int operation = c.arguments->resval.rint;
    EXPECT_EQ(Call(c.arguments), c.result) << "operation " << operation;
    EXPECT_EQ(arx::Transcript(), "") << "operation " << operation;
  }
  EXPECT_TRUE(input_.Prompts().empty());
  ExpectEverythingReleased();
}

TEST_F(Dispatcher, AMalformedCallRunsNothing) {
  ads_point point = {0, 0, 0};
  // None of these starts with a usable operation: 0 and 99 name none, the text "2" and the real
  // 2.0 resemble operation 2 but have the wrong type, and a point or a null list holds no number
  // at all.
  for (resbuf* arguments : {acutBuildList(RTSHORT, 99, 0), acutBuildList(RTSHORT, 0, 0),
                            acutBuildList(RTSTR, "2", RTSHORT, 1, RTSTR, "x", 0), acutBuildList(RTREAL, 2.0, 0),
                            acutBuildList(RTPOINT, point, 0), static_cast<resbuf*>(nullptr)}) {
    EXPECT_EQ(Call(arguments), "0");
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf("geoatt.ini")));
  ExpectEverythingReleased();
}

TEST_F(Dispatcher, EachCallCreatesAMissingGpsIni) {
  SetUserFolder(folder_);  // without the separator: joined with one
  // Operation 99 does nothing of its own, so what appears here comes from the preparation that
  // precedes every operation.
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 99, 0)), "0");
  EXPECT_EQ(ReadFile(PathOf("gps.ini")), "is_database=\ngisoutfile=\ngismdbfile=\n");
  // An existing file is left exactly as it is; even the two keys it lacks are not added.
  WriteFile(PathOf("gps.ini"), "gismdbfile=/kept.mdb\n");
  Call(acutBuildList(RTSHORT, 99, 0));
  EXPECT_EQ(ReadFile(PathOf("gps.ini")), "gismdbfile=/kept.mdb\n");

  // Without usrdir$ there is no folder to create the file in. The file from the earlier calls is
  // removed first, or the last check would find it.
  ClearLispVariable("usrdir$");
  std::filesystem::remove(PathOf("gps.ini"));
  Call(acutBuildList(RTSHORT, 99, 0));
  EXPECT_FALSE(std::filesystem::exists(PathOf("gps.ini")));
}

TEST_F(Dispatcher, EachCallReadsTheLispFolder) {
  SetLispText("lspdir$", "/lisp/");
  Call(acutBuildList(RTSHORT, 99, 0));
  EXPECT_EQ(g_lspDir, "/lisp/");
  // The folder is read afresh on each call, so clearing the variable empties g_lspDir instead of
  // leaving the previous folder in place.
  ClearLispVariable("lspdir$");
  Call(acutBuildList(RTSHORT, 99, 0));
  EXPECT_EQ(g_lspDir, "");
}

TEST_F(Dispatcher, SettingsTravelThroughOperationsTwoAndThree) {
  // Setting 1 is kept in gps.ini as gismdbfile, whereas setting 29 below is checked through
  // ReadModuleSetting.
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 2, RTSHORT, 1, RTSTR, "/data/t.mdb", 0)), "0");
  EXPECT_EQ(ReadFile(PathOf("gps.ini")), "is_database=\ngisoutfile=\ngismdbfile=/data/t.mdb\n");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 2, RTSHORT, 29, RTSTR, "twenty-nine", 0)), "0");
  EXPECT_EQ(ReadModuleSetting(29), "twenty-nine");

  // Operation 3 returns "0" even when it finds a value; the text itself is delivered in
  // ret_string.
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 3, RTSHORT, 1, 0)), "0");
  EXPECT_EQ(RetString(), "\"/data/t.mdb\"");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 3, RTSHORT, 29, 0)), "0");
  EXPECT_EQ(RetString(), "\"twenty-nine\"");
  // An empty setting leaves the variable as it was.
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 3, RTSHORT, 2, 0)), "0");
  EXPECT_EQ(RetString(), "\"twenty-nine\"");
  ClearLispVariable("ret_string");  // the host's copy of the value
  ExpectEverythingReleased();
}

TEST_F(Dispatcher, AConnectStringIsStoredWithoutItsPassword) {
  // Setting 2 is kept in gps.ini and 24 is not, so both ways of storing are covered. The PWD part
  // is cut off and the semicolon after UID stays.
  for (int index : {2, 24}) {
    EXPECT_EQ(Call(acutBuildList(RTSHORT, 2, RTSHORT, index, RTSTR, "ODBC;DSN=SURVEY;UID=jane;PWD=secret", 0)), "0");
    EXPECT_EQ(ReadModuleSetting(index), "ODBC;DSN=SURVEY;UID=jane;") << index;
  }
  EXPECT_EQ(ReadFile(PathOf("gps.ini")), "is_database=\ngisoutfile=ODBC;DSN=SURVEY;UID=jane;\ngismdbfile=\n");
}

TEST_F(Dispatcher, SettingsOutsideTheLispRangeOrWithoutAValueAreNotTouched) {
  // The first call creates gps.ini, so the text to compare with has to be read after it.
  Call(acutBuildList(RTSHORT, 99, 0));  // creates gps.ini
  std::string gpsBefore = ReadFile(PathOf("gps.ini"));
  // Index 29 is accepted in another test, so 30 is the first one above the range, and -1 lies
  // below it. The other three lists have an empty value, no value, and a text where the index
  // belongs.
  for (resbuf* arguments :
       {acutBuildList(RTSHORT, 2, RTSHORT, 30, RTSTR, "x", 0), acutBuildList(RTSHORT, 2, RTSHORT, -1, RTSTR, "x", 0),
        acutBuildList(RTSHORT, 2, RTSHORT, 1, RTSTR, "", 0), acutBuildList(RTSHORT, 2, RTSHORT, 1, 0),
        acutBuildList(RTSHORT, 2, RTSTR, "x", 0)}) {
    EXPECT_EQ(Call(arguments), "0");
  }
  EXPECT_EQ(ReadFile(PathOf("gps.ini")), gpsBefore);
  EXPECT_FALSE(std::filesystem::exists(PathOf("geoatt.ini")));

  // With the file present, an unset ret_string means that index 30 and an index passed as text
  // were refused, not that there was no file to read.
  WriteFile(PathOf("geoatt.ini"), "#Nthirty\n");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 3, RTSHORT, 30, 0)), "0");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 3, RTSTR, "30", 0)), "0");
  EXPECT_EQ(RetString(), "<unset>");
}

// ---- operations with commands of their own ------------------------------------

std::vector<std::string> g_seen;

TEST_F(Dispatcher, ResultCodesMapToTheirLispValues) {
  ads_point point = {3, 4, 5};
  // Records x and z only. The point (3, 4, 5) arrives with z = 0, so the height is dropped before
  // the command sees it. The entity name is filled in even when RTCAN is returned: the "nil" for
  // the western point shows that the return code decides.
  GisCommands().pickPolygonAtPoint = [](const ads_point p) {
    g_seen.push_back(std::to_string(p[0]) + "," + std::to_string(p[2]));
    g_lispEnameResult[0] = 7;
    g_lispEnameResult[1] = 8;
    return p[0] > 0 ? RTNORM : RTCAN;
  };
  // The list received starts after the operation number: for operation 19 it is just "/db.mdb" and
  // "T". The double 1.0 becomes the Lisp value 1.
  GisCommands().appendRecordFromLisp = [](const resbuf* arguments) {
    g_seen.push_back(DescribeLisp(arguments));
    return 1.0;
  };
  // The path is allocated here and freed by the caller, as the allocation check at the end
  // requires.
  GisCommands().chooseMdbFileCommand = [] {
    g_seen.push_back(g_chooserStartFolder.str());
    g_chosenMdbPath = acad_strdup("/chosen.mdb");
  };
  // This command sets the Lisp value itself, and the dispatcher must not replace it with its own.
  GisCommands().callAutomationFromLisp = [] { acedRetStr("from the server"); };
  // The flag makes the list the result; ownership of the list passes to the dispatcher.
  GisCommands().importShpCommand = [] {
    g_shpImportList = acutBuildList(RTSTR, "P1", RTSTR, "P2", 0);
    g_shpImportReturnList = 1;
  };
  // Answers 1 whenever it runs, so the 0 and -1 expected for operation 21 come from checks made
  // before it: 0 for a missing name or a path that is not text, -1 for a file that does not exist.
  GisCommands().featureExistsInTemplate = [] {
    g_seen.push_back(SmartPromptArgs.pointDescription);
    return 1;
  };
  WriteFile(PathOf("t.mdb"), "");
  ads_point west = {-3, 4, 0};
  struct Case {
    resbuf* arguments;
    const char* result;
  } cases[] = {
      {acutBuildList(RTSHORT, 13, RT3DPOINT, point, 0), "<ename 7 8>"},
      {acutBuildList(RTSHORT, 13, RTPOINT, west, 0), "nil"},
      {acutBuildList(RTSHORT, 19, RTSTR, "/db.mdb", RTSTR, "T", 0), "1"},
      {acutBuildList(RTSHORT, 14, RTSTR, "/start", 0), "\"/chosen.mdb\""},
      {acutBuildList(RTSHORT, 14, 0), "\"/chosen.mdb\""},
      {acutBuildList(RTSHORT, 12, RTSTR, "x.dll", 0), "\"from the server\""},
      {acutBuildList(RTSHORT, 11, 0), "(\"P1\" \"P2\")"},
      {acutBuildList(RTSHORT, 21, RTSTR, PathOf("t.mdb").c_str(), RTSTR, "TREE", 0), "1"},
      {acutBuildList(RTSHORT, 21, RTSTR, PathOf("t.mdb").c_str(), 0), "0"},
      {acutBuildList(RTSHORT, 21, RTSTR, PathOf("missing.mdb").c_str(), RTSTR, "TREE", 0), "-1"},
      {acutBuildList(RTSHORT, 21, RTSHORT, 1, RTSTR, "TREE", 0), "0"},
  };
  for (auto& c : cases) EXPECT_EQ(Call(c.arguments), c.result);
  // The empty entry is the second run of operation 14: without a folder argument the earlier
  // "/start" is not reused. "TREE" appears once because only one of the four calls of operation 21
  // gets as far as the command.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"3.000000,0.000000", "-3.000000,0.000000", "\"/db.mdb\" \"T\"", "/start",
                                              "", "TREE"}));
  g_seen.clear();
  ExpectEverythingReleased();
}

TEST_F(Dispatcher, TheShapefileExportNeedsAllThreeArgumentsAndAShapeType) {
  GisCommands().exportShapefile = [](int type, const char* basePath, const ads_name set) {
    g_seen.push_back(std::to_string(type) + " " + basePath + " " + std::to_string(set[0]));
    return 1;
  };
  // Only the first number of the set, 42, is recorded, which is enough to show that the selection
  // set reached the command.
  ads_name set = {42, 1};
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 10, RTSTR, "/out/b", RTPICKS, set, RTSHORT, 5, 0)), "1");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 10, RTSTR, "/out/b", RTPICKS, set, RTSHORT, 8, 0)), "0");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 10, RTSTR, "", RTPICKS, set, RTSHORT, 5, 0)), "0");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 10, RTSTR, "/out/b", RTSHORT, 5, 0)), "0");
  // Just the first call gets through. Shape type 8, an empty path and a missing selection set each
  // give "0" without running the command.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"5 /out/b 42"}));
  g_seen.clear();
  // The path is held in a global during the export and must be null again afterwards.
  EXPECT_EQ(g_shpBasePath, nullptr);
  ExpectEverythingReleased();
}

TEST_F(Dispatcher, FixedResultsHoldWhateverTheCommandDoes) {
  // Leaves 0 in g_lispResultCode, yet operation 15 must still answer 1. Operation 18 differs: it
  // gave 0 without a command and gives the 1 that selectGisObject sets here.
  GisCommands().runTemplateDatabaseEditor = [](int mode) {
    g_seen.push_back("editor " + std::to_string(mode));
    g_lispResultCode = 0;
  };
  GisCommands().createLinksFromTextLabels = [] { g_seen.push_back("text links"); };
  GisCommands().selectGisObject = [] { g_lispResultCode = 1; };
  GisCommands().runDatabaseFileUtilities = [] { g_seen.push_back("utilities"); };
  GisCommands().editTitleBlockLinks = [] { g_seen.push_back("title blocks"); };
  GisCommands().gisSettingsCommand = [] { g_seen.push_back("settings"); };
  WriteFile(PathOf("t.mdb"), "");
  WriteFile(PathOf("o.mdb"), "");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 15, 0)), "1");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 18, 0)), "1");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 16, 0)), "0");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 5, 0)), "0");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 7, 0)), "0");
  EXPECT_EQ(
      Call(acutBuildList(RTSHORT, 20, RTSTR, "x", RTSTR, PathOf("t.mdb").c_str(), RTSTR, PathOf("o.mdb").c_str(), 0)),
      "1");
  // Without the first text nothing runs, and the result is still 1.
  EXPECT_EQ(
      Call(acutBuildList(RTSHORT, 20, RTSTR, "", RTSTR, PathOf("t.mdb").c_str(), RTSTR, PathOf("o.mdb").c_str(), 0)),
      "1");
  EXPECT_EQ(g_seen, (std::vector<std::string>{"editor 0", "utilities", "title blocks", "settings", "text links"}));
  g_seen.clear();
  ExpectEverythingReleased();
}

}  // namespace
