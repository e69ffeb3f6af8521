// COleVariant: one value of a database field or parameter, null-aware.
#pragma once

#include <cstdint>
#include <string>

#include "mfc/cstring.h"
#include "mfc/oletypes.h"

// A currency amount in units of 1/10000.
struct CURRENCY {
  int64_t int64;
};

// A date is a day count from 30 December 1899, the time as its fraction.
using DATE = double;

class COleVariant {
 public:
  VARTYPE vt = VT_EMPTY;
  union {
    unsigned char bVal;
    short iVal;
    long lVal;
    float fltVal;
    double dblVal;
    short boolVal;
    DATE date;
    CURRENCY cyVal;
  };

  COleVariant() : dblVal(0) {}
  COleVariant(const char* text, VARTYPE type = VT_BSTR);                      // NOLINT: a null text is VT_NULL
  COleVariant(const CString& text) : COleVariant(text.GetString()) {}         // NOLINT
  COleVariant(const std::string& text) : COleVariant(text.c_str()) {}         // NOLINT
  COleVariant(unsigned char value) : vt(VT_UI1), dblVal(0) { bVal = value; }  // NOLINT
  COleVariant(short value, VARTYPE type = VT_I2);                             // NOLINT: VT_I2 or VT_BOOL
  COleVariant(int value) : vt(VT_I4), dblVal(0) { lVal = value; }             // NOLINT
  COleVariant(long value, VARTYPE type = VT_I4);                              // NOLINT: VT_I4 or VT_BOOL
  COleVariant(float value) : vt(VT_R4), dblVal(0) { fltVal = value; }         // NOLINT
  COleVariant(double value, VARTYPE type = VT_R8);                            // NOLINT: VT_R8 or VT_DATE
  COleVariant(CURRENCY value) : vt(VT_CY), dblVal(0) { cyVal = value; }       // NOLINT

  static COleVariant Null();
  static COleVariant Bool(bool value);
  static COleVariant Date(DATE value) { return COleVariant(value, VT_DATE); }

  bool IsNull() const { return vt == VT_NULL; }
  bool IsEmpty() const { return vt == VT_EMPTY; }
  bool IsNullOrEmpty() const { return vt == VT_NULL || vt == VT_EMPTY; }
  bool IsText() const { return vt == VT_BSTR; }
  bool IsNumber() const;

  // The text of a VT_BSTR value (empty for any other type).
  const std::string& Text() const { return text_; }
  // The value as text: null and empty give "", numbers their shortest exact
  // decimal form, Booleans "True"/"False", dates M/D/YYYY with H:MM:SS when
  // the time is not midnight, currency with up to four decimals.
  CString ToString() const;
  std::string ToText() const;
  // The value as a number: texts as the C library reads their leading
  // number, Booleans -1/0, null 0.
  double ToDouble() const;
  long ToLong() const;  // rounded like the conversion of a variant: half to even

  // Converts in place; a text that does not hold a whole number of the
  // wanted kind gives false and leaves the value unchanged.
  bool ChangeType(VARTYPE type);

  void Clear() { *this = COleVariant(); }
  void SetNull() { *this = Null(); }

  friend bool operator==(const COleVariant& a, const COleVariant& b);
  friend bool operator!=(const COleVariant& a, const COleVariant& b) { return !(a == b); }

 private:
  std::string text_;
};
