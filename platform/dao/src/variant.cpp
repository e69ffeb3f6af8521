/*
 * Holds the value type of the database layer: its constructors, its conversions to text and
 * numbers, and the rules that fit a value to a field. ChangeType is the centre; it reads text
 * through ParseDate and ParseWholeNumber, checks ranges and writes the result only on success.
 * CoerceForField uses it on the way into a field and throws when it fails, while CoerceRead uses
 * it on the way out and falls back to the stored value. Dates are day counts from 1899-12-30,
 * converted through the two calendar helpers.
 */
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "connection.h"

namespace {

// Days from 1970-01-01 for a civil date, and back.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its end; January 1970 thus belongs
  // to year 1969.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Adding -3 to an unsigned month wraps round to m - 3, so March is 0 and February 11. For
  // 1970-01-01 this gives day 306 of its year, and the final sum is 719468 - 719468 = 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, long& y, unsigned& m, unsigned& d) {
  z += 719468;
  // Integer division cuts toward zero, so a negative day is shifted first to land in the era
  // before it.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March here. Day -25569 arrives with doy 304, which gives mp 9, day 30 and
  // month 12: 1899-12-30.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

constexpr long kOleEpochFromUnixDays = -25569;  // 1899-12-30

// The shortest text that reads back as the same double, in plain decimals for
// the magnitudes people type (a stored 20 shows as "20", not "2e+01", and an
// equation that reads it back gets 20); exponent form only far outside them.
std::string ShortestDouble(double value) {
  constexpr double SMALLEST_PLAIN = 1e-6;
  constexpr double LARGEST_PLAIN = 1e16;
  char buf[400];
  double magnitude = std::fabs(value);
  bool plain = value == 0.0 || (magnitude >= SMALLEST_PLAIN && magnitude < LARGEST_PLAIN);
  // Adding 0.0 turns a negative zero into a plain one, so the text is "0" and not "-0".
  std::to_chars_result written = plain ? std::to_chars(buf, buf + sizeof buf, value + 0.0, std::chars_format::fixed)
                                       : std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, written.ptr);
}

std::string DateText(DATE date) {
  double days = std::floor(date);
  long seconds = std::lround((date - days) * 86400.0);
  // Rounding can reach a full day: 25569.999999 gives 86400 seconds, which must become midnight of
  // the next day, "1/2/1970", and not 24:00:00.
  if (seconds >= 86400) {
    days += 1;
    seconds -= 86400;
  }
  long y;
  unsigned m, d;
  CivilFromDays(static_cast<long>(days) + kOleEpochFromUnixDays, y, m, d);
  char buf[64];
  if (seconds == 0) {
    std::snprintf(buf, sizeof buf, "%u/%u/%ld", m, d, y);
  } else {
    std::snprintf(buf, sizeof buf, "%u/%u/%ld %ld:%02ld:%02ld", m, d, y, seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  }
  return buf;
}

// M/D/Y or Y-M-D or Y/M/D, with an optional H:M[:S] time.
bool ParseDate(const std::string& text, DATE& date) {
  long a = 0, b = 0, c = 0, h = 0, mi = 0, s = 0;
  char sep1 = 0, sep2 = 0;
  int consumed = 0;
  // %n does not count as a field, so five means that all three numbers and both separators were
  // read; consumed then marks where a time may begin.
  if (std::sscanf(text.c_str(), " %ld%c%ld%c%ld%n", &a, &sep1, &b, &sep2, &c, &consumed) < 5) return false;
  if (sep1 != sep2 || (sep1 != '/' && sep1 != '-' && sep1 != '.')) return false;
  long y, m, d;
  // A first number above 31 cannot be a month or a day, so the year comes first.
  if (a > 31) {
    y = a, m = b, d = c;
  } else {
    m = a, d = b, y = c;
    // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
    if (y < 100) y += y < 30 ? 2000 : 1900;
  }
  std::string rest = text.substr(static_cast<size_t>(consumed));
  size_t first = rest.find_first_not_of(" T");
  if (first != std::string::npos) {
    int n = 0;
    // n is set after the minutes and again after the seconds. "10:20:" stops with n at 5, and the
    // colon left over refuses the text.
    int fields = std::sscanf(rest.c_str() + first, "%ld:%ld%n:%ld%n", &h, &mi, &n, &s, &n);
    if (fields < 2 || rest.find_first_not_of(' ', first + static_cast<size_t>(n)) != std::string::npos) return false;
  }
  if (m < 1 || m > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  long days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
  long y2;
  unsigned m2, d2;
  // A day past the end of its month spills over: 31 April comes back as 1 May, and the comparison
  // below fails.
  CivilFromDays(days, y2, m2, d2);
  if (static_cast<long>(m2) != m || static_cast<long>(d2) != d) return false;  // 31 April and the like
  date = static_cast<double>(days - kOleEpochFromUnixDays) + (h * 3600 + mi * 60 + s) / 86400.0;
  return true;
}

// A text that holds one number and nothing else but blanks.
bool ParseWholeNumber(const std::string& text, double& value) {
  // strtod also takes fractions and exponents, so "2.5" and "1e3" pass, while "12 kg" fails on
  // what follows the number.
  const char* start = text.c_str();
  char* end = nullptr;
  // strtod sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  value = std::strtod(start, &end);
  if (end == start) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0' && errno != ERANGE;
}

}  // namespace

// A null pointer makes a Null value, while "" makes a text of length zero; the field rules treat
// the two differently.
COleVariant::COleVariant(const char* text, VARTYPE) : dblVal(0) {
  if (text) {
    vt = VT_BSTR;
    text_ = text;
  } else {
    vt = VT_NULL;
  }
}

COleVariant::COleVariant(short value, VARTYPE type) : vt(type == VT_BOOL ? VT_BOOL : VT_I2), dblVal(0) {
  // Any nonzero value is stored as VARIANT_TRUE, so two true values compare equal.
  if (vt == VT_BOOL) {
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    iVal = value;
  }
}

COleVariant::COleVariant(long value, VARTYPE type) : vt(type == VT_BOOL ? VT_BOOL : VT_I4), dblVal(0) {
  if (vt == VT_BOOL) {
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    lVal = value;
  }
}

COleVariant::COleVariant(double value, VARTYPE type) : vt(type == VT_DATE ? VT_DATE : VT_R8) { dblVal = value; }

COleVariant COleVariant::Null() {
  COleVariant v;
  v.vt = VT_NULL;
  return v;
}

COleVariant COleVariant::Bool(bool value) { return COleVariant(static_cast<short>(value ? -1 : 0), VT_BOOL); }

// Booleans and dates count as numbers here; a text does not, even when it holds digits.
bool COleVariant::IsNumber() const {
  return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_UI1 || vt == VT_CY || vt == VT_BOOL ||
         vt == VT_DATE;
}

std::string COleVariant::ToText() const {
  switch (vt) {
    case VT_BSTR: return text_;
    case VT_I2: return std::to_string(iVal);
    case VT_I4: return std::to_string(lVal);
    case VT_UI1: return std::to_string(bVal);
    case VT_R4: {
      char buf[32];
      // Seven digits hide the noise of single precision: 0.1f shows as "0.1".
      std::snprintf(buf, sizeof buf, "%.7g", fltVal);
      return buf;
    }
    case VT_R8: return ShortestDouble(dblVal);
    case VT_BOOL: return boolVal ? "True" : "False";
    case VT_DATE: return DateText(date);
    case VT_CY: {
      // Currency is an integer in units of 1/10000: 12500 shows as "1.25".
      std::string text = ShortestDouble(static_cast<double>(cyVal.int64) / 10000.0);
      return text;
    }
    default: return std::string();
  }
}

CString COleVariant::ToString() const { return CString(ToText()); }

double COleVariant::ToDouble() const {
  switch (vt) {
    // Text that does not begin with a number gives 0 without an error; ChangeType uses
    // ParseWholeNumber to tell the difference.
    case VT_BSTR: return std::atof(text_.c_str());
    case VT_I2: return iVal;
    case VT_I4: return static_cast<double>(lVal);
    case VT_UI1: return bVal;
    case VT_R4: return fltVal;
    case VT_R8:
    case VT_DATE: return dblVal;
    case VT_BOOL: return boolVal ? -1.0 : 0.0;
    case VT_CY: return static_cast<double>(cyVal.int64) / 10000.0;
    default: return 0.0;
  }
}

long COleVariant::ToLong() const {
  if (vt == VT_I4) return lVal;
  if (vt == VT_I2) return iVal;
  // Text is cut, not rounded: "2.7" gives 2, while a double 2.7 gives 3 below.
  if (vt == VT_BSTR) return std::atol(text_.c_str());
  return std::lrint(ToDouble());  // the default rounding mode rounds half to even
}

// First brings the source to a number where the target needs one, then checks the range of the
// target. On failure the value stays as it was, which lets CoerceForField quote it in its message.
bool COleVariant::ChangeType(VARTYPE type) {
  if (type == vt) return true;
  COleVariant result;
  double number = 0;
  bool isText = vt == VT_BSTR;
  if (type != VT_BSTR && type != VT_NULL && type != VT_EMPTY) {
    if (isText) {
      if (type == VT_DATE) {
        // A date is tried first, then a plain day count such as "25569".
        if (!ParseDate(text_, number) && !ParseWholeNumber(text_, number)) return false;
      } else if (type == VT_BOOL &&
                 (dao::detail::EqualNoCase(text_, "True") || dao::detail::EqualNoCase(text_, "Yes"))) {
        number = -1;
      } else if (type == VT_BOOL &&
                 (dao::detail::EqualNoCase(text_, "False") || dao::detail::EqualNoCase(text_, "No"))) {
        number = 0;
      } else if (!ParseWholeNumber(text_, number)) {
        return false;
      }
    } else if (vt == VT_NULL || vt == VT_EMPTY) {
      // Null and Empty have no number to convert, though as a target text they become "".
      return false;
    } else {
      number = ToDouble();
    }
  }
  switch (type) {
    case VT_EMPTY: result = COleVariant(); break;
    case VT_NULL: result = Null(); break;
    case VT_BSTR: result = COleVariant(ToText().c_str()); break;
    case VT_I2:
      // The check rounds as lrint does, so it judges the value that would be stored: 32767.4 fits,
      // 32767.6 does not.
      if (std::nearbyint(number) < -32768 || std::nearbyint(number) > 32767) return false;
      result = COleVariant(static_cast<short>(std::lrint(number)));
      break;
    case VT_I4:
      if (std::nearbyint(number) < -2147483648.0 || std::nearbyint(number) > 2147483647.0) return false;
      result = COleVariant(static_cast<long>(std::lrint(number)));
      break;
    case VT_UI1:
      if (std::nearbyint(number) < 0 || std::nearbyint(number) > 255) return false;
      result = COleVariant(static_cast<unsigned char>(std::lrint(number)));
      break;
    case VT_R4:
      if (std::fabs(number) > std::numeric_limits<float>::max()) return false;
      result = COleVariant(static_cast<float>(number));
      break;
    case VT_R8: result = COleVariant(number); break;
    case VT_DATE: result = COleVariant(number, VT_DATE); break;
    case VT_BOOL: result = Bool(number != 0); break;
    case VT_CY: result = COleVariant(CURRENCY{static_cast<int64_t>(std::llround(number * 10000.0))}); break;
    default: return false;
  }
  *this = result;
  return true;
}

// Types must match before values are compared, so a short 5 differs from a long 5. Two Nulls are
// equal, unlike in SQL.
bool operator==(const COleVariant& a, const COleVariant& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_BSTR: return a.text_ == b.text_;
    case VT_I2: return a.iVal == b.iVal;
    case VT_I4: return a.lVal == b.lVal;
    case VT_UI1: return a.bVal == b.bVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_BOOL: return a.boolVal == b.boolVal;
    case VT_CY: return a.cyVal.int64 == b.cyVal.int64;
    default: return a.dblVal == b.dblVal;
  }
}

namespace dao::detail {

namespace {
VARTYPE VariantTypeOf(short fieldType) {
  switch (fieldType) {
    case dbBoolean: return VT_BOOL;
    case dbByte: return VT_UI1;
    case dbInteger: return VT_I2;
    case dbLong: return VT_I4;
    case dbCurrency: return VT_CY;
    case dbSingle: return VT_R4;
    case dbDouble: return VT_R8;
    case dbDate: return VT_DATE;
    case dbText:
    case dbMemo:
    case dbGUID: return VT_BSTR;
    // VT_EMPTY tells both callers to leave the value unconverted.
    default: return VT_EMPTY;
  }
}
}  // namespace

void CoerceForField(COleVariant& value, short type, const std::string& fieldName) {
  if (value.IsNullOrEmpty()) {
    value.SetNull();
    return;
  }
  VARTYPE wanted = VariantTypeOf(type);
  if (wanted == VT_EMPTY || value.vt == wanted || value.ChangeType(wanted)) return;
  double number = 0;
  // A number, or a text that holds one, failed on its range: 40000 for a dbInteger field is an
  // overflow, while "tall" for a dbDouble field is a conversion error.
  if (value.IsNumber() || (value.IsText() && ParseWholeNumber(value.Text(), number)))
    Throw(kErrorOverflow, "The value " + value.ToText() + " is out of the range of the field '" + fieldName + "'.");
  Throw(kErrorConversion,
        "The value '" + value.ToText() + "' cannot be converted to the type of the field '" + fieldName + "'.");
}

COleVariant CoerceRead(const COleVariant& value, short type) {
  if (value.IsNullOrEmpty()) return COleVariant::Null();
  VARTYPE wanted = VariantTypeOf(type);
  if (wanted == VT_EMPTY || value.vt == wanted) return value;
  COleVariant converted = value;
  // Reading does not throw: what cannot be converted is returned as stored.
  return converted.ChangeType(wanted) ? converted : value;
}

}  // namespace dao::detail
