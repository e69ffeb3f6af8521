// The entity and selection functions on a drawing made in the test.
#include <gtest/gtest.h>

#include "lisp_fixture.h"

namespace lisp_test {
namespace {

// Each test starts with a line, then the texts POND and TREE. The order matters: the tests rely on
// the line being first for entnext and TREE being last for entlast.
class DrawingFunctionsTest : public LispTest {
 protected:
  void SetUp() override {
    LispTest::SetUp();
    Eval(
        "(entmake '((0 . \"LINE\") (8 . \"0\") (10 0.0 0.0 0.0) (11 10.0 0.0 0.0)))"
        "(entmake '((0 . \"TEXT\") (8 . \"LABELS\") (10 5.0 5.0 0.0) (40 . 1.0) (1 . \"POND\")))"
        "(entmake '((0 . \"TEXT\") (8 . \"LABELS\") (10 9.0 9.0 0.0) (40 . 1.0) (1 . \"TREE\")))");
  }
};

TEST_F(DrawingFunctionsTest, WalksAndReadsEntities) {
  EXPECT_EQ(Eval("(cdr (assoc 0 (entget (entnext))))"), "\"LINE\"");
  // The inner entnext gives the first entity and the outer one steps to the second, the POND text.
  EXPECT_EQ(Eval("(cdr (assoc 1 (entget (entnext (entnext)))))"), "\"POND\"");
  EXPECT_EQ(Eval("(cdr (assoc 1 (entget (entlast))))"), "\"TREE\"");
  EXPECT_EQ(Eval("(entnext (entlast))"), "nil");
  EXPECT_EQ(Eval("(cdr (assoc 11 (entget (entnext))))"), "(10.0 0.0 0.0)");
  // Group 5 holds the entity's handle, so handent must lead back to the same entity.
  EXPECT_EQ(Eval("(equal (handent (cdr (assoc 5 (entget (entlast))))) (entlast))"), "T");
  EXPECT_EQ(Eval("(handent \"FFFFF\")"), "nil");
  EXPECT_EQ(Eval("(type (entlast))"), "ENAME");
}

TEST_F(DrawingFunctionsTest, ModifiesEntitiesAndTheirExtendedData) {
  // The entity list is edited as plain data: subst swaps the (1 . "TREE") pair for (1 . "OAK"),
  // and entmod writes the whole list back.
  Eval(
      "(setq ed (entget (entlast)))"
      "(entmod (subst (cons 1 \"OAK\") (assoc 1 ed) ed))");
  EXPECT_EQ(Eval("(cdr (assoc 1 (entget (entlast))))"), "\"OAK\"");
  // The application name is registered before entmod attaches data under it.
  EXPECT_EQ(Eval("(regapp \"KGIS_GIS_2000\")"), "\"KGIS_GIS_2000\"");
  Eval(
      "(entmod (append (entget (entlast))"
      " '((-3 (\"KGIS_GIS_2000\" (1002 . \"{\") (1000 . \"tree.mdb\") (1070 . 7) (1002 . \"}\"))))))");
  EXPECT_EQ(Eval("(cdr (assoc -3 (entget (entlast) '(\"KGIS_GIS_2000\"))))"),
            "((\"KGIS_GIS_2000\" (1002 . \"{\") (1000 . \"tree.mdb\") (1070 . 7) (1002 . \"}\")))");
  // Extended data is returned only when entget is given the application's name, so the plain call
  // finds no -3 group.
  EXPECT_EQ(Eval("(assoc -3 (entget (entlast)))"), "nil");
  // With the last entity deleted, entlast falls back to the one before it.
  EXPECT_EQ(Eval("(entdel (entlast)) (cdr (assoc 1 (entget (entlast))))"), "\"POND\"");
}

// The message quotes the offending group: text where group 40 needs a number, a point with one
// coordinate, and an item that is not a list at all.
TEST_F(DrawingFunctionsTest, RefusesMalformedEntityLists) {
  EXPECT_EQ(ErrorOf("(entmake '((0 . \"TEXT\") (40 . \"high\")))"), "bad DXF group: (40 . \"high\")");
  EXPECT_EQ(ErrorOf("(entmake '((0 . \"LINE\") (10 1.0)))"), "bad DXF group: (10 1.0)");
  EXPECT_EQ(ErrorOf("(entmake '(5))"), "bad DXF group: 5");
  EXPECT_EQ(ErrorOf("(entget \"x\")"), "bad argument type: lentityp: \"x\"");
}

TEST_F(DrawingFunctionsTest, SelectsWithModesAndFilters) {
  EXPECT_EQ(Eval("(sslength (ssget \"X\"))"), "3");
  EXPECT_EQ(Eval("(sslength (ssget \"X\" '((0 . \"TEXT\"))))"), "2");
  // Both conditions must hold, and the pattern TR* fits TREE but not POND.
  EXPECT_EQ(Eval("(sslength (ssget \"X\" '((0 . \"TEXT\") (1 . \"TR*\"))))"), "1");
  // Between the -4 markers one match is enough, so the line and the POND text are both taken.
  EXPECT_EQ(Eval("(sslength (ssget \"X\" '((-4 . \"<or\") (0 . \"LINE\") (1 . \"POND\") (-4 . \"or>\"))))"), "2");
  EXPECT_EQ(Eval("(ssget \"X\" '((0 . \"CIRCLE\")))"), "nil");
  // The window from 4,4 to 6,6 holds the text at 5,5; the line lies on y = 0 and the other text at
  // 9,9.
  EXPECT_EQ(Eval("(sslength (ssget \"C\" '(4 4) '(6 6)))"), "1");
  // The fence runs from 5,-1 to 5,1 and cuts the line at 5,0, well below the text at 5,5.
  EXPECT_EQ(Eval("(sslength (ssget \"F\" '((5 -1) (5 1))))"), "1");
  EXPECT_EQ(Eval("(setq ss (ssget \"X\")) (equal (ssname ss 0) (entnext))"), "T");
  // Positions count from 0, so with three entities 3 is one past the end and gives nil, not an
  // error.
  EXPECT_EQ(Eval("(ssname ss 3)"), "nil");
  // ssadd changes the set in place: its result is ignored here, yet s2 grows to 1.
  EXPECT_EQ(Eval("(setq s2 (ssadd)) (ssadd (entlast) s2) (sslength s2)"), "1");
  EXPECT_EQ(Eval("(equal (ssmemb (entlast) s2) (entlast))"), "T");
  EXPECT_EQ(Eval("(ssdel (entlast) s2) (sslength s2)"), "0");
  EXPECT_EQ(ErrorOf("(ssget \"W\" '(0 0))"), "too few arguments");
  EXPECT_EQ(ErrorOf("(ssget \"F\" '((0 0) \"x\"))"), "bad argument type: point: \"x\"");
}

TEST_F(DrawingFunctionsTest, InteractiveSelectionAndPicksTakeAnswers) {
  // Answers are queued before the call that prompts for them.
  input.Push("ALL");
  EXPECT_EQ(Eval("(sslength (ssget))"), "3");
  input.Push("ALL");
  EXPECT_EQ(Eval("(sslength (ssget '((0 . \"TEXT\"))))"), "2");
  input.Push("L");
  EXPECT_EQ(Eval("(equal (car (entsel \"\\nPick: \")) (entlast))"), "T");
  input.PushCancel();
  EXPECT_EQ(ErrorOf("(entsel)"), "Function cancelled");
  // An empty answer ends the selection with nothing chosen, which gives nil; a cancel raises an
  // error instead.
  input.Push("");
  EXPECT_EQ(Eval("(ssget)"), "nil");
}

TEST_F(DrawingFunctionsTest, SystemVariablesAndCommands) {
  EXPECT_EQ(Eval("(getvar \"LUPREC\")"), "4");
  // Without explicit arguments rtos takes its decimals from LUPREC, so 1.0 prints with two.
  EXPECT_EQ(Eval("(setvar \"LUPREC\" 2) (rtos 1.0)"), "\"1.00\"");
  EXPECT_EQ(Eval("(getvar \"NO_SUCH_VARIABLE\")"), "nil");
  EXPECT_EQ(ErrorOf("(setvar \"LUPREC\" \"x\")"), "variable setting rejected: \"LUPREC\" \"x\"");
  EXPECT_EQ(Eval("(command \"_.REGEN\")"), "nil");
  EXPECT_EQ(ErrorOf("(command \"NOSUCHCOMMAND\")"), "command rejected: \"NOSUCHCOMMAND\"");
}

TEST_F(DrawingFunctionsTest, PromptsTakeAnswers) {
  // The five answers are used up in the order in which list evaluates its arguments. The t given
  // to getstring lets the answer contain a space, "3,4" gets a z of 0, and the empty answer makes
  // getint return nil.
  input.Push("Main Street");
  input.Push("12");
  input.Push("2.5");
  input.Push("3,4");
  input.Push("");
  EXPECT_EQ(Eval("(list (getstring t \"\\nStreet: \") (getint \"\\nNumber: \") (getreal) (getpoint) (getint))"),
            "(\"Main Street\" 12 2.5 (3.0 4.0 0.0) nil)");
  // "ye" is matched without regard to case and completed to the keyword as initget spelled it.
  input.Push("ye");
  EXPECT_EQ(Eval("(initget \"Yes No\") (getkword \"\\nSure? [Yes/No]: \")"), "\"Yes\"");
  input.PushCancel();
  EXPECT_EQ(ErrorOf("(getstring)"), "Function cancelled");
  EXPECT_EQ(input.Prompts()[0], "\nStreet: ");
}

}  // namespace
}  // namespace lisp_test
