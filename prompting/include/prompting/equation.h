// Expressions in the defaults of a feature's fields: "$EQN=" and a formula
// over the point codes ($NOR, $EAS, $ELV, $LAT, $LON, $REL, $HGT, $HRM,
// $VRM) and the names of the feature's fields, with "+", "-", "*" and "/"
// (no parentheses). Every text gives a number text; the prompting dialog
// reports an expression with parentheses instead of evaluating it.
#pragma once

#include <vector>

#include "mfc/cstring.h"

// The point values of operation 1, in the order of their codes.
struct PointValues {
  double northing = 0.0;
  double easting = 0.0;
  double elevation = 0.0;
  double latitude = 0.0;
  double longitude = 0.0;
  double rawElevation = 0.0;
  double rodHeight = 0.0;
  double horizontalRms = 0.0;
  double verticalRms = 0.0;
};

// A field of the feature as the grid shows it: its name and its value text.
struct NamedValue {
  CString name;
  CString value;
};

// `value` formatted "%.9lf" without trailing zeros after the point and
// without a trailing point: 1234.5, 100, -0.25.
CString FormatTrimmedNumber(double value);

// FALSE when the expression holds parentheses, which equations do not have:
// evaluated, (2+3)*4 would silently give 12.
bool IsReadableExpression(const CString& expression);

// The expression's value as a trimmed number text. The first five characters
// (the "$EQN=" prefix) are dropped whatever they are. Each point code and each
// field name stands for its value wherever it occurs as a whole word, the
// longest names first, so a name never matches inside a longer one; an empty
// field value counts as 0. A "-" at the start or right after an operator is a
// sign; numbers may carry an exponent (1E-3). Multiplication and division go before addition and subtraction, each
// from the left, every partial result rounded to nine decimals; a division
// with a zero operand gives 0; a missing operand is the neutral one; text
// that is no number reads as its leading number, or 0.
CString EvaluateExpression(const CString& expression, const PointValues& point, const std::vector<NamedValue>& fields);
