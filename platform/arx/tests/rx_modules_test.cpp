/*
 * Checks how the host loads, notifies and unloads modules. The first fixture hands the host entry
 * points compiled into the test; they append what they receive to a global list, which tests
 * compare with the expected order of messages and documents. Other tests load shared libraries by
 * a path from TestModule and watch the functions they define appear and vanish. The last fixture
 * loads and unloads from inside a running module, by calling functions of relay.arx.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "arx/rx.h"
#include "host_test_support.h"

using arx_test::Describe;
using arx_test::HostTest;
using arx_test::Resbuf;
using arx_test::TestModule;

namespace {

// An in-process module that records each message with the document current at the time.
struct Received {
  int message;
  arx::Document* document;
  void* appId;
};
std::vector<Received> g_received;
// Read when the init message arrives, so a test must change it before loading. SetUp sets it back
// because the global outlives each test.
bool g_unlockOnInit = true;

// The message is recorded before the unlock, which uses the id the host passed in. A module that
// skips the unlock stays locked, and UnloadModule then refuses it.
AcRx::AppRetCode RecordingEntry(AcRx::AppMsgCode message, void* appId) {
  g_received.push_back({message, arx::CurrentDocument(), appId});
  if (message == AcRx::kInitAppMsg && g_unlockOnInit) acrxUnlockApplication(appId);
  return AcRx::kRetOK;
}

AcRx::AppRetCode FailingInitEntry(AcRx::AppMsgCode message, void*) {
  return message == AcRx::kInitAppMsg ? AcRx::kRetError : AcRx::kRetOK;
}

class Modules : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    g_received.clear();
    g_unlockOnInit = true;
  }

  using Step = std::pair<int, arx::Document*>;
  std::vector<Step> Sequence() const {
    std::vector<Step> steps;
    for (const Received& r : g_received) steps.emplace_back(r.message, r.document);
    return steps;
  }
};

TEST_F(Modules, LoadingSendsInitThenLoadDwgPerDocumentWithItCurrent) {
  arx::Document* first = arx::NewDocument();
  arx::Document* second = arx::NewDocument();
  std::string error;
  ASSERT_TRUE(arx::LoadModuleEntry("recorder.arx", RecordingEntry, &error)) << error;
  // Init comes once, under the document that was already current. The load messages follow in
  // order of creation, each with its own document made current for the call.
  EXPECT_EQ(Sequence(),
            (std::vector<Step>{{AcRx::kInitAppMsg, second}, {AcRx::kLoadDwgMsg, first}, {AcRx::kLoadDwgMsg, second}}));
  EXPECT_EQ(arx::CurrentDocument(), second) << "the current document is restored";
  for (const Received& r : g_received) EXPECT_EQ(r.appId, g_received[0].appId);

  g_received.clear();
  arx::Document* third = arx::NewDocument();
  arx::CloseDocument(first);
  // Third is current when first is closed, yet the unload message arrives with first: the closing
  // document is made current for it.
  EXPECT_EQ(Sequence(), (std::vector<Step>{{AcRx::kLoadDwgMsg, third}, {AcRx::kUnloadDwgMsg, first}}));

  g_received.clear();
  // The name matches without regard to case. The documents' unload messages come before the
  // module's own, which arrives under the current document, third.
  ASSERT_TRUE(arx::UnloadModule("RECORDER.ARX"));
  EXPECT_EQ(
      Sequence(),
      (std::vector<Step>{{AcRx::kUnloadDwgMsg, second}, {AcRx::kUnloadDwgMsg, third}, {AcRx::kUnloadAppMsg, third}}));
  EXPECT_TRUE(arx::LoadedModules().empty());
}

TEST_F(Modules, LockedModuleStaysUntilTheHostQuits) {
  g_unlockOnInit = false;
  ASSERT_TRUE(arx::LoadModuleEntry("locked", RecordingEntry, nullptr));
  EXPECT_TRUE(acrxApplicationIsLocked("locked"));
  EXPECT_FALSE(arx::UnloadModule("locked"));
  EXPECT_EQ(acedArxUnload("locked"), RTERROR);
  ASSERT_EQ(arx::LoadedModules(), std::vector<std::string>{"locked"});
  // Drops the init message, so the count below covers shutdown alone. This test opens no document,
  // hence just quit and unload.
  g_received.clear();
  arx::UnloadAllModules();
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[0].message, AcRx::kQuitMsg);
  EXPECT_EQ(g_received[1].message, AcRx::kUnloadAppMsg);
  EXPECT_TRUE(arx::LoadedModules().empty());
}

TEST_F(Modules, LoadFailuresAreExplainedAndLeaveNothingLoaded) {
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {TestModule("missing.arx"), "was not found"},
      {TestModule("noentry.arx"), "acrxEntryPoint"},
      {"/", "was not found"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(arx::LoadModule(c.path, &error)) << c.path;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(arx::LoadModuleEntry("init-fails", FailingInitEntry, &error));
  EXPECT_NE(error.find("failed to initialise"), std::string::npos) << error;
  EXPECT_TRUE(arx::LoadedModules().empty());

  ASSERT_TRUE(arx::LoadModule(TestModule("echo.arx"), &error)) << error;
  EXPECT_FALSE(arx::LoadModule(TestModule("echo.arx"), &error));
  EXPECT_NE(error.find("already loaded"), std::string::npos) << error;
  EXPECT_EQ(arx::LoadedModules(), std::vector<std::string>{"echo.arx"});
}

TEST_F(Modules, SharedLibraryModuleRegistersWithTheDynamicLinker) {
  arx::NewDocument();
  arx::NewDocument();
  std::string error;
  ASSERT_TRUE(arx::LoadModule(TestModule("echo.arx"), &error)) << error;
  EXPECT_TRUE(acrxDynamicLinker()->isAppMDIAware("echo.arx"));
  EXPECT_TRUE(acrxDynamicLinker()->isAppMDIAware("ECHO"));
  EXPECT_FALSE(acrxApplicationIsLocked("echo.arx"));
  Resbuf messages;
  ASSERT_EQ(arx_test::Call("tm:messages", nullptr, messages), RTNORM);
  EXPECT_EQ(Describe(messages.get()), "(1 3 3 5)");  // init, two documents, this call
  EXPECT_TRUE(arx::UnloadModule("echo"));
  EXPECT_FALSE(arx::IsModuleFunction("tm:messages"));
}

TEST_F(Modules, MessagesAModuleDoesNotHandleChangeNothing) {
  arx::NewDocument();
  ASSERT_TRUE(arx::LoadModule(TestModule("echo.arx"), nullptr));
  std::string error;
  // The folder does not exist, so the save fails, but the module has heard of it by then. In "(1 3
  // 8 5)" below, 1 is init, 3 the one document, 8 comes from the save attempt and 5 is the call
  // itself.
  EXPECT_FALSE(arx::SaveDocument(arx::CurrentDocument(), "/no/such/folder/x.dxf", &error));
  EXPECT_FALSE(error.empty());
  Resbuf messages;
  ASSERT_EQ(arx_test::Call("tm:messages", nullptr, messages), RTNORM);
  EXPECT_EQ(Describe(messages.get()), "(1 3 8 5)");
  EXPECT_TRUE(arx::IsModuleFunction("tm:echo"));
}

TEST_F(Modules, RegistryHoldsTheDynamicLinker) {
  AcRxObject* linker = acrxSysRegistry()->at("DynamicLinker");
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker, acrxDynamicLinker());
  EXPECT_TRUE(linker->isKindOf(AcRxDynamicLinker::desc()));
  EXPECT_TRUE(linker->isKindOf(AcRxObject::desc()));
  EXPECT_FALSE(acrxSysRegistry()->isKindOf(AcRxDynamicLinker::desc()));
  EXPECT_TRUE(acrxSysRegistry()->isKindOf(AcRxDictionary::desc()));
  EXPECT_EQ(acrxSysRegistry()->at("Nothing"), nullptr);
  EXPECT_EQ(acrxSysRegistry()->at(nullptr), nullptr);
  EXPECT_FALSE(acrxUnlockApplication(nullptr));
  // This address was never given to a module as its appId, so registration is refused.
  EXPECT_FALSE(acrxDynamicLinker()->registerAppMDIAware(&g_received));
}

TEST_F(Modules, ABareNameLoadsTheFileOfTheCurrentFolder) {
  arx::NewDocument();
  std::filesystem::path before = std::filesystem::current_path();
  // The current folder belongs to the whole process and must be put back for later tests. The loop
  // uses EXPECT, which does not leave the test on failure, so the restore after it is still
  // reached.
  std::filesystem::current_path(std::filesystem::path(TestModule("echo.arx")).parent_path());
  for (const char* name : {"echo.arx", "ECHO"}) {
    EXPECT_EQ(acedArxLoad(name), RTNORM) << name << arx::Transcript();
    EXPECT_TRUE(arx::IsModuleFunction("tm:echo")) << name;
    // Without this unload the second name would be refused as already loaded.
    EXPECT_EQ(acedArxUnload("echo"), RTNORM) << name;
  }
  std::filesystem::current_path(before);
}

class ModuleLoading : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    arx::NewDocument();
    std::string error;
    ASSERT_TRUE(arx::LoadModule(TestModule("relay.arx"), &error)) << error;
  }

  // Returns the code that the module's function reports; the call itself must give RTNORM. A
  // missing or non-short result becomes 0, which is neither RTNORM nor RTERROR, so the caller's
  // check fails.
  int Relay(const char* function, const char* argument) {
    Resbuf args(acutBuildList(RTSTR, argument, 0)), value;
    EXPECT_EQ(arx_test::Call(function, args.get(), value), RTNORM);
    return value && value->restype == RTSHORT ? value->resval.rint : 0;
  }
};

TEST_F(ModuleLoading, LoadFromAModuleLooksBesideTheLoadedModules) {
  EXPECT_EQ(Relay("tm:load", "echo"), RTNORM);
  EXPECT_TRUE(arx::IsModuleFunction("tm:echo"));
  EXPECT_EQ(Relay("tm:load", "ECHO.ARX"), RTERROR) << "already loaded";
  Resbuf loaded;
  ASSERT_EQ(arx_test::Call("tm:loaded", nullptr, loaded), RTNORM);
  EXPECT_EQ(Describe(loaded.get()), "(\"relay.arx\" \"echo.arx\")");

  EXPECT_EQ(Relay("tm:unload", "Echo.arx"), RTNORM);
  EXPECT_FALSE(arx::IsModuleFunction("tm:echo"));
  EXPECT_EQ(Relay("tm:load", "ECHO.ARX"), RTNORM) << "the file name matches without regard to case";
  // A full path makes no difference: a module with this file name is already loaded.
  EXPECT_EQ(Relay("tm:load", TestModule("echo.arx").c_str()), RTERROR);
  EXPECT_EQ(Relay("tm:unload", "echo"), RTNORM);
  std::string windowsStyle = TestModule("ECHO.arx");
  std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
  EXPECT_EQ(Relay("tm:load", windowsStyle.c_str()), RTNORM) << windowsStyle;
  EXPECT_EQ(Relay("tm:load", "nothing.arx"), RTERROR);
  EXPECT_NE(arx::Transcript().find("nothing.arx was not found"), std::string::npos);
  EXPECT_EQ(Relay("tm:unload", "nothing.arx"), RTERROR);
}

TEST_F(ModuleLoading, ModuleCannotUnloadItselfWhileItRuns) {
  // relay.arx is in the middle of a call here, since tm:unload is its own function.
  EXPECT_EQ(Relay("tm:unload", "relay.arx"), RTERROR);
  EXPECT_TRUE(arx::IsModuleFunction("tm:relay"));
}

TEST_F(ModuleLoading, UnloadingRemovesFunctionsTheModuleLeftDefined) {
  arx::Document* first = arx::CurrentDocument();
  arx::Document* second = arx::NewDocument();
  // The second document was created after the module was loaded and has the function too, so
  // unloading must remove it from both.
  EXPECT_TRUE(arx::IsModuleFunction("tm:relay"));
  ASSERT_TRUE(arx::UnloadModule("relay.arx"));
  for (arx::Document* document : {first, second}) {
    arx::ActivateDocument(document);
    EXPECT_FALSE(arx::IsModuleFunction("tm:relay"));
  }
  EXPECT_EQ(acedArxLoaded(), nullptr);
}

}  // namespace
