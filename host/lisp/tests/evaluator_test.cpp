/*
 * Runs Lisp source through the fixture's evaluator and compares the printed value, or the error
 * message, with the expected text. Two tables cover expressions and errors. The remaining tests
 * look at what outlasts a single evaluation: bindings after an error, a pending interrupt, open
 * and loaded files, printed output and very deep data. Variables and defuns set by one Eval are
 * seen by later ones in the same test, so the order of calls matters. The fixture is built anew
 * for each test, so its evaluator starts without them.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "lisp_fixture.h"

namespace lisp_test {
namespace {

struct Case {
  // One or more forms; only the value of the last is compared, so earlier ones can prepare state.
  const char* text;
  // The text ToPrin1 gives for that value or, in ReportsErrors, the whole error message.
  const char* expected;
};

class EvaluatorTest : public LispTest {};

// The cases share one evaluator, so a variable or defun from one is still there in the next. A new
// case should set what it reads, and none may set never_set, which the boundp case needs unbound.
TEST_F(EvaluatorTest, EvaluatesExpressions) {
  // Integers are 32 bits wide: the literal 2147483648 is read as a real, while 2147483647 plus 1
  // wraps to -2147483648. Integer division drops the fraction toward zero, so -7 / 2 is -3, and
  // one real operand makes the result real, even for min. Strings are counted in characters: the
  // accented letter in the strlen case takes two bytes but counts once. Bindings are dynamic, so g
  // reads the x of its caller h and gets 9. With lists of unequal length mapcar stops at the
  // shorter one, giving 1*4 and 2*5.
  const Case cases[] = {
      // atoms and the reader
      {"42", "42"},
      {"-7", "-7"},
      {"2147483648", "2.14748e+09"},
      {"1.5", "1.5"},
      {".5", "0.5"},
      {"1e3", "1000.0"},
      {"3.14159265", "3.14159"},
      {"\"a\\\"b\\\\c\\nd\"", "\"a\\\"b\\\\c\\nd\""},
      {"\"\\101\\e\"", "\"A\\e\""},
      {"'abc", "ABC"},
      {"'(1 . 2)", "(1 . 2)"},
      {"'(1 2 . 3)", "(1 2 . 3)"},
      {"'(a (b \"c\") nil)", "(A (B \"c\") nil)"},
      {"nil", "nil"},
      {"t", "T"},
      {"NIL", "nil"},
      {"; comment\n 5 ;| block\n comment |; ", "5"},
      // arithmetic
      {"(+ 1 2 3)", "6"},
      {"(+)", "0"},
      {"(+ 1 2.0)", "3.0"},
      {"(- 10 4 1)", "5"},
      {"(- 5)", "-5"},
      {"(* 2 3.5)", "7.0"},
      {"(/ 7 2)", "3"},
      {"(/ 7 2.0)", "3.5"},
      {"(/ -7 2)", "-3"},
      {"(rem 7 3)", "1"},
      {"(rem 7.5 2)", "1.5"},
      {"(+ 2147483647 1)", "-2147483648"},
      {"(1+ 5)", "6"},
      {"(1- 5.5)", "4.5"},
      {"(abs -3)", "3"},
      {"(max 1 5 3)", "5"},
      {"(min 1 5.0 -3)", "-3.0"},
      {"(fix 3.7)", "3"},
      {"(fix -3.7)", "-3"},
      {"(float 3)", "3.0"},
      {"(sqrt 16)", "4.0"},
      {"(expt 2 10)", "1024"},
      {"(expt 3 2000000001)", "1897082883"},
      {"(expt 2.0 0.5)", "1.41421"},
      {"(atan 1 1)", "0.785398"},
      {"pi", "3.14159"},
      // comparison
      {"(= 1 1.0)", "T"},
      {"(= 1 1 2)", "nil"},
      {"(/= 1 2)", "T"},
      {"(< 1 2 3)", "T"},
      {"(< 1 3 2)", "nil"},
      {"(>= 3 3 1)", "T"},
      {"(< \"abc\" \"abd\")", "T"},
      {"(= \"a\" \"a\")", "T"},
      {"(eq 'a 'a)", "T"},
      {"(eq '(1) '(1))", "nil"},
      {"(equal '(1 (2 \"x\")) '(1 (2 \"x\")))", "T"},
      {"(equal 1.0 1.05 0.1)", "T"},
      {"(minusp -1)", "T"},
      {"(zerop 0.0)", "T"},
      {"(numberp \"1\")", "nil"},
      // logic and control
      {"(not nil)", "T"},
      {"(null '(1))", "nil"},
      {"(and 1 2)", "T"},
      {"(and 1 nil (/ 1 0))", "nil"},
      {"(or nil 3)", "T"},
      {"(or)", "nil"},
      {"(if (> 2 1) \"yes\" \"no\")", "\"yes\""},
      {"(if nil 1)", "nil"},
      {"(cond ((= 1 2) 'a) ((= 1 1) 'b 'c) (t 'd))", "C"},
      {"(cond (5))", "5"},
      {"(cond ((= 1 2) 3))", "nil"},
      {"(progn 1 2 3)", "3"},
      {"(setq i 0 n 0) (while (< i 5) (setq n (+ n i) i (1+ i))) n", "10"},
      {"(setq n 0) (repeat 4 (setq n (+ n 2)))", "8"},
      {"(setq s 0) (foreach x '(1 2 3) (setq s (+ s x))) s", "6"},
      {"(setq x 'outer) (foreach x '(1 2) x) x", "OUTER"},
      // functions
      {"(defun sq (x) (* x x))", "SQ"},
      {"(defun sq (x) (* x x)) (sq 12)", "144"},
      {"(defun f (a b / c) (setq c (+ a b)) (* c 2)) (f 1 2)", "6"},
      {"(setq c 'kept) (defun f (/ c) (setq c 1)) (f) c", "KEPT"},
      {"(defun fact (n) (if (< n 2) 1 (* n (fact (1- n))))) (fact 10)", "3628800"},
      {"(defun g () (setq seen x)) (defun h (x) (g)) (h 9) seen", "9"},
      {"((lambda (a b) (+ a b)) 2 3)", "5"},
      {"(mapcar '1+ '(1 2 3))", "(2 3 4)"},
      {"(mapcar '(lambda (a b) (* a b)) '(1 2 3) '(4 5))", "(4 10)"},
      {"(mapcar (function (lambda (a) (list a))) '(1))", "((1))"},
      {"(apply '+ '(1 2 3))", "6"},
      {"(eval '(+ 1 2))", "3"},
      {"(read \"(a . 1)\")", "(A . 1)"},
      {"(type 1)", "INT"},
      {"(type 1.0)", "REAL"},
      {"(type \"s\")", "STR"},
      {"(type 'a)", "SYM"},
      {"(type '(1))", "LIST"},
      {"(boundp 'never_set)", "nil"},
      {"(setq b 1) (boundp 'b)", "T"},
      // lists
      {"(list 1 \"a\" 'b)", "(1 \"a\" B)"},
      {"(list)", "nil"},
      {"(cons 1 '(2))", "(1 2)"},
      {"(cons 1 2)", "(1 . 2)"},
      {"(car '(1 2 3))", "1"},
      {"(cdr '(1 2 3))", "(2 3)"},
      {"(car nil)", "nil"},
      {"(cadr '(1 2 3))", "2"},
      {"(cddr '(1 2 3))", "(3)"},
      {"(caddr '(1 2 3))", "3"},
      {"(caar '((1) 2))", "1"},
      {"(cdar '((1 . 5) 2))", "5"},
      {"(cadddr '(1 2 3 4))", "4"},
      {"(append '(1 2) nil '(3))", "(1 2 3)"},
      {"(nth 1 '(a b c))", "B"},
      {"(nth 5 '(a b c))", "nil"},
      {"(length '(1 2 3))", "3"},
      {"(length nil)", "0"},
      {"(assoc 2 '((1 . \"a\") (2 . \"b\")))", "(2 . \"b\")"},
      {"(assoc \"k\" '((\"k\" 1)))", "(\"k\" 1)"},
      {"(assoc 9 '((1 . 2)))", "nil"},
      {"(member 2 '(1 2 3))", "(2 3)"},
      {"(reverse '(1 2 3))", "(3 2 1)"},
      {"(last '(1 2 3))", "3"},
      {"(subst 'x 2 '(1 2 3 2))", "(1 X 3 X)"},
      // strings
      {"(strcat \"ab\" \"\" \"cd\")", "\"abcd\""},
      {"(strcat)", "\"\""},
      {"(strlen \"hello\")", "5"},
      {"(strlen \"h\303\251\")", "2"},
      {"(strlen \"ab\" \"c\")", "3"},
      {"(substr \"surveying\" 3)", "\"rveying\""},
      {"(substr \"surveying\" 3 4)", "\"rvey\""},
      {"(substr \"abc\" 5)", "\"\""},
      {"(substr \"h\303\251llo\" 2 2)", "\"\303\251l\""},
      {"(strcase \"Point #1\")", "\"POINT #1\""},
      {"(strcase \"Point #1\" t)", "\"point #1\""},
      {"(itoa -42)", "\"-42\""},
      {"(atoi \"42abc\")", "42"},
      {"(atoi \"x\")", "0"},
      {"(atof \"2.5\")", "2.5"},
      {"(rtos 3.14159 2 2)", "\"3.14\""},
      {"(rtos 2 2 3)", "\"2.000\""},
      {"(rtos 1234.5)", "\"1234.5000\""},
      {"(rtos 1234.5 1 2)", "\"1.23E+03\""},
      {"(chr 65)", "\"A\""},
      {"(ascii \"A\")", "65"},
      // output functions return their argument
      {"(princ \"x\")", "\"x\""},
      {"(princ)", ""},
  };
  for (const Case& c : cases) {
    // Catching inside the loop turns an unexpected Lisp error into a failure of that one case, and
    // the rest still run.
    try {
      EXPECT_EQ(Eval(c.text), c.expected) << c.text;
    } catch (const lisp::LispError& error) {
      ADD_FAILURE() << c.text << ": " << error.what();
    }
  }
}

// A wrong message and a missing error both show up here, since ErrorOf returns "no error" when
// nothing is thrown.
TEST_F(EvaluatorTest, ReportsErrors) {
  // Several cases sit just outside a limit: substr positions start at 1, so 0 is refused; 1e20
  // does not fit an integer; and a defun with two parameters is called with one and with three.
  // Division by zero is an error for reals too, instead of giving infinity. An unclosed list and
  // an unclosed string share one message, while a stray right paren has its own.
  const Case cases[] = {
      {"(/ 1 0)", "divide by zero"},
      {"(/ 1.0 0)", "divide by zero"},
      {"(rem 1 0)", "divide by zero"},
      {"(+ 1 \"a\")", "bad argument type: numberp: \"a\""},
      {"(strcat \"a\" 1)", "bad argument type: stringp: 1"},
      {"(car 5)", "bad argument type: listp: 5"},
      {"(substr \"abc\" 0)", "bad argument value: positive: 0"},
      {"(nosuch 1)", "no function definition: NOSUCH"},
      {"(1 2)", "bad function: 1"},
      {"(car)", "too few arguments"},
      {"(car '(1) '(2))", "too many arguments"},
      {"(defun two (a b) a) (two 1)", "too few arguments"},
      {"(defun two (a b) a) (two 1 2 3)", "too many arguments"},
      {"(setq a)", "too few arguments"},
      {"(setq 1 2)", "bad argument type: symbolp: 1"},
      {"(if)", "too few arguments"},
      {"(if 1 2 3 4)", "too many arguments"},
      {"(length '(1 . 2))", "bad list: (1 . 2)"},
      {"(sqrt -1)", "function undefined for argument: -1"},
      {"(fix 1e20)", "bad argument value: fixnum range: 1.0e+20"},
      {"(rtos 1 4)", "rtos: unit mode 4 is not supported (1 or 2)"},
      {"(load \"/nonexistent/file.lsp\")", "LOAD failed: \"/nonexistent/file.lsp\""},
      {"(defun deep (n) (deep (1+ n))) (deep 0)", "internal stack limit reached"},
      // the reader
      {"(+ 1 2", "malformed list on input"},
      {"\"open", "malformed list on input"},
      {")", "extra right paren on input"},
      {"'( . 1)", "invalid dotted pair"},
      {"'(1 . 2 3)", "invalid dotted pair"},
      {"'.", "misplaced dot on input"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.expected) << c.text;
}

// On a thread whose stack is too small for the deepest evaluation, deep
// recursion still ends with the error, not with a crash.
TEST_F(LispTest, DeepRecursionOnASmallStackIsAnError) {
  std::string error;
  // The thread only stores the message. The comparison waits until after the join, so the string
  // is never read while it is being written.
  std::function<void()> work = [&] { error = ErrorOf("(defun deep (n) (deep (1+ n))) (deep 0)"); };
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // One mebibyte; the default stack may be large enough to hide the problem.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1024 * 1024), 0);
  pthread_t thread;
  // pthread_create needs a plain function pointer, which a lambda without captures converts to.
  // The real work, which does capture, travels through the argument.
  auto body = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  // The thread receives the address of a local, so this function must not return before the join.
  // If creation fails, the assertion leaves early, but then no thread is running.
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(error, "internal stack limit reached");
}

// A prompt can ask for another line after incomplete input, but an extra paren cannot be mended by
// more text, so the two need different exception types.
TEST_F(EvaluatorTest, IncompleteInputIsToldApart) {
  EXPECT_THROW(lisp.EvalText("(setq a (list 1"), lisp::IncompleteInput);
  EXPECT_THROW(lisp.EvalText(";| open comment"), lisp::IncompleteInput);
  // The narrower type is caught first because a LispError handler also receives incomplete input,
  // as the unclosed cases in ReportsErrors show. FAIL returns from the test, so only some other
  // LispError lets it pass.
  try {
    lisp.EvalText("(a))");
    FAIL() << "no error";
  } catch (const lisp::IncompleteInput&) {
    FAIL() << "an extra paren is not incomplete input";
  } catch (const lisp::LispError&) {
  }
}

// The parameter x hides the global x while bad runs. The division throws out of the call, and the
// binding must still be undone, or x would remain 5.
TEST_F(EvaluatorTest, LocalsAreRestoredAfterAnError) {
  Eval("(setq x 1) (defun bad (x) (/ x 0))");
  EXPECT_EQ(ErrorOf("(bad 5)"), "divide by zero");
  EXPECT_EQ(Eval("x"), "1");
}

TEST_F(EvaluatorTest, AnInterruptCancelsTheNextStepOnce) {
  Eval("(setq n 0)");
  // The request is made before the evaluation starts, so it has to stay pending until the
  // evaluator looks for it. The loop below has no other way to end.
  lisp::RequestInterrupt();
  EXPECT_EQ(ErrorOf("(while t (setq n (1+ n)))"), "Function cancelled");
  // The interrupt was used up by the evaluation it stopped, so this one runs normally.
  EXPECT_EQ(Eval("(+ 1 2)"), "3");
  EXPECT_FALSE(lisp::TakeInterrupt());
}

TEST_F(EvaluatorTest, WritesAndReadsTextFiles) {
  // The process id keeps test processes that run at the same time from sharing a file.
  std::string path = ::testing::TempDir() + "lisp_file_" + std::to_string(::getpid()) + ".txt";
  // Printing the path as a Lisp string adds the quotes and any escapes, so it can be pasted into
  // source text.
  std::string quoted = lisp::ToPrin1(lisp::Value::String(path));
  // A file lives in a variable across evaluations, though the document cannot hold it.
  Eval("(setq f (open " + quoted + " \"w\"))");
  EXPECT_EQ(Eval("(type f)"), "FILE");
  Eval("(write-line \"PT_ID:1\" f) (write-line \"second\" f) (close f)");
  // Mode "a" keeps the two lines already written, which the read below confirms. The printed nil
  // is the value of close.
  EXPECT_EQ(Eval("(setq f (open " + quoted + " \"a\")) (write-line \"third\" f) (close f)"), "nil");
  // read-line gives nil at the end of the file, and that ends the loop. Each line is put in front
  // of the list, so the list is reversed at the end.
  EXPECT_EQ(Eval("(setq f (open " + quoted +
                 " \"r\") lines nil)"
                 "(while (setq line (read-line f)) (setq lines (cons line lines)))"
                 "(close f) (reverse lines)"),
            "(\"PT_ID:1\" \"second\" \"third\")");
  EXPECT_EQ(Eval("(findfile " + quoted + ")"), quoted);
  // Closing does not clear the variable: f still holds the file value, which now refuses to be
  // read.
  EXPECT_EQ(ErrorOf("(read-line f)"), "bad argument value: file is closed: #<file " + quoted + ">");
  // The setq has finished before write-line fails, so g holds an open file that must be closed
  // below.
  EXPECT_EQ(ErrorOf("(setq g (open " + quoted + " \"r\")) (write-line \"x\" g)"),
            "bad argument value: file is not open for writing: #<file " + quoted + ">");
  Eval("(close g)");
  std::remove(path.c_str());
  EXPECT_EQ(Eval("(findfile " + quoted + ")"), "nil");
  // A file that cannot be opened gives nil, which a program can test for; an unknown mode is an
  // error.
  EXPECT_EQ(Eval("(open \"/nonexistent/folder/x.txt\" \"w\")"), "nil");
  EXPECT_EQ(ErrorOf("(open " + quoted + " \"x\")"), "bad argument value: mode \"r\", \"w\" or \"a\": \"x\"");
}

TEST_F(EvaluatorTest, LoadsFilesAndNamesTheLineOfAnError) {
  std::string base = ::testing::TempDir() + "lisp_load_" + std::to_string(::getpid());
  std::FILE* file = std::fopen((base + ".lsp").c_str(), "w");
  std::fputs("(defun area (w h) (* w h))\n\n(setq loaded (area 3 4))\n(car loaded)\n", file);
  std::fclose(file);
  std::string quoted = lisp::ToPrin1(lisp::Value::String(base));
  // The path is given without its extension: load finds the .lsp file, and the message repeats the
  // name as it was passed.
  EXPECT_EQ(ErrorOf("(load " + quoted + ")"), "bad argument type: listp: 12 (in " + base + ", line 4)");
  // Forms before the failing one keep their effect.
  EXPECT_EQ(Eval("loaded"), "12");
  // With a second argument, a file that cannot be loaded gives that argument back instead of
  // raising an error.
  EXPECT_EQ(Eval("(load \"/nonexistent/file\" 'missing)"), "MISSING");
  std::remove((base + ".lsp").c_str());
}

TEST_F(EvaluatorTest, OutputFunctionsPrintOnTheCommandLine) {
  Eval("(princ \"a\\nb\") (prin1 \"q\") (print 5) (princ 'sym) (terpri) (prompt \"p\")");
  // princ writes the raw text and prin1 keeps the quotes. print puts a newline before its value
  // and a space after it, which is why 5 stands between the two.
  EXPECT_EQ(arx::Transcript(), "a\nb\"q\"\n5 SYM\np");
}

TEST_F(EvaluatorTest, DeeplyNestedDataIsReleasedAndPrinted) {
  // Each pass wraps the list once more, so the depth is in the car while the outer list has just
  // one element.
  Eval("(setq a nil) (repeat 20000 (setq a (list a)))");
  EXPECT_EQ(Eval("(length a)"), "1");
  // The printer cuts off deep nesting and writes (...) in its place.
  EXPECT_NE(Eval("a").find("(...)"), std::string::npos);
  // Setting a to nil drops the nested list, which the Cons destructor must release without
  // recursing 20000 levels. The new list has the same number of cells but is long through its cdr.
  Eval("(setq a nil) (repeat 20000 (setq a (cons 1 a)))");
  EXPECT_EQ(Eval("(length a)"), "20000");
}

}  // namespace
}  // namespace lisp_test
