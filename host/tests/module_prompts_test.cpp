// A module's prompts answered from a script and at the console.
#include <gtest/gtest.h>

#include <sstream>

#include "arx/ads.h"
#include "arx/rx.h"
#include "host_fixture.h"
#include "lisp/printer.h"
#include "tavo/console.h"
#include "tavo/script.h"

namespace tavo_test {
namespace {

// (t:ask): a text, a picked entity's type, the size of a selection and a
// keyword, asked the way modules ask; nil when a prompt was cancelled.
int Ask() {
  // Each prompt is checked before the next is asked, so the first one that does not return RTNORM
  // ends the function with nil and the later prompts never appear.
  char text[2049];
  if (acedGetString(1, "\nDescription: ", text) != RTNORM) return acedRetNil();
  ads_name entity;
  ads_point picked;
  if (acedEntSel("\nSelect an object: ", entity, picked) != RTNORM) return acedRetNil();
  resbuf* entityList = acdbEntGet(entity);
  // The first buffer holds the entity name and the second the type. The type is copied into a
  // std::string because acutRelRb frees the text it points to.
  std::string type = entityList && entityList->rbnext ? entityList->rbnext->resval.rstring : "";
  acutRelRb(entityList);
  ads_name selection;
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) != RTNORM) return acedRetNil();
  long length = 0;
  acedSSLength(selection, &length);
  // Freed before the keyword prompt, so a cancel there cannot leave the selection set open.
  acedSSFree(selection);
  char keyword[2049];
  // The keywords hold for the next acedGet call only, so this must stand right before
  // acedGetKword. The capitals are the abbreviations: "d" comes back as "Delete".
  acedInitGet(0, "Keep Delete");
  if (acedGetKword("\nKeep or Delete? ", keyword) != RTNORM) return acedRetNil();
  // The arguments are variadic: a RTSHORT value is passed as an int, hence the cast from long, and
  // the final 0 ends the list.
  resbuf* result =
      acutBuildList(RTSTR, text, RTSTR, type.c_str(), RTSHORT, static_cast<int>(length), RTSTR, keyword, 0);
  int status = acedRetList(result);
  acutRelRb(result);
  return status;
}

// Registers t:ask when a drawing loads and runs it when LISP calls it. With a single function
// defined, its code need not be looked up.
AcRx::AppRetCode Entry(AcRx::AppMsgCode message, void*) {
  if (message == AcRx::kLoadDwgMsg) acedDefun("t:ask", 0);
  if (message == AcRx::kInvkSubrMsg) Ask();
  return AcRx::kRetOK;
}

class ModulePromptsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::string error;
    ASSERT_TRUE(arx::LoadModuleEntry("asking", Entry, &error)) << error;
    // The text is made last, so the answer L picks it; ALL then selects both entities, a filter on
    // POINT just one.
    lisp.EvalText(
        "(entmake '((0 . \"POINT\") (10 1.0 2.0 0.0)))"
        "(entmake '((0 . \"TEXT\") (10 5.0 5.0 0.0) (40 . 1.0) (1 . \"OAK\")))");
    arx::ClearTranscript();
  }
};

// The answers are used in order, one for each prompt. The selection answer is a LISP expression
// whose set holds the one point, hence the 1 in the result. The transcript echoes "d" as typed,
// while the module receives the full keyword.
TEST_F(ModulePromptsTest, AScriptAnswersTheModulesPrompts) {
  ASSERT_TRUE(tavo::RunScript(lisp,
                              "(setq answers (t:ask))\n"
                              "> Oak tree\n"
                              "> L\n"
                              "> (ssget \"X\" '((0 . \"POINT\")))\n"
                              "> d\n",
                              "ask.lsp"))
      << arx::Transcript();
  EXPECT_EQ(arx::Transcript(),
            "Description: Oak tree\n"
            "Select an object: L\n"
            "Select objects: (ssget \"X\" '((0 . \"POINT\")))\n"
            "Keep or Delete? d\n"
            "(\"Oak tree\" \"TEXT\" 1 \"Delete\")\n");
}

// The cancel makes acedEntSel fail, so t:ask returns nil. That is an ordinary value, and with no
// answer left over the script still succeeds.
TEST_F(ModulePromptsTest, ACancelledPromptReachesTheModule) {
  EXPECT_TRUE(tavo::RunScript(lisp, "(t:ask)\n> Oak\n> ^C\n", "cancel.lsp")) << arx::Transcript();
  EXPECT_EQ(arx::Transcript(),
            "Description: Oak\n"
            "Select an object: *Cancel*\n"
            "nil\n");
}

// The same reader supplies the expression and the answers. When it runs out, the last "Command: "
// stays empty and the console loop ends.
TEST_F(ModulePromptsTest, TheConsoleAnswersTheModulesPrompts) {
  std::istringstream typed(
      "(t:ask)\n"
      "Pole 7\n"
      "L\n"
      "ALL\n"
      "k\n");
  tavo::StreamLineReader reader(typed);
  tavo::RunConsole(lisp, reader);
  EXPECT_EQ(arx::Transcript(),
            "Command: (t:ask)\n"
            "Description: Pole 7\n"
            "Select an object: L\n"
            "Select objects: ALL\n"
            "Keep or Delete? k\n"
            "(\"Pole 7\" \"TEXT\" 2 \"Keep\")\n"
            "Command: \n");
}

}  // namespace
}  // namespace tavo_test
