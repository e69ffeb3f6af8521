/*
 * Checks how ParseNumber sorts a text: 2 for an integer that fits 32 bits, 1 for another real
 * number, 0 for text that is not wholly a number and -1 for empty or null text. It also checks the
 * value stored beside the result, and that a decimal comma in the process locale changes neither.
 */
#include "shapefile/name_number_checks.h"

#include <cmath>

#include "test_support.h"

namespace {

TEST(ParseNumber, ClassifiesTextsAndGivesTheirValues) {
  struct Case {
    const char* text;
    int result;
    double value;
  };
  // A result of 0 can still store a value: "1,5" gives the 1 before the comma and "12 " gives 12,
  // so callers must look at the result first.
  const Case cases[] = {
      {"42", 2, 42.0},
      {"+7", 2, 7.0},
      {"-7", 2, -7.0},
      {"  12", 2, 12.0},
      {"12 ", 0, 12.0},
      {"3.5", 1, 3.5},
      {"5.", 1, 5.0},
      {".5", 1, 0.5},
      {"1e3", 1, 1000.0},
      {"1,5", 0, 1.0},
      {"abc", 0, 0.0},
      {"-", 0, 0.0},
      {"2147483647", 2, 2147483647.0},
      {"-2147483648", 2, -2147483648.0},
      // Beyond 32 bits an integer text is a real number with its exact value.
      {"4294967296", 1, 4294967296.0},
      {"-2147483649", 1, -2147483649.0},
      // The integer reading's range error does not spoil the real reading.
      {"99999999999.5", 1, 99999999999.5},
      {"1e999", 0, HUGE_VAL},
      {"0x1A", 0, 26.0},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a call that leaves the value alone fails even for "abc", which must
    // store 0.
    double value = -99.0;
    EXPECT_EQ(ParseNumber(c.text, &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // The result alone is checked here, as a NaN compares unequal even to itself.
  for (const char* notNumbers : {"inf", "nan", "-infinity"}) {
    double value = 0;
    EXPECT_EQ(ParseNumber(notNumbers, &value), 0) << notNumbers;
  }
}

TEST(ParseNumber, EmptyOrAbsentTextLeavesTheValue) {
  double value = 8.5;
  EXPECT_EQ(ParseNumber("", &value), -1);
  EXPECT_EQ(ParseNumber(nullptr, &value), -1);
  EXPECT_EQ(value, 8.5);
}

class ParseNumberInLocale : public ScratchFolder {};

TEST_F(ParseNumberInLocale, IgnoresTheDecimalCommaOfTheProcess) {
  CommaDecimalLocale comma(folder_.string());
  // The locale may be unavailable on the machine, and without it the test would prove nothing.
  if (!comma.Active()) GTEST_SKIP() << "no German locale can be made here";
  double value = 0;
  EXPECT_EQ(ParseNumber("3.25", &value), 1);
  EXPECT_EQ(value, 3.25);
  // A parse that followed the locale would accept this text as 3.25.
  EXPECT_EQ(ParseNumber("3,25", &value), 0);
}

}  // namespace
