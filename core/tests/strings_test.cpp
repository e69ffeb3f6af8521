/*
 * Checks the natural ordering of identifiers and the in-place and per-character text helpers,
 * mostly from tables of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/strings.h"

// Runs of digits compare as numbers, so A9 comes before A10, and letter case is ignored. Equal
// numbers are decided by leading zeros: A01 precedes A1. The 23-digit case would overflow a 64-bit
// integer.
TEST(CompareNatural, OrdersPointIdentifiers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"A9", "A10", -1}, {"10", "9", 1},
      {"a1", "A1", 0},   {"A01", "A1", -1},
      {"12B", "12A", 1}, {"", "", 0},
      {"", "1", -1},     {"1", "", 1},
      {"PT", "PT1", -1}, {"PT1", "PT", 1},
      {"b", "A", 1},     {"100", "100", 0},
      {"2a", "10a", -1}, {"x99999999999999999999999", "x1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareNatural(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(TrimBlanks, TrimsBlanksAndLineEndsButNotTabs) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"   ", ""}, {"  ab c \r\n", "ab c"}, {"\tab\t", "\tab\t"}, {"x\n \r", "x"}, {"", ""},
  };
  for (const auto& c : cases) {
    std::string buffer = c.text;
    TrimBlanks(buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.expected) << '"' << c.text << '"';
  }
  TrimBlanks(nullptr);
}

TEST(MakeUpperInPlace, OnlyAsciiLetters) {
  // The bytes of "é" lie outside ASCII and must stay as they are.
  char text[] = "ab-z_1é";
  MakeUpperInPlace(text);
  EXPECT_STREQ(text, "AB-Z_1é");
  EXPECT_TRUE(IsAlphaChar('q'));
  EXPECT_FALSE(IsAlphaChar('3'));
}

// The range runs from the blank to "~"; \x1f and \x7f lie just outside it.
TEST(IsPrintableLine, OnlyPrintableAscii) {
  struct Case {
    const char* line;
    BOOL printable;
  } cases[] = {{"", TRUE},
               {"PT_ID: 12 GIS_FILE: TREE.gis", TRUE},
               {" ~", TRUE},
               {"a\tb", FALSE},
               {"caf\xc3\xa9", FALSE},
               {"x\x7f", FALSE},
               {"\x1f", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(IsPrintableLine(c.line), c.printable) << c.line;
}
