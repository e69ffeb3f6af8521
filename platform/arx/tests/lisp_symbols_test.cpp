/*
 * Checks LISP variables read and written through acedGetSym and acedPutSym: values are copied in
 * both directions, nil counts as unset, and each document keeps its own set. Get reads a variable
 * as text and releases the copy it was given.
 */
#include <cstring>

#include "host_test_support.h"

using arx_test::Describe;
using arx_test::HostTest;
using arx_test::Resbuf;

namespace {

using LispSymbols = HostTest;

// Gives "unset" for any failed read and passes the exact code through status when asked. held
// frees the value after the text has been made.
std::string Get(const char* name, int* status = nullptr) {
  resbuf* value = nullptr;
  int result = acedGetSym(name, &value);
  if (status) *status = result;
  Resbuf held(value);
  return result == RTNORM ? Describe(value) : "unset";
}

TEST_F(LispSymbols, ValuesAreDeepCopiesBothWays) {
  arx::NewDocument();
  Resbuf list(acutBuildList(RTLB, RTSTR, "usr", RTREAL, 2.0, RTLE, 0));
  ASSERT_EQ(acedPutSym("usrdir$", list.get()), RTNORM);
  // Changes and then frees the caller's list; the stored variable must still read "usr". rbnext
  // skips the opening RTLB.
  list->rbnext->resval.rstring[0] = 'X';
  list.reset();
  EXPECT_EQ(Get("usrdir$"), "(\"usr\" 2)");

  resbuf* first = nullptr;
  resbuf* second = nullptr;
  ASSERT_EQ(acedGetSym("USRDIR$", &first), RTNORM);
  ASSERT_EQ(acedGetSym("usrdir$", &second), RTNORM);
  // Two reads must not share a string, since each list is released separately below.
  EXPECT_NE(first->rbnext->resval.rstring, second->rbnext->resval.rstring);
  acutRelRb(first);
  acutRelRb(second);
}

TEST_F(LispSymbols, UnsetAndNilVariablesAnswerAnError) {
  arx::NewDocument();
  int status = 0;
  EXPECT_EQ(Get("lspdir$", &status), "unset");
  EXPECT_EQ(status, RTERROR);
  Resbuf text(acutNewString("/opt/lsp/"));
  ASSERT_EQ(acedPutSym("lspdir$", text.get()), RTNORM);
  EXPECT_EQ(Get("lspdir$"), "\"/opt/lsp/\"");
  // Storing nil succeeds but removes the value, so the next read fails.
  Resbuf nil(acutNewRb(RTNIL));
  ASSERT_EQ(acedPutSym("lspdir$", nil.get()), RTNORM);
  EXPECT_EQ(Get("lspdir$"), "unset");
  EXPECT_EQ(acedPutSym("", text.get()), RTERROR);
  EXPECT_EQ(acedGetSym("x", nullptr), RTERROR);
}

TEST_F(LispSymbols, EachDocumentHasItsOwnVariables) {
  arx::Document* first = arx::NewDocument();
  Resbuf value(acutBuildList(RTSHORT, 1, 0));
  ASSERT_EQ(acedPutSym("new_crdform", value.get()), RTNORM);
  arx::Document* second = arx::NewDocument();
  EXPECT_EQ(Get("new_crdform"), "unset");
  arx::ActivateDocument(first);
  EXPECT_EQ(Get("new_crdform"), "1");
  arx::CloseDocument(first);
  EXPECT_EQ(arx::CurrentDocument(), second);
  arx::CloseDocument(second);
  EXPECT_EQ(acedPutSym("x", value.get()), RTERROR) << "no document";
  EXPECT_EQ(Get("x"), "unset");
}

}  // namespace
