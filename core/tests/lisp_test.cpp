/*
 * Checks the AutoLISP variable helpers, the result-buffer search, the loaded-module test, the
 * argument matcher and the entity change with regeneration. Values go into the host as
 * result-buffer lists and come back through the helper under test. Results are then compared with
 * the host's own records: its count of live allocations, its transcript and its loaded modules. A
 * test that keeps a list it built releases it with acutRelRb at its end.
 */
#include "core/lisp.h"
#include "core/lisp_arguments.h"
#include "host_fixture.h"

namespace {

class LispHelpers : public HostFixture {
 protected:
  // Takes over `value` and releases it once the symbol is set, so callers build the list in the
  // call and keep no pointer to it.
  static void SetLisp(const char* name, resbuf* value) {
    acedPutSym(name, value);
    acutRelRb(value);
  }
};

}  // namespace

TEST_F(LispHelpers, VariablesReadAsText) {
  SetLisp("v_str", acutBuildList(RTSTR, "text", 0));
  SetLisp("v_short", acutBuildList(RTSHORT, 12, 0));
  SetLisp("v_real", acutBuildList(RTREAL, 2.5, 0));
  SetLisp("v_long", acutBuildList(RTLONG, 70000L, 0));
  // A list reads as its first item: the text is "first", and the 2 after it is ignored.
  SetLisp("v_list", acutBuildList(RTLB, RTSTR, "first", RTSHORT, 2, RTLE, 0));
  ads_point point = {1, 2, 3};
  SetLisp("v_point", acutBuildList(RT3DPOINT, point, 0));
  struct Case {
    const char* name;
    BOOL found;
    const char* text;
  } cases[] = {
      {"v_str", TRUE, "text"},   {"v_short", TRUE, "12"}, {"v_real", TRUE, "2.500000"}, {"v_long", TRUE, "70000"},
      {"v_list", TRUE, "first"}, {"v_point", FALSE, ""},  {"v_unset", FALSE, ""},
  };
  // Counted after the variables are set, so their stored values are part of the baseline and only
  // a list left over by a read can change the count.
  long before = arx::LiveAllocationCount();
  for (const auto& c : cases) {
    // The old content shows that a failed read empties the text: v_point and v_unset must turn
    // "stale" into "".
    CString text = "stale";
    EXPECT_EQ(GetLispVariable(text, c.name), c.found) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST_F(LispHelpers, OnlyLspdirFallsBackToTheOldName) {
  SetLispText("kc_lspdir$", "/old/lisp/");
  SetLispText("kc_other", "x");
  CString text;
  EXPECT_TRUE(GetLispVariable(text, "lspdir$"));
  EXPECT_EQ(text, "/old/lisp/");
  EXPECT_FALSE(GetLispVariable(text, "other"));
  // The old name still holds its value here, so this shows that the new name wins once it is set.
  SetLispText("lspdir$", "/new/lisp/");
  GetLispVariable(text, "lspdir$");
  EXPECT_EQ(text, "/new/lisp/");
}

TEST_F(LispHelpers, SetLispStringSetsATextAndReportsAFailure) {
  SetLispString("ret_string", "value");
  CString text;
  GetLispVariable(text, "ret_string");
  EXPECT_EQ(text, "value");
  EXPECT_EQ(arx::Transcript(), "");
  // The empty symbol name makes the host refuse. The transcript was checked as empty just before,
  // so the message can only come from this call.
  SetLispString("", "refused");
  EXPECT_EQ(arx::Transcript(), "Unable to set AutoLisp variable\n");
}

TEST_F(LispHelpers, FindResbufFindsTheFirstOfItsCode) {
  resbuf* list = acutBuildList(RTSHORT, 1, RTSTR, "a", RTSTR, "b", 0);
  EXPECT_EQ(FindResbuf(list, RTSTR), list->rbnext);
  // The search includes the node it starts from: started at "b" it returns "b". To find the next
  // match, start from the `rbnext` of the last one.
  EXPECT_EQ(FindResbuf(list->rbnext->rbnext, RTSTR), list->rbnext->rbnext);
  EXPECT_EQ(FindResbuf(list, RTREAL), nullptr);
  EXPECT_EQ(FindResbuf(static_cast<resbuf*>(nullptr), RTSTR), nullptr);
  acutRelRb(list);
}

TEST_F(LispHelpers, IsArxLoadedComparesFileNamesWithoutCase) {
  // An ARX application stays locked in memory unless it unlocks itself while initializing. Without
  // this the unload below would be refused.
  auto entry = [](AcRx::AppMsgCode message, void* appId) {
    if (message == AcRx::kInitAppMsg) acrxUnlockApplication(appId);
    return AcRx::kRetOK;
  };
  std::string error;
  ASSERT_TRUE(arx::LoadModuleEntry("capture.arx", entry, &error)) << error;
  EXPECT_TRUE(IsArxLoaded("CAPTURE"));
  EXPECT_TRUE(IsArxLoaded("Capture.ARX"));
  EXPECT_FALSE(IsArxLoaded("capture.dll"));
  EXPECT_FALSE(IsArxLoaded("drondb"));
  arx::UnloadModule("capture.arx");
  EXPECT_FALSE(IsArxLoaded("capture"));
  CString name = "x";
  AppendArxExtension(name);
  EXPECT_EQ(name, "x.arx");
}

TEST(LispArguments, AMistypedItemIsOfferedToTheNextArgument) {
  using T = LispArgType;
  // An integer where a text is expected: the text stays absent and the integer
  // goes to the next argument of its type.
  resbuf* list = acutBuildList(RTSTR, "a", RTSHORT, 7, RTREAL, 1.5, 0);
  // The 7 passes over the Real at index 2 as well: an integer is not converted to fill a real
  // argument, so it lands at index 3 and 1.5 at index 4.
  auto args = MatchLispArguments(list, {T::String, T::String, T::Real, T::Short, T::Real});
  EXPECT_TRUE(args[0].given());
  EXPECT_EQ(args[0].text, "a");
  EXPECT_FALSE(args[1].taken);
  EXPECT_FALSE(args[2].taken);
  EXPECT_TRUE(args[3].given());
  EXPECT_EQ(args[3].integer, 7);
  EXPECT_TRUE(args[4].given());
  EXPECT_EQ(args[4].real, 1.5);
  acutRelRb(list);
}

TEST(LispArguments, AnEmptyTextIsConsumedButAbsent) {
  using T = LispArgType;
  resbuf* list = acutBuildList(RTSTR, "", RTSTR, "b", 0);
  auto args = MatchLispArguments(list, {T::String, T::String, T::String});
  // `taken` says an item was used up, `given()` that it also brought a value. The "" therefore
  // fills the first argument, and "b" goes to the second instead of sliding forward.
  EXPECT_TRUE(args[0].taken);
  EXPECT_FALSE(args[0].given());
  EXPECT_EQ(args[1].text, "b");
  EXPECT_FALSE(args[2].taken);
  acutRelRb(list);
}

TEST(LispArguments, NamesSetsAndPointsOfBothSizes) {
  using T = LispArgType;
  ads_name entity = {11, 22};
  ads_name set = {33, 44};
  // The 99 would show up in the last coordinate check if a third value were copied from a 2D
  // point.
  ads_point point2d = {1, 2, 99};
  resbuf* list = acutBuildList(RTENAME, entity, RTPICKS, set, RTPOINT, point2d, 0);
  auto args = MatchLispArguments(list, {T::SelectionSet, T::EntityName, T::SelectionSet, T::Point});
  EXPECT_FALSE(args[0].taken);
  EXPECT_EQ(args[1].name[0], 11);
  EXPECT_EQ(args[2].name[1], 44);
  EXPECT_EQ(args[3].point[1], 2);
  EXPECT_EQ(args[3].point[2], 0);  // a 2D point has no elevation
  auto none = MatchLispArguments(nullptr, {T::String});
  EXPECT_FALSE(none[0].taken);
  acutRelRb(list);
}

TEST_F(LispHelpers, EntModWithRegenRegeneratesOnlyForARejection) {
  // Static, so that the lambda can count without a capture.
  static int regenerations = 0;
  arx::RegisterHostCommand("REGEN", [](const resbuf*) {
    ++regenerations;
    return RTNORM;
  });
  ads_name line;
  ads_point start = {0, 0, 0};
  ads_point end = {1, 0, 0};
  ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0), line), RTNORM);
  resbuf* change = acutBuildList(-1, line, 8, "OTHER", 0);
  EXPECT_EQ(EntModWithRegen(change), RTNORM);
  // With the line erased, the same change list now fails with RTERROR. The list can be used again
  // because EntModWithRegen leaves it to the caller.
  acdbEntDel(line);
  // A failure other than a rejection is returned at once.
  EXPECT_EQ(EntModWithRegen(change), RTERROR);
  EXPECT_EQ(regenerations, 0);
  acutRelRb(change);
}
