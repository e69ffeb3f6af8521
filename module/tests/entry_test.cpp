/*
 * Checks how the module is loaded, called and unloaded by the host: its Lisp function has to exist
 * in each open document, disappear on unloading and ignore messages not meant for it. Reading a
 * setting serves as the sign that a call got through. The last test swaps the in-process copy for
 * the built library, which has the same name, and puts the copy back.
 */
#include <filesystem>

#include "module_fixture.h"

namespace {

resbuf* GetSetting(int index) { return acutBuildList(RTSHORT, OP_GET_SETTING, RTSHORT, index, 0); }

class ModuleEntry : public ModuleFixture {};

}  // namespace

TEST_F(ModuleEntry, TheFunctionIsDefinedInEveryOpenDocument) {
  // The function is defined per document, so closing the first one must not take away the
  // definition in the second.
  arx::Document* first = document_;
  arx::Document* second = arx::NewDocument();
  EXPECT_TRUE(arx::IsModuleFunction("kf:gis_smart_prompting"));
  EXPECT_EQ(Call(GetSetting(1)), "0");
  arx::ActivateDocument(first);
  EXPECT_EQ(Call(GetSetting(1)), "0");
  arx::CloseDocument(first);
  arx::ActivateDocument(second);
  EXPECT_TRUE(arx::IsModuleFunction("kf:gis_smart_prompting"));
  EXPECT_EQ(Call(GetSetting(1)), "0");
}

TEST_F(ModuleEntry, RegistersAsAwareOfSeveralDocumentsAndCanBeUnloaded) {
  EXPECT_TRUE(acrxDynamicLinker()->isAppMDIAware("geoatt.arx"));
  EXPECT_FALSE(acrxApplicationIsLocked("geoatt.arx"));
  EXPECT_TRUE(arx::UnloadModule("geoatt.arx"));
  EXPECT_FALSE(arx::IsModuleFunction("kf:gis_smart_prompting"));
}

TEST_F(ModuleEntry, OtherMessagesAnswerOkAndChangeNothing) {
  // The numbers 1 to 5 are left out because the host uses them for loading, unloading and
  // invoking.
  for (int message : {0, 6, 7, 8, 9, 99}) {
    EXPECT_EQ(acrxEntryPoint(static_cast<AcRx::AppMsgCode>(message), nullptr), AcRx::kRetOK) << message;
  }
  EXPECT_TRUE(arx::IsModuleFunction("kf:gis_smart_prompting"));
  EXPECT_EQ(arx::Transcript(), "");
}

TEST_F(ModuleEntry, AnInvocationOutsideAModuleCallIsNotDispatched) {
  // No call is running, so the function code is negative.
  g_lispResultCode = 77;
  // The marker 77 would be overwritten if any operation were dispatched.
  EXPECT_EQ(InvokeLispFunction(), 0);
  EXPECT_EQ(g_lispResultCode, 77);
  EXPECT_EQ(acrxEntryPoint(AcRx::kInvkSubrMsg, nullptr), AcRx::kRetOK);
  g_lispResultCode = 0;
}

TEST_F(ModuleEntry, AsDynamicLinkerAcceptsOnlyTheLinker) {
  EXPECT_EQ(AsDynamicLinker(nullptr), nullptr);
  EXPECT_EQ(AsDynamicLinker(acrxSysRegistry()), nullptr);
  EXPECT_EQ(AsDynamicLinker(acrxDynamicLinker()), acrxDynamicLinker());
}

TEST_F(ModuleEntry, TheBuiltModuleLoadsAsTheHostLoadsIt) {
  std::string path = GEOATT_MODULE_PATH;
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  // The same name as the in-process copy: unload that one first.
  ASSERT_TRUE(arx::UnloadModule("geoatt.arx"));
  std::string error;
  ASSERT_TRUE(arx::LoadModule(path, &error)) << error;
  // The digit after # is the setting's index, and the rest of the line is its value.
  WriteFile(PathOf("geoatt.ini"), "#3from the file\n");
  EXPECT_EQ(Call(GetSetting(3)), "0");
  resbuf* stored = nullptr;
  ASSERT_EQ(acedGetSym("ret_string", &stored), RTNORM);
  EXPECT_EQ(DescribeLisp(stored), "\"from the file\"");
  acutRelRb(stored);
  EXPECT_TRUE(arx::UnloadModule("geoatt.arx"));
  // Loads the in-process copy again, so that the module is present as it was before the test.
  EXPECT_TRUE(arx::LoadModuleEntry("geoatt.arx", acrxEntryPoint, &error)) << error;
}
