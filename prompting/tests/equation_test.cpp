// Expressions of field defaults over the point values and the grid's fields.
#include <gtest/gtest.h>

#include "prompting/equation.h"

namespace {

// Longitude is the one negative value, so it shows whether a substituted value keeps its own sign:
// $LAT-$LON is 33 + 117.5 = 150.5.
PointValues Point() {
  PointValues point;
  point.northing = 5000.25;
  point.easting = 2000;
  point.elevation = 100;
  point.latitude = 33;
  point.longitude = -117.5;
  return point;
}

// DEPTH is empty and must count as zero in a product. A and AB overlap: if A were replaced first,
// AB would turn into 5B and the sum with A would no longer be 12.
std::vector<NamedValue> Fields() { return {{"WIDTH", "2.5"}, {"LENGTH", "4"}, {"DEPTH", ""}, {"A", "5"}, {"AB", "7"}}; }

}  // namespace

// Results carry at most nine decimals, and so do the steps between: 1/3 goes on as 0.333333333,
// and times 3 that is 0.999999999. A division by zero, an unknown name and an empty operand give 0
// instead of an error.
TEST(EquationTest, WorkedExamples) {
  struct Case {
    const char* expression;
    const char* result;
  } cases[] = {
      {"$EQN=$ELV+1.5", "101.5"},
      {"$EQN=$NOR", "5000.25"},
      {"$EQN=WIDTH*LENGTH", "10"},
      {"$EQN=WIDTH*LENGTH*DEPTH", "0"},
      {"$EQN=1/3*3", "0.999999999"},
      {"$EQN=8-2+3", "9"},
      {"$EQN=1-2+3-4", "-2"},
      {"$EQN=2*3/4", "1.5"},
      {"$EQN=8/4/2", "1"},
      {"$EQN=-5", "-5"},
      {"$EQN=10/0", "0"},
      {"$EQN=0/7", "0"},
      {"$EQN=*2", "2"},
      {"$EQN=5-", "5"},
      // A "-" after an operator is a sign.
      {"$EQN=2--3", "5"},
      {"$EQN=2*-3", "-6"},
      {"$EQN=$LON*2", "-235"},
      {"$EQN=$LAT-$LON", "150.5"},
      {"$EQN=$LAT+$LON", "-84.5"},
      {"$EQN=$LAT*$LON", "-3877.5"},
      {"$EQN=2/$LON", "-0.017021277"},
      // Names are whole words, the longest first, replaced wherever they occur.
      {"$EQN=AB+A", "12"},
      {"$EQN=A+AB", "12"},
      {"$EQN=WIDTH+WIDTH", "5"},
      {"$EQN=WIDTHS+1", "1"},
      {"$EQN=HEIGHT", "0"},
      {"$EQN=12.5KG", "12.5"},
      {"$EQN=INF+NAN", "0"},
      {"$EQN=2 *3", "6"},
      {"$EQN=", "0"},
      {"", "0"},
      {"$eqn=$nor/2", "2500.125"},
      {"$EQN=0*-1", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvaluateExpression(c.expression, Point(), Fields()), c.result) << c.expression;
  }
}

TEST(EquationTest, AFieldValueIsInsertedAsTypedAndNeverSearchedAgain) {
  std::vector<NamedValue> fields = {{"B", "A"}, {"A", "3"}, {"N", "-2"}};
  // B becomes the text A, which then reads as an unknown name worth 0, so the sum is 1. A second
  // search would find the field A and give 4.
  EXPECT_EQ(EvaluateExpression("$EQN=B+1", Point(), fields), "1");
  EXPECT_EQ(EvaluateExpression("$EQN=10*N", Point(), fields), "-20");
  EXPECT_EQ(EvaluateExpression("$EQN=lower", Point(), {{"lower", "4"}}), "4");
}

TEST(EquationTest, LongOperandsHaveNoLimit) {
  std::string operand = std::string(3000, '0') + "5";
  EXPECT_EQ(EvaluateExpression(("$EQN=2*" + operand).c_str(), Point(), {}), "10");
  // X is no field and counts as 0, so the result depends on the 3000 nines alone.
  EXPECT_EQ(EvaluateExpression(("$EQN=X+" + std::string(3000, '9')).c_str(), Point(), {}), "0")
      << "a number beyond the range of a double reads as 0";
}

// Negative zero loses its sign, and 0.0000000004 vanishes because it rounds to zero at nine
// decimals.
TEST(EquationTest, TrimmedNumbers) {
  EXPECT_EQ(FormatTrimmedNumber(1234.5), "1234.5");
  EXPECT_EQ(FormatTrimmedNumber(100.0), "100");
  EXPECT_EQ(FormatTrimmedNumber(-0.0), "0");
  EXPECT_EQ(FormatTrimmedNumber(0.0000000004), "0");
}

// The sign inside 1e-3 must not split the operand: 0.001 * 1000 is 1. In KE-1 the minus does
// subtract, and the unknown KE leaves 0 - 1.
TEST(EquationTest, NumbersWithExponentsAreOperands) {
  struct Case {
    const char* expression;
    std::vector<NamedValue> fields;
    const char* result;
  } cases[] = {
      {"$EQN=WIDTH*LENGTH", {{"WIDTH", "1e-3"}, {"LENGTH", "1000"}}, "1"},
      {"$EQN=$ELV+HEIGHT", {{"HEIGHT", "2E+01"}}, "120"},
      {"$EQN=1.5E3-500", {}, "1000"},
      {"$EQN=-2e-1*10", {}, "-2"},
      {"$EQN=3E9+1", {}, "3000000001"},
      // A letter E that follows no number is no exponent mark.
      {"$EQN=E-1", {{"E", "4"}}, "3"},
      {"$EQN=KE-1", {}, "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateExpression(c.expression, Point(), c.fields), c.result) << c.expression;
}

TEST(EquationTest, ParenthesesMakeAnExpressionUnreadable) {
  EXPECT_FALSE(IsReadableExpression("$EQN=(2+3)*4"));
  EXPECT_FALSE(IsReadableExpression("$EQN=2*(WIDTH"));
  EXPECT_TRUE(IsReadableExpression("$EQN=2+3*4"));
}
