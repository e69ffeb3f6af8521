// Operation 12 and the automation calls under it, against the test servers
// testserver.dll (class geoatt_test.server: echo, number, list, fail; class
// geoatt_test.broken, which cannot be made) and brokenserver.dll (whose
// registration fails).
#include <string>

#include "automation/automation.h"
#include "automation_classes.h"
#include "core/automation/automation_calls.h"
#include "module_fixture.h"

void ForgetAutomationClass(const char* progId) { UnregisterAutomationClass(progId); }

namespace {

const std::string SERVER = std::string(TEST_SERVER_DIR) + "testserver.dll";
const std::string BROKEN_SERVER = std::string(TEST_SERVER_DIR) + "brokenserver.dll";

constexpr const char* CALL_FAILED = "\nAutomation call to nodex2.dll failed";

bool IsRegistered(const char16_t* progId) {
  CLSID clsid{};
  return SUCCEEDED(CLSIDFromProgID(progId, &clsid));
}

class AutomationOperation : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    GisCommands().callAutomationFromLisp = CallAutomationFromLisp;
    // Every test starts with the servers' classes unknown.
    UnregisterAutomationClass("geoatt_test.server");
    UnregisterAutomationClass("geoatt_test.broken");
  }

  void TearDown() override {
    EXPECT_EQ(g_automationResult, nullptr);
    EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_) << "every text of the call is released";
    ModuleFixture::TearDown();
  }

  std::string Operation12(const std::string& dll, const char* progId2, const char* method,
                          const char* argument = "hi") {
    return Call(acutBuildList(RTSHORT, 12, RTSTR, dll.c_str(), RTSTR, "geoatt_test", RTSTR, progId2, RTSTR, method,
                              RTSTR, argument, 0));
  }
};

}  // namespace

TEST_F(AutomationOperation, FewerThanFiveTextsGiveAnEmptyTextAndLoadNothing) {
  const char* server = SERVER.c_str();
  struct Case {
    resbuf* arguments;
    const char* label;
  } cases[] = {
      {acutBuildList(RTSHORT, 12, RTSTR, "", RTSTR, "geoatt_test", RTSTR, "server", RTSTR, "echo", RTSTR, "x", 0),
       "empty path"},
      {acutBuildList(RTSHORT, 12, RTSTR, server, RTSTR, "geoatt_test", RTSTR, "", RTSTR, "echo", RTSTR, "x", 0),
       "empty ProgID part"},
      {acutBuildList(RTSHORT, 12, RTSTR, server, RTSTR, "geoatt_test", RTSTR, "server", RTSTR, "echo", RTSTR, "", 0),
       "empty argument"},
      {acutBuildList(RTSHORT, 12, RTSTR, server, RTSTR, "geoatt_test", RTSHORT, 3, RTSTR, "server", RTSTR, "echo",
                     RTSTR, "x", 0),
       "the walk stops at a number"},
      {acutBuildList(RTSHORT, 12, 0), "no texts"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.arguments), "\"\"") << c.label;
    EXPECT_FALSE(IsRegistered(u"geoatt_test.server")) << c.label << ": the server was not loaded";
  }
  EXPECT_EQ(arx::Transcript(), "");
}

TEST_F(AutomationOperation, EmptyTextsArePassedOverWithoutCounting) {
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 12, RTSTR, SERVER.c_str(), RTSTR, "", RTSTR, "geoatt_test", RTSTR, "server",
                               RTSTR, "echo", RTSTR, "x", 0)),
            "\"echo:x\"");
}

TEST_F(AutomationOperation, AnUnregisteredServerIsRegisteredAndTheCallRetried) {
  ASSERT_FALSE(IsRegistered(u"geoatt_test.server"));
  EXPECT_EQ(Operation12(SERVER, "server", "echo", "Pole \xC3\xA9 \xE6\x9D\xB1"), "\"echo:Pole \xC3\xA9 \xE6\x9D\xB1\"");
  EXPECT_TRUE(IsRegistered(u"geoatt_test.server"));
  EXPECT_EQ(Operation12(SERVER, "server", "ECHO", "again"), "\"echo:again\"") << "registered already; any case";
  EXPECT_EQ(arx::Transcript(), "");
}

TEST_F(AutomationOperation, ResultsAndFailuresOfTheCall) {
  struct Case {
    std::string dll;
    const char* progId2;
    const char* method;
    const char* result;
    std::string transcript;
  } cases[] = {
      {SERVER, "server", "number", "\"2.5\"", ""},
      {SERVER, "server", "list", "nil", "\nThe return is not a string!!!"},
      {SERVER, "server", "nosuchmethod", "nil", std::string("\nFunction GetIDsOfNames failed.") + CALL_FAILED},
      // A method that fails is a failed call, not an empty success.
      {SERVER, "server", "fail", "nil", CALL_FAILED},
      {SERVER, "broken", "echo", "nil", std::string("\nCreate instance failed.") + CALL_FAILED},
      {TEST_SERVER_DIR "missing.dll", "server", "echo", "nil", std::string("\nFailed to get CLSID.") + CALL_FAILED},
      {BROKEN_SERVER, "server", "echo", "nil", std::string("\nFailed to get CLSID.") + CALL_FAILED},
  };
  for (const Case& c : cases) {
    UnregisterAutomationClass("geoatt_test.server");
    arx::ClearTranscript();
    EXPECT_EQ(Operation12(c.dll, c.progId2, c.method), c.result) << c.method << " of " << c.dll;
    EXPECT_EQ(arx::Transcript(), c.transcript) << c.method << " of " << c.dll;
  }
}

TEST_F(AutomationOperation, RegisterComServerTellsWhatFailed) {
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {SERVER, 0},
      {std::string(TEST_SERVER_DIR) + "TestServer.DLL", 0},  // found without regard to case
      {std::string(TEST_SERVER_DIR) + "missing.dll", 3},
      {std::string(TEST_SERVER_DIR) + "libautomation.so", 4},
      {BROKEN_SERVER, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(RegisterComServer(c.path.c_str()), c.code) << c.path;
  EXPECT_TRUE(IsRegistered(u"geoatt_test.server"));
}

TEST_F(AutomationOperation, TextsConvertBetweenAnsiAndWide) {
  LPOLESTR wide = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(AnsiToUnicode(nullptr, &wide), S_OK);
  EXPECT_EQ(wide, nullptr);
  // Three bytes of UTF-8 for each wide character: more than twice the length.
  const char* text = "\xE6\x9D\xB1\xE4\xBA\xAC";
  ASSERT_EQ(AnsiToUnicode(text, &wide), S_OK);
  EXPECT_EQ(std::u16string(wide), u"\u6771\u4EAC");
  char* back = nullptr;
  ASSERT_EQ(UnicodeToAnsi(wide, &back), S_OK);
  EXPECT_STREQ(back, text);
  acad_free(back);
  CoTaskMemFree(wide);

  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 7;
  EXPECT_TRUE(IsVariantOfType(&number, VT_BSTR));
  VARIANT nothing;
  VariantInit(&nothing);
  nothing.vt = VT_NULL;
  EXPECT_FALSE(IsVariantOfType(&nothing, VT_BSTR));
}
