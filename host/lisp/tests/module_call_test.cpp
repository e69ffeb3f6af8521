// Calls between the evaluator and a module: how arguments arrive, how results
// come back, variables both sides see, and defuns called by the module.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "arx/ads.h"
#include "arx/rx.h"
#include "lisp_fixture.h"

namespace lisp_test {
namespace {

// The position in this table is the function code, so the handlers in Entry must stand in the same
// order.
const char* const FUNCTIONS[] = {"t:args", "t:ret", "t:invoke", "t:getsym", "t:putsym", "t:fail"};
constexpr short FUNCTION_COUNT = sizeof FUNCTIONS / sizeof FUNCTIONS[0];

// Filled by Args and read by the test after the call, because the module entry is a plain function
// with no access to the fixture.
std::string g_lastArgs;

// The arguments as their type codes and values: "SHORT 1, STR "a", LB, ...".
std::string DescribeArgs(const resbuf* rb) {
  // Nested lists lie flat in the chain between LB and LE, so one loop covers any depth. A null
  // chain leaves the text empty.
  std::string text;
  char buffer[128];
  for (; rb; rb = rb->rbnext) {
    if (!text.empty()) text += ", ";
    switch (rb->restype) {
      case RTSHORT: text += "SHORT " + std::to_string(rb->resval.rint); break;
      case RTLONG: text += "LONG " + std::to_string(rb->resval.rlong); break;
      case RTREAL:
        std::snprintf(buffer, sizeof buffer, "REAL %g", rb->resval.rreal);
        text += buffer;
        break;
      case RTSTR: text += std::string("STR \"") + rb->resval.rstring + "\""; break;
      case RTPOINT:
        std::snprintf(buffer, sizeof buffer, "POINT %g %g", rb->resval.rpoint[0], rb->resval.rpoint[1]);
        text += buffer;
        break;
      case RT3DPOINT:
        std::snprintf(buffer, sizeof buffer, "3DPOINT %g %g %g", rb->resval.rpoint[0], rb->resval.rpoint[1],
                      rb->resval.rpoint[2]);
        text += buffer;
        break;
      // Only the kind is recorded for entities and selection sets, so the expected texts need not
      // know their ids.
      case RTENAME: text += "ENAME"; break;
      case RTPICKS: text += "PICKS"; break;
      case RTLB: text += "LB"; break;
      case RTLE: text += "LE"; break;
      case RTDOTE: text += "DOTE"; break;
      case RTNIL: text += "NIL"; break;
      case RTT: text += "T"; break;
      // A type not listed above shows up as its number, so a mismatch can still be read from the
      // failure message.
      default: text += std::to_string(rb->restype);
    }
  }
  return text;
}

// Returns one value that the host handed over: an atom, or RTLB ... RTLE.
int ReturnValue(resbuf* value) {
  // acedRetList supplies the outer list itself, so the enclosing markers have to come off first,
  // or the result would be nested one level too deep.
  if (value->restype != RTLB) return acedRetVal(value);
  // Finds the node before the last one: for RTLB 1 2 RTLE it stops at 2. This relies on a list
  // having at least its two markers.
  resbuf* beforeEnd = value;
  while (beforeEnd->rbnext && beforeEnd->rbnext->rbnext) beforeEnd = beforeEnd->rbnext;
  resbuf* end = beforeEnd->rbnext;
  beforeEnd->rbnext = nullptr;
  // With RTLB RTLE nothing stands between the markers, and a null list is passed.
  int status = acedRetList(value->rbnext == end ? nullptr : value->rbnext);
  // The end marker is linked back in so that the caller's acutRelRb releases the entire chain.
  beforeEnd->rbnext = end;
  return status;
}

// (t:args ...): records its arguments and returns them as a list.
int Args() {
  g_lastArgs = DescribeArgs(acedGetArgs());
  return acedRetList(acedGetArgs());
}

// (t:ret kind): one value of each acedRet kind.
int Ret() {
  const resbuf* args = acedGetArgs();
  const ads_point point = {1.0, 2.0, 3.0};
  const ads_name name = {5, 6};
  // A missing argument, or one that is not a short, becomes -1 and lands in the default case.
  switch (args && args->restype == RTSHORT ? args->resval.rint : -1) {
    case 0: return RTNORM;  // nothing returned
    case 1: return acedRetInt(42);
    // Too large for 16 bits, so it shows that the result is not cut down to a short.
    case 2: return acedRetInt(100000);
    case 3: return acedRetReal(2.5);
    case 4: return acedRetStr("text");
    case 5: return acedRetPoint(point);
    case 6: {
      // The outer markers are left out, as acedRetList expects, while the inner pair with RTDOTE
      // builds (3 . "x"). The final 0 ends the argument list.
      resbuf* list = acutBuildList(RTSHORT, 1, RTSTR, "two", RTLB, RTSHORT, 3, RTDOTE, RTSTR, "x", RTLE, 0);
      int status = acedRetList(list);
      // The list stays the module's own after it is returned, so it is released here.
      acutRelRb(list);
      return status;
    }
    case 7: return acedRetNil();
    case 8: return acedRetT();
    case 9: return acedRetVoid();
    case 10: return acedRetName(name, RTENAME);
    default: return acedRetNil();
  }
}

// (t:invoke name args...): calls a function through acedInvoke and returns its value, or
// "failed".
int Invoke() {
  resbuf* result = nullptr;
  // The arguments already have the form acedInvoke wants: the function's name first, then what to
  // pass to it.
  if (acedInvoke(acedGetArgs(), &result) != RTNORM) return acedRetStr("failed");
  int status = ReturnValue(result);
  acutRelRb(result);
  return status;
}

// (t:getsym "name"): the variable's value as the module sees it, or "unbound".
int GetSym() {
  resbuf* value = nullptr;
  // A variable set to nil also ends up here, since the host reports it as having no value.
  if (acedGetSym(acedGetArgs()->resval.rstring, &value) != RTNORM) return acedRetStr("unbound");
  int status = ReturnValue(value);
  acutRelRb(value);
  return status;
}

// (t:putsym "name" value)
int PutSym() {
  const resbuf* args = acedGetArgs();
  // The node is copied so that its link can be cut without touching the argument chain, which
  // belongs to the host. One node is enough for an atom such as a string or a number.
  resbuf* value = acutNewRb(RTNIL);
  *value = *args->rbnext;
  value->rbnext = nullptr;
  int status = acedPutSym(args->resval.rstring, value);
  acad_free(value);  // the copy shares the caller's string
  return status == RTNORM ? acedRetT() : acedRetNil();
}

// Loading the module registers the functions under their table positions, and each later Lisp call
// comes back as an invoke message carrying that position as its code.
AcRx::AppRetCode Entry(AcRx::AppMsgCode message, void*) {
  switch (message) {
    case AcRx::kLoadDwgMsg:
      for (short code = 0; code < FUNCTION_COUNT; ++code) acedDefun(FUNCTIONS[code], code);
      break;
    case AcRx::kInvkSubrMsg: {
      // The null entry stands for t:fail. Its kRetError is what the evaluator reports as "function
      // failed".
      int (*const handlers[])() = {Args, Ret, Invoke, GetSym, PutSym, nullptr};
      int code = acedGetFunCode();
      if (!handlers[code]) return AcRx::kRetError;  // t:fail
      // The handler's status is not passed on: once a handler has run, the host is told that the
      // call went well.
      handlers[code]();
      break;
    }
    default: break;
  }
  return AcRx::kRetOK;
}

class ModuleCallTest : public LispTest {
 protected:
  // The module is loaded after the base set-up has made the new document. A failed load is fatal
  // here, so the test body does not run against missing functions.
  void SetUp() override {
    LispTest::SetUp();
    std::string error;
    ASSERT_TRUE(arx::LoadModuleEntry("calltest", Entry, &error)) << error;
    lisp.InstallInvokeHook();
  }
};

struct ArgsCase {
  const char* call;
  // The text from DescribeArgs or, in ResultsComeBackAsLispValues, the printed result.
  const char* arrived;
};

// An integer travels as a short if it fits 16 bits, so 32767 is SHORT and 32768 is LONG. A list of
// two or three numbers becomes a point, even inside another list; one number, four numbers or
// mixed content stay a list between LB and LE.
TEST_F(ModuleCallTest, ArgumentsArriveInTheHostsTypes) {
  const ArgsCase cases[] = {
      {"(t:args 1 -32768 32767)", "SHORT 1, SHORT -32768, SHORT 32767"},
      {"(t:args 32768 -32769 100000)", "LONG 32768, LONG -32769, LONG 100000"},
      {"(t:args 2.5 \"text\")", "REAL 2.5, STR \"text\""},
      {"(t:args '(1 2) '(1.5 2 3))", "POINT 1 2, 3DPOINT 1.5 2 3"},
      {"(t:args '(1 2 3 4) '(1))", "LB, SHORT 1, SHORT 2, SHORT 3, SHORT 4, LE, LB, SHORT 1, LE"},
      {"(t:args '(1 \"a\"))", "LB, SHORT 1, STR \"a\", LE"},
      {"(t:args '(1 . 2))", "LB, SHORT 1, DOTE, SHORT 2, LE"},
      {"(t:args '((1 2) (\"k\" . 5)))", "LB, POINT 1 2, LB, STR \"k\", DOTE, SHORT 5, LE, LE"},
      {"(t:args nil t)", "NIL, T"},
      {"(t:args (entlast) (ssget \"X\"))", "ENAME, PICKS"},
      {"(t:args)", ""},
  };
  // Without an entity in the drawing, entlast and ssget would give nil and the ENAME and PICKS
  // case would have nothing to pass.
  lisp.EvalText("(entmake '((0 . \"POINT\") (10 1.0 2.0 0.0)))");
  for (const ArgsCase& c : cases) {
    // A call without arguments records an empty text, so this marker tells that apart from a
    // function that never ran.
    g_lastArgs = "not called";
    lisp.EvalText(c.call);
    EXPECT_EQ(g_lastArgs, c.arrived) << c.call;
  }
}

// t:args returns its arguments as one list, which explains the extra outer parentheses. The 70000
// makes the trip as a long.
TEST_F(ModuleCallTest, ValuesRoundTrip) {
  EXPECT_EQ(Eval("(t:args '(1 (2 . \"x\") nil (t)) 70000)"), "((1 (2 . \"x\") nil (T)) 70000)");
  // Points arrive as points, and come back as reals.
  EXPECT_EQ(Eval("(t:args '(1 2))"), "((1.0 2.0))");
}

// Case 0 returns no value and reads as nil, while case 9 gives the value that prints as nothing.
TEST_F(ModuleCallTest, ResultsComeBackAsLispValues) {
  const ArgsCase cases[] = {
      {"(t:ret 0)", "nil"},
      {"(t:ret 1)", "42"},
      {"(t:ret 2)", "100000"},
      {"(t:ret 3)", "2.5"},
      {"(t:ret 4)", "\"text\""},
      {"(t:ret 5)", "(1.0 2.0 3.0)"},
      {"(t:ret 6)", "(1 \"two\" (3 . \"x\"))"},
      {"(t:ret 7)", "nil"},
      {"(t:ret 8)", "T"},
      {"(t:ret 9)", ""},
      {"(t:ret 10)", "<Entity name: 5>"},
  };
  for (const ArgsCase& c : cases) EXPECT_EQ(Eval(c.call), c.arrived) << c.call;
}

TEST_F(ModuleCallTest, ModuleSeesVariablesSetInLisp) {
  EXPECT_EQ(Eval("(setq usrdir$ \"/home/u/\") (t:getsym \"usrdir$\")"), "\"/home/u/\"");
  EXPECT_EQ(Eval("(setq pt '(1.0 2.0 3.0)) (t:getsym \"pt\")"), "(1.0 2.0 3.0)");
  EXPECT_EQ(Eval("(setq lst '(1 \"a\")) (t:getsym \"lst\")"), "(1 \"a\")");
  // Assigning nil unbinds the variable, so the module cannot tell it from one that was never set.
  EXPECT_EQ(Eval("(setq gone 1 gone nil) (t:getsym \"gone\")"), "\"unbound\"");
  // A parameter is bound for the length of the call, where the module looks too.
  EXPECT_EQ(Eval("(defun f (usrdir$) (t:getsym \"usrdir$\")) (f \"/bound/\")"), "\"/bound/\"");
  // The call to f has ended, so the module sees the value set at the top of this test again.
  EXPECT_EQ(Eval("(t:getsym \"usrdir$\")"), "\"/home/u/\"");
}

TEST_F(ModuleCallTest, LispSeesVariablesSetByTheModule) {
  EXPECT_EQ(Eval("(t:putsym \"ret_string\" \"value\") ret_string"), "\"value\"");
  // also when the evaluator had read the variable just before the call
  EXPECT_EQ(Eval("(setq n 1) (t:putsym \"n\" 2) n"), "2");
}

TEST_F(ModuleCallTest, TheModuleCallsDefunsThroughInvoke) {
  EXPECT_EQ(Eval("(defun twice (x) (* x 2)) (t:invoke \"twice\" 21)"), "42");
  // The list (1 2) crosses to the module and back as a point, so pair receives reals.
  EXPECT_EQ(Eval("(defun pair (a b) (list a b)) (t:invoke \"pair\" \"x\" '(1 2))"), "(\"x\" (1.0 2.0))");
  EXPECT_EQ(Eval("(t:invoke \"undefined-function\")"), "\"failed\"");
  // Cleared so that the comparison below sees only the error printed by the next call.
  arx::ClearTranscript();
  // The error does not pass through the module as an exception: it is printed on the command line,
  // and acedInvoke reports failure, which t:invoke turns into "failed".
  EXPECT_EQ(Eval("(defun broken () (/ 1 0)) (t:invoke \"broken\")"), "\"failed\"");
  EXPECT_EQ(arx::Transcript(), "; error: divide by zero\n");
}

TEST_F(ModuleCallTest, FailuresAndBadArguments) {
  EXPECT_EQ(ErrorOf("(t:fail)"), "function failed: T:FAIL");
  // Symbols other than T, and functions, have no host type, so the call is refused before the
  // module runs.
  EXPECT_EQ(ErrorOf("(t:args 'sym)"), "bad argument type: cannot pass to the host: SYM");
  EXPECT_EQ(ErrorOf("(t:args (lambda (x) x))"), "bad argument type: cannot pass to the host: #<USUBR>");
}

}  // namespace
}  // namespace lisp_test
