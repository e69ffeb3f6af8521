/*
 * Exercises functions that modules define for LISP: definition per document, calls with arguments
 * and return values, and calls from one module to another. Two kinds of module take part: echo.arx
 * and relay.arx, loaded from the test module folder, and in-process entry points whose behaviour a
 * test picks through global handlers. Functions are defined while a module handles kLoadDwgMsg,
 * and a call arrives as kInvkSubrMsg, so handlers have to be set before the module is loaded or
 * the document opened. Results are compared as the text Describe makes of them.
 */
#include <string>
#include <vector>

#include "arx/rx.h"
#include "host_test_support.h"

using arx_test::Call;
using arx_test::Describe;
using arx_test::HostTest;
using arx_test::Resbuf;
using arx_test::TestModule;

namespace {

// In-process modules whose invoke handlers the tests choose.
int (*g_onLoadDwg)() = nullptr;
int (*g_onInvoke)() = nullptr;
AcRx::AppRetCode g_invokeAnswer = AcRx::kRetOK;

// Unlocks itself at start so that it can be unloaded, then runs the handler the test has set for
// the message. What the handlers return is ignored; only g_invokeAnswer decides whether a call
// counts as failed.
AcRx::AppRetCode ScriptedEntry(AcRx::AppMsgCode message, void* appId) {
  if (message == AcRx::kInitAppMsg) acrxUnlockApplication(appId);
  if (message == AcRx::kLoadDwgMsg && g_onLoadDwg) g_onLoadDwg();
  if (message == AcRx::kInvkSubrMsg && g_onInvoke) g_onInvoke();
  return message == AcRx::kInvkSubrMsg ? g_invokeAnswer : AcRx::kRetOK;
}

// A second module that defines tm:shared in each document it is told about. Its answer "other"
// cannot be confused with the function code ScriptedEntry's handler returns.
AcRx::AppRetCode OtherEntry(AcRx::AppMsgCode message, void* appId) {
  if (message == AcRx::kInitAppMsg) acrxUnlockApplication(appId);
  if (message == AcRx::kLoadDwgMsg) acedDefun("tm:shared", 9);
  if (message == AcRx::kInvkSubrMsg) acedRetStr("other");
  return AcRx::kRetOK;
}

class LispFunctions : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The handlers are globals and outlive a test, so one left over would run in the next test's
    // module.
    g_onLoadDwg = nullptr;
    g_onInvoke = nullptr;
    g_invokeAnswer = AcRx::kRetOK;
  }

  void LoadEcho() {
    std::string error;
    ASSERT_TRUE(arx::LoadModule(TestModule("echo.arx"), &error)) << error;
  }

  // A failed call becomes "status " and its code, so it cannot be mistaken for a returned value:
  // RTERROR reads "status -5001", while a function that returns that number gives "-5001".
  std::string CallToText(const std::string& name, const resbuf* args) {
    Resbuf value;
    int status = Call(name, args, value);
    return status == RTNORM ? Describe(value.get()) : "status " + std::to_string(status);
  }
};

TEST_F(LispFunctions, DefinedPerDocumentAndRemovedWithIt) {
  arx::Document* first = arx::NewDocument();
  arx::Document* second = arx::NewDocument();
  // Both documents are already open, so loading must define the functions in each of them, not
  // just in the current one.
  LoadEcho();
  for (arx::Document* document : {first, second}) {
    arx::ActivateDocument(document);
    EXPECT_TRUE(arx::IsModuleFunction("tm:echo"));
    EXPECT_TRUE(arx::IsModuleFunction("TM:Echo")) << "names compare without regard to case";
  }
  arx::CloseDocument(first);
  EXPECT_EQ(arx::CurrentDocument(), second);
  Resbuf args(acutBuildList(RTSHORT, 1, 0));
  EXPECT_EQ(CallToText("tm:echo", args.get()), "(1)");

  // This document is opened after the module was loaded, the opposite order, and must get the
  // functions as well.
  arx::Document* third = arx::NewDocument();
  EXPECT_EQ(arx::CurrentDocument(), third);
  EXPECT_TRUE(arx::IsModuleFunction("tm:echo"));
  EXPECT_EQ(CallToText("tm:unknown", nullptr), "status -5001");
}

TEST_F(LispFunctions, DefinitionRules) {
  arx::Document* first = arx::NewDocument();
  EXPECT_EQ(acedDefun("tm:outside", 0), RTERROR) << "only a module defines functions";
  // Runs inside LoadModuleEntry below, when the module is told of the open document. Only then is
  // there a module for acedDefun to attach the function to; the same call just above fails.
  g_onLoadDwg = [] {
    EXPECT_EQ(acedDefun("tm:f", 1), RTNORM);
    EXPECT_EQ(acedDefun("TM:F", 2), RTNORM) << "redefinition replaces";
    EXPECT_EQ(acedDefun("tm:negative", -1), RTERROR);
    EXPECT_EQ(acedDefun("", 3), RTERROR);
    EXPECT_EQ(acedDefun(nullptr, 3), RTERROR);
    EXPECT_EQ(acedUndef("tm:f", 1), RTERROR) << "the code must match";
    return RTNORM;
  };
  // Returning the function code shows which definition is in force: 2 means that TM:F replaced
  // tm:f.
  g_onInvoke = [] { return acedRetInt(acedGetFunCode()); };
  ASSERT_TRUE(arx::LoadModuleEntry("scripted", ScriptedEntry, nullptr));
  EXPECT_EQ(CallToText("tm:f", nullptr), "2");

  ASSERT_TRUE(arx::LoadModuleEntry("other", OtherEntry, nullptr));
  // Replaced after the module was loaded, so it takes effect only for documents opened from here
  // on. The next one gets tm:shared from both modules, code 4 first and then code 9, and it does
  // not get tm:f.
  g_onLoadDwg = [] { return acedDefun("tm:shared", 4); };
  arx::NewDocument();
  EXPECT_EQ(CallToText("tm:shared", nullptr), "\"other\"") << "the later definition wins";
  EXPECT_EQ(acedUndef("tm:shared", 9), RTERROR) << "outside the module that defined it";
  EXPECT_TRUE(arx::UnloadModule("other"));
  // Unloading the winner does not bring back the definition it replaced.
  EXPECT_FALSE(arx::IsModuleFunction("tm:shared"));

  EXPECT_FALSE(arx::IsModuleFunction("tm:f")) << "defined in the first document only";
  arx::ActivateDocument(first);
  // The function removes itself while it is running, and its return value still reaches the
  // caller: 5100 is RTNORM from acedUndef.
  g_onInvoke = [] { return acedRetInt(acedUndef("Tm:F", 2)); };
  EXPECT_EQ(CallToText("tm:f", nullptr), "5100") << "a module removes its own function";
  EXPECT_FALSE(arx::IsModuleFunction("tm:f"));
}

TEST_F(LispFunctions, NoDocumentNoFunctions) {
  g_onLoadDwg = [] { return RTNORM; };
  ASSERT_TRUE(arx::LoadModuleEntry("scripted", ScriptedEntry, nullptr));
  EXPECT_FALSE(arx::IsModuleFunction("tm:f"));
  resbuf* value = nullptr;
  Resbuf args(acutBuildList(RTSTR, "tm:f", 0));
  EXPECT_EQ(acedInvoke(args.get(), &value), RTERROR);
  EXPECT_EQ(value, nullptr);
}

TEST_F(LispFunctions, EveryReturnKindReachesTheCaller) {
  arx::NewDocument();
  LoadEcho();
  struct Case {
    int kind;
    const char* expected;
  } cases[] = {
      {0, "<none>"},  {1, "42"},          {2, "100000L"}, {3, "2.5"}, {4, "\"text\""}, {5, "<ename 7 8>"},
      {6, "<1 2 3>"}, {7, "(1 \"two\")"}, {8, "nil"},     {9, "T"},   {10, "<void>"},
  };
  for (const Case& c : cases) {
    Resbuf args(acutBuildList(RTSHORT, c.kind, 0));
    EXPECT_EQ(CallToText("tm:ret", args.get()), c.expected) << "kind " << c.kind;
  }
  // Kind 11 is followed by two values, a string and 5, of which only the string may come back.
  Resbuf args(acutBuildList(RTSHORT, 11, RTSTR, "copied", RTSHORT, 5, 0));
  EXPECT_EQ(CallToText("tm:ret", args.get()), "\"copied\"") << "acedRetVal takes one value";
}

TEST_F(LispFunctions, ArgumentsOfEveryTypeRoundTrip) {
  arx::NewDocument();
  LoadEcho();
  ads_point p2{1.5, 2.5, 0}, p3{1, 2, 3};
  ads_name entity{11, 22}, set{33, 44};
  Resbuf args(acutBuildList(RTSHORT, -7, RTLONG, 70000L, RTREAL, 0.25, RTSTR, "a b", RTSTR, "", RTENAME, entity,
                            RTPICKS, set, RTPOINT, p2, RT3DPOINT, p3, RTLB, RTSTR, "x", RTDOTE, RTSHORT, 1, RTLE, RTNIL,
                            RTT, 0));
  // tm:echo returns its arguments as one list, so the expected text is the sent text in
  // parentheses. Taking the text before the call also allows the check that the call did not alter
  // the list.
  std::string sent = Describe(args.get());
  EXPECT_EQ(CallToText("tm:echo", args.get()), "(" + sent + ")");
  EXPECT_EQ(Describe(args.get()), sent) << "the caller's list is untouched";
  EXPECT_EQ(CallToText("tm:echo", nullptr), "nil");
}

TEST_F(LispFunctions, ReleasingTheLentArgumentsIsHarmless) {
  arx::NewDocument();
  LoadEcho();
  Resbuf args(acutBuildList(RTSTR, "one", RTSTR, "two", RTSHORT, 3, 0));
  EXPECT_EQ(CallToText("tm:args-twice", args.get()), "3");
}

TEST_F(LispFunctions, OutsideACallThereIsNoFrame) {
  // With no call in progress there are no arguments to read and nowhere to put a result, so each
  // function has to fail by its return value.
  EXPECT_EQ(acedGetFunCode(), RTERROR);
  EXPECT_EQ(acedGetArgs(), nullptr);
  EXPECT_EQ(acedRetInt(1), RTERROR);
  EXPECT_EQ(acedRetStr("x"), RTERROR);
  EXPECT_EQ(acedRetList(nullptr), RTERROR);
  EXPECT_EQ(acedRetVal(nullptr), RTERROR);
}

TEST_F(LispFunctions, FailingHandlerGivesAnErrorAndNoValue) {
  arx::NewDocument();
  g_onLoadDwg = [] { return acedDefun("tm:fails", 0); };
  // The handler does set a value, but the entry point then answers kRetError. The value must be
  // dropped, leaving the caller with RTERROR and a null result.
  g_onInvoke = [] { return acedRetStr("discarded"); };
  g_invokeAnswer = AcRx::kRetError;
  ASSERT_TRUE(arx::LoadModuleEntry("scripted", ScriptedEntry, nullptr));
  Resbuf value;
  EXPECT_EQ(Call("tm:fails", nullptr, value), RTERROR);
  EXPECT_EQ(value, nullptr);
}

class Invoke : public LispFunctions {
 protected:
  // The document comes first, then both modules, so every test here starts with tm:echo, tm:ret
  // and tm:relay defined.
  void SetUp() override {
    LispFunctions::SetUp();
    arx::NewDocument();
    LoadEcho();
    std::string error;
    ASSERT_TRUE(arx::LoadModule(TestModule("relay.arx"), &error)) << error;
  }
};

TEST_F(Invoke, OneModuleCallsAnotherAndKeepsItsOwnFrame) {
  Resbuf args(acutBuildList(RTSTR, "tm:echo", RTSHORT, 1, RTSTR, "a", 0));
  // relay's function code (0) and its three arguments survive the nested call.
  EXPECT_EQ(CallToText("tm:relay", args.get()), "(0 3 (1 \"a\"))");
  // relay calls itself here. The outer call has three arguments, the inner one two ("tm:ret" and
  // 4), so the counts 3 and 2 show that each level kept its own frame.
  Resbuf nested(acutBuildList(RTSTR, "tm:relay", RTSTR, "tm:ret", RTSHORT, 4, 0));
  EXPECT_EQ(CallToText("tm:relay", nested.get()), "(0 3 (0 2 \"text\"))");
}

TEST_F(Invoke, UnknownFunctionIsAnError) {
  Resbuf args(acutBuildList(RTSTR, "tm:nowhere", 0));
  // No "status " in front: relay itself succeeds and returns the code its nested acedInvoke gave.
  EXPECT_EQ(CallToText("tm:relay", args.get()), "-5001");
  resbuf* value = nullptr;
  // The first item has to be a string naming the function; a number there is refused, as is a
  // missing list.
  Resbuf notAName(acutBuildList(RTSHORT, 1, 0));
  EXPECT_EQ(acedInvoke(notAName.get(), &value), RTERROR);
  EXPECT_EQ(acedInvoke(nullptr, &value), RTERROR);
}

TEST_F(Invoke, LispFunctionsAreReachedThroughTheEvaluator) {
  std::vector<std::string> seen;
  // Receives names that no module defines. The name is passed separately, so args starts at the
  // first real argument, and a list stored in *result travels back to the caller.
  arx::SetLispEvaluatorHook([&seen](const std::string& name, const resbuf* args, resbuf** result) {
    seen.push_back(name + " " + Describe(args));
    if (name != "c:lisp") return RTERROR;
    *result = acutBuildList(RTSTR, "from lisp", 0);
    return RTNORM;
  });
  Resbuf args(acutBuildList(RTSTR, "c:lisp", RTREAL, 1.5, 0));
  EXPECT_EQ(CallToText("tm:relay", args.get()), "(0 2 \"from lisp\")");
  Resbuf unknown(acutBuildList(RTSTR, "c:none", 0));
  EXPECT_EQ(CallToText("tm:relay", unknown.get()), "-5001");
  // The space after c:none is there because a call without arguments is described as an empty
  // string.
  EXPECT_EQ(seen, (std::vector<std::string>{"c:lisp 1.5", "c:none "}));
}

TEST_F(Invoke, HostCanInvokeDirectly) {
  Resbuf args(acutBuildList(RTSTR, "TM:ECHO", RTT, 0));
  resbuf* value = nullptr;
  ASSERT_EQ(acedInvoke(args.get(), &value), RTNORM);
  // The caller owns the returned list; held releases it even if the comparison below fails.
  Resbuf held(value);
  EXPECT_EQ(Describe(value), "(T)");
  EXPECT_EQ(acedInvoke(args.get(), nullptr), RTNORM) << "the value may be dropped";
}

}  // namespace
