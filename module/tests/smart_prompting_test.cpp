// The road of operation 1: arguments, database checks, the prompting, the
// link write and the forms request.
#include <vector>

#include "core/link_data.h"
#include "core/strings.h"
#include "module_fixture.h"

namespace {

// A std::string cannot be built from a null pointer. The marker also keeps an argument that was
// not given apart from an empty one.
std::string TextOf(const char* text) { return text ? text : "<null>"; }

// What the prompting saw of its arguments.
struct Seen {
  // The texts are copied into strings because the dispatcher releases its arguments after the
  // prompting, before the test looks at them.
  std::string moduleFolder, templatePath, outputDatabase, keyField, keyValue, description, instrument;
  double northing, easting, elevation;
  long entity;
  int featureFromDescription;
  double latitude, verticalRms;
  // In the order latitude, longitude, raw elevation, rod height, horizontal RMS, vertical RMS.
  int gpsFlags[6];
};
// The fakes capture nothing, so what they see and what they should answer goes through these
// globals. SetUp resets them for each test.
std::vector<Seen> g_prompts;
int g_promptResult = 0;
std::vector<std::string> g_calls;

// Stands in for the dialog: it records the arguments as the dispatcher filled them in, then sets
// the result as the real prompting would.
void FakePrompting() {
  const SmartPromptArguments& a = SmartPromptArgs;
  g_prompts.push_back({TextOf(a.moduleFolder),
                       TextOf(a.templatePath),
                       TextOf(a.outputDatabase),
                       TextOf(a.keyField),
                       TextOf(a.keyValue),
                       TextOf(a.pointDescription),
                       TextOf(a.instrument),
                       a.northing,
                       a.easting,
                       a.elevation,
                       a.entity[0],
                       a.featureFromDescription,
                       a.latitude,
                       a.verticalRms,
                       {a.latitudeGiven, a.longitudeGiven, a.rawElevationGiven, a.rodHeightGiven, a.horizontalRmsGiven,
                        a.verticalRmsGiven}});
  // This code becomes the value of the LISP call, and a result of 0 also means that no link is
  // written.
  g_lispResultCode = g_promptResult;
}

class SmartPrompting : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    g_prompts.clear();
    g_calls.clear();
    g_promptResult = 0;
    GisCommands().runSmartPrompting = FakePrompting;
    // Logs the format digit and the path and reports success without making a file.
    GisCommands().createMdb = [](const CString& path, char formatDigit) {
      g_calls.push_back("create " + std::string(1, formatDigit) + path.str());
      return TRUE;
    };
    templatePath_ = PathOf("t.mdb");
    outputPath_ = PathOf("o.mdb");
    // Both files exist, though empty, so the database checks pass and no creation is asked for
    // unless a test removes one.
    WriteFile(templatePath_, "");
    WriteFile(outputPath_, "");
  }

  // Operation 1 with the five texts, the point and the entity, then `more`.
  resbuf* Arguments(const char* keyValue = "17") {
    // An invented entity name. It does no harm while the fake returns 0, because the entity is
    // then not touched.
    ads_name entity = {5, 6};
    return acutBuildList(RTSHORT, 1, RTSTR, "/module/", RTSTR, templatePath_.c_str(), RTSTR, outputPath_.c_str(), RTSTR,
                         "PT_ID", RTSTR, keyValue, RTREAL, 100.0, RTREAL, 200.0, RTREAL, 3.0, RTENAME, entity, RTSTR,
                         "TREE12", RTSHORT, 1, RTREAL, 45.5, RTREAL, 0.0, RTREAL, 1.0, RTREAL, 1.5, RTREAL, 0.02,
                         RTREAL, 0.03, RTSTR, "GPS1", 0);
  }

  std::string templatePath_;
  std::string outputPath_;
};

}  // namespace

// The argument list gives a longitude of 0.0, the second of the six flags, so the flags are 1, 0,
// 1, 1, 1, 1. After the call the template path is null and the allocation count is back at its
// start.
TEST_F(SmartPrompting, TheArgumentsReachThePromptingAndAreReleasedAfterIt) {
  EXPECT_EQ(Call(Arguments()), "0");
  ASSERT_EQ(g_prompts.size(), 1u);
  const Seen& seen = g_prompts[0];
  EXPECT_EQ(seen.moduleFolder, "/module/");
  EXPECT_EQ(seen.templatePath, templatePath_);
  EXPECT_EQ(seen.outputDatabase, outputPath_);
  EXPECT_EQ(seen.keyField, "PT_ID");
  EXPECT_EQ(seen.keyValue, "17");
  EXPECT_EQ(seen.description, "TREE12");
  EXPECT_EQ(seen.instrument, "GPS1");
  EXPECT_EQ(seen.northing, 100.0);
  EXPECT_EQ(seen.elevation, 3.0);
  EXPECT_EQ(seen.entity, 5);
  EXPECT_EQ(seen.featureFromDescription, 1);
  EXPECT_EQ(seen.latitude, 45.5);
  // A GPS value of exactly 0.0 counts as not given.
  EXPECT_EQ(std::vector<int>(seen.gpsFlags, seen.gpsFlags + 6), (std::vector<int>{1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(SmartPromptArgs.templatePath, nullptr);
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}

// The arguments live in one global structure that survives a call. The second list ends after the
// entity, so the feature flag, the GPS values and the description have to be back at 0 or null and
// must not keep the 1, 45.5 and "TREE12" of the first call.
TEST_F(SmartPrompting, ValuesLeftOutDoNotComeFromAnEarlierCall) {
  Call(Arguments());
  ads_name entity = {5, 6};
  Call(acutBuildList(RTSHORT, 1, RTSTR, "/module/", RTSTR, templatePath_.c_str(), RTSTR, outputPath_.c_str(), RTSTR,
                     "PT_ID", RTSTR, "18", RTREAL, 1.0, RTREAL, 2.0, RTREAL, 3.0, RTENAME, entity, 0));
  ASSERT_EQ(g_prompts.size(), 2u);
  EXPECT_EQ(g_prompts[1].featureFromDescription, 0);
  EXPECT_EQ(g_prompts[1].latitude, 0.0);
  EXPECT_EQ(g_prompts[1].verticalRms, 0.0);
  EXPECT_EQ(std::vector<int>(g_prompts[1].gpsFlags, g_prompts[1].gpsFlags + 6), std::vector<int>(6, 0));
  EXPECT_EQ(g_prompts[1].description, "<null>");
}

// Arguments are matched in order by type. The short 17 does not fit the text slot of the key, so
// the key stays null and the prompting is not run. Numbers stay in the structure after the call,
// which is why the 17 can still be read there.
TEST_F(SmartPrompting, AKeyGivenAsAnIntegerIsNoKey) {
  ads_name entity = {5, 6};
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 1, RTSTR, "/module/", RTSTR, templatePath_.c_str(), RTSTR, outputPath_.c_str(),
                               RTSTR, "PT_ID", RTSHORT, 17, RTREAL, 1.0, RTREAL, 2.0, RTREAL, 3.0, RTENAME, entity, 0)),
            "0");
  EXPECT_TRUE(g_prompts.empty());
  // The integer went to the first later argument of its type.
  EXPECT_EQ(SmartPromptArgs.featureFromDescription, 17);
  EXPECT_EQ(SmartPromptArgs.keyValue, nullptr);
}

// The list ends after the key, without point and entity. The output file is removed so that the
// creation request shows the checks still ran.
TEST_F(SmartPrompting, WithoutThePointTheChecksRunButNotThePrompting) {
  std::filesystem::remove(outputPath_);
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 1, RTSTR, "/module/", RTSTR, templatePath_.c_str(), RTSTR, outputPath_.c_str(),
                               RTSTR, "PT_ID", RTSTR, "1", 0)),
            "0");
  EXPECT_TRUE(g_prompts.empty());
  // The "0" is the format digit passed to the creation command, directly followed by the path.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"create 0" + outputPath_}));
  EXPECT_EQ(arx::Transcript(), "");
}

// Both failures appear in one transcript, template first, so the first failed check does not cut
// off the second. The arguments are released on this path as well.
TEST_F(SmartPrompting, FailedChecksAreReportedAndStopThePrompting) {
  std::filesystem::remove(templatePath_);
  std::filesystem::remove(outputPath_);
  GisCommands().createMdb = [](const CString&, char) { return FALSE; };
  EXPECT_EQ(Call(Arguments()), "0");
  EXPECT_TRUE(g_prompts.empty());
  EXPECT_EQ(arx::Transcript(),
            "\nError: unable to read file " + templatePath_ + "\nError: unable to write file " + outputPath_);
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}

// An output database given as "ODBC;..." is neither looked for on disk nor created, and reaches
// the prompting unchanged.
TEST_F(SmartPrompting, AConnectStringNeedsNoFile) {
  ads_name entity = {5, 6};
  Call(acutBuildList(RTSHORT, 1, RTSTR, "/module/", RTSTR, templatePath_.c_str(), RTSTR, "ODBC;DSN=gis", RTSTR, "PT_ID",
                     RTSTR, "1", RTREAL, 1.0, RTREAL, 2.0, RTREAL, 3.0, RTENAME, entity, 0));
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(g_prompts.size(), 1u);
  EXPECT_EQ(g_prompts[0].outputDatabase, "ODBC;DSN=gis");
}

TEST_F(SmartPrompting, ACancelledDialogWritesNoLinkAndCallsNoForms) {
  GisCommands().callFormsDll = [](const char* dll, const char*, const char*, const char*, const char*) {
    g_calls.push_back(dll);
    return 1;
  };
  GisCommands().runSmartPrompting = [] {
    FakePrompting();
    // With an Access version set, the result of 0 is what keeps the forms from being called.
    g_accessVersion = 1;
  };
  g_promptResult = 0;
  EXPECT_EQ(Call(Arguments()), "0");
  EXPECT_TRUE(g_calls.empty());
  // The entity name is invented, so an attempt to write the link would have left an error message
  // here.
  EXPECT_EQ(arx::Transcript(), "");
  // The base SetUp does not reset this global, so it is put back by hand for the tests that
  // follow.
  g_accessVersion = 0;
}

namespace {

// Uses a real line, since a result of 1 makes the dispatcher write the link on the entity.
class SavedRecord : public SmartPrompting {
 protected:
  void SetUp() override {
    SmartPrompting::SetUp();
    ads_point start = {0, 0, 0};
    ads_point end = {1, 1, 0};
    ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0), line_), RTNORM);
    // The prompting saves the record under the digit-less feature and a generated key.
    GisCommands().runSmartPrompting = [] {
      // The dispatcher owns these texts and releases them after the call, so the replacement has
      // to be stored back in the structure. The link is written from the values found here
      // afterwards: "TREE" and the generated key, not "TREE12" and "#AUTO#".
      SmartPromptArgs.pointDescription = ReplaceMallocString(SmartPromptArgs.pointDescription, "TREE");
      SmartPromptArgs.keyValue = ReplaceMallocString(SmartPromptArgs.keyValue, "20261229075800");
      g_lispResultCode = 1;
    };
  }

  resbuf* ArgumentsFor(const ads_name entity) {
    return acutBuildList(RTSHORT, 1, RTSTR, "/module/", RTSTR, templatePath_.c_str(), RTSTR, outputPath_.c_str(), RTSTR,
                         "PT_ID", RTSTR, "#AUTO#", RTREAL, 1.0, RTREAL, 2.0, RTREAL, 3.0, RTENAME, entity, RTSTR,
                         "TREE12", RTSHORT, 1, 0);
  }

  // An empty text means that the line carries no link.
  std::string LinkTexts() {
    resbuf* applications = acutBuildList(RTSTR, "KGIS_GIS_2000", 0);
    resbuf* definition = acdbEntGetX(line_, applications);
    std::string texts;
    for (const resbuf* item = definition; item; item = item->rbnext) {
      if (item->restype == 1000) texts += std::string(texts.empty() ? "" : "|") + item->resval.rstring;
    }
    acutRelRb(definition);
    acutRelRb(applications);
    return texts;
  }

  ads_name line_;
};

}  // namespace

TEST_F(SavedRecord, TheEntityIsLinkedToTheSavedRecord) {
  EXPECT_EQ(Call(ArgumentsFor(line_)), "1");
  EXPECT_EQ(LinkTexts(), templatePath_ + "|" + outputPath_ + "|TREE|PT_ID|20261229075800");
  EXPECT_EQ(arx::Transcript(), "");
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_ + 0);
}

// The prompting needs the full connect string, but the link stays in the drawing, so its PWD part
// is cut off there while DSN and UID remain. This command leaves feature and key alone, so
// "TREE12" and "#AUTO#" appear as they were passed.
TEST_F(SavedRecord, TheLinkKeepsNoPasswordOfAConnectString) {
  outputPath_ = "ODBC;DSN=SURVEY;UID=jane;PWD=secret";
  GisCommands().runSmartPrompting = [] {
    g_calls.push_back(SmartPromptArgs.outputDatabase);
    g_lispResultCode = 1;
  };
  EXPECT_EQ(Call(ArgumentsFor(line_)), "1");
  EXPECT_EQ(g_calls, std::vector<std::string>{outputPath_}) << "the prompting connects with the password";
  EXPECT_EQ(LinkTexts(), templatePath_ + "|ODBC;DSN=SURVEY;UID=jane;|TREE12|PT_ID|#AUTO#");
}

// The line is erased before the call, so its name no longer leads to an entity that can be
// written. The result is still "1", because it tells of the saved record; the lost link shows only
// in the message.
TEST_F(SavedRecord, ALinkThatCannotBeWrittenIsReported) {
  ads_name gone = {line_[0], line_[1]};
  ASSERT_EQ(acdbEntDel(gone), RTNORM);
  EXPECT_EQ(Call(ArgumentsFor(gone)), "1");
  EXPECT_EQ(arx::Transcript(), "\nError: unable to write the GIS link on the entity!");
}

// The DLL path is the module folder plus a name chosen by version: 1 gives formsx97.dll, 2 gives
// formsx00.dll, and 0 calls nothing even though a form was requested.
TEST_F(SavedRecord, TheFormsRequestGoesToTheDllOfTheAccessVersion) {
  GisCommands().callFormsDll = [](const char* dll, const char* progId1, const char* progId2, const char* method,
                                  const char* argument) {
    g_calls.push_back(std::string(dll) + " " + progId1 + "." + progId2 + " " + method + " " + argument);
    // The forms call leaves its answer as an allocated text in a global, which the dispatcher has
    // to free.
    g_automationResult = acad_strdup("shown");
    return 1;
  };
  struct Case {
    int accessVersion;
    const char* call;
  } cases[] = {
      {1, "/module/formsx97.dll formsx.callfct dispforms FORM1"},
      {2, "/module/formsx00.dll formsx.callfct dispforms FORM1"},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    g_calls.clear();
    g_accessVersion = c.accessVersion;
    GisCommands().runSmartPrompting = [] {
      // The request itself: the prompting leaves the form's name here, and the dispatcher passes
      // it on as the last argument.
      g_formsArgument = acad_strdup("FORM1");
      g_lispResultCode = 1;
    };
    EXPECT_EQ(Call(ArgumentsFor(line_)), "1");
    EXPECT_EQ(g_calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    // Cleared in the third case too, where no DLL is called, so the request cannot reach a later
    // operation.
    EXPECT_EQ(g_formsArgument, nullptr);
    EXPECT_EQ(g_automationResult, nullptr);
  }
  g_accessVersion = 0;
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}
