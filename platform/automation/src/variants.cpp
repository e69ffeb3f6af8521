// Variants and one-dimensional arrays of BSTR texts.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "automation/automation.h"
#include "base/text.h"

namespace {

// VT_ARRAY is a flag combined with the element type, so a text array carries VT_ARRAY | VT_BSTR
// and equals no plain type. VariantClear and VariantCopy test it before they compare vt.
bool IsArray(const VARIANT& value) { return (value.vt & VT_ARRAY) != 0; }

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A decimal number: sign, digits with an optional point, optional exponent.
bool IsDecimalNumber(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  }
  // Digits before and after the point count together, so "5." and ".5" pass while "." and "+" do
  // not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

HRESULT ParseNumber(BSTR text, double& number) {
  std::string trimmed = Trimmed(Utf8FromBstr(text));
  // strtod alone would also accept "inf", hexadecimal and the leading 12 of "12abc". The syntax
  // check refuses these, and a blank text too, since it has no digit.
  if (!IsDecimalNumber(trimmed)) return DISP_E_TYPEMISMATCH;
  errno = 0;
  number = std::strtod(trimmed.c_str(), nullptr);
  // ERANGE is also reported for values too small for a double; those keep the tiny or zero result,
  // and only an infinite one is an overflow.
  return errno == ERANGE && std::isinf(number) ? DISP_E_OVERFLOW : S_OK;
}

// The value of a number, boolean, empty or text variant as a double.
HRESULT NumberOf(const VARIANT& value, double& number) {
  switch (value.vt) {
    case VT_EMPTY: number = 0; return S_OK;
    case VT_I2: number = value.iVal; return S_OK;
    case VT_I4: number = value.lVal; return S_OK;
    case VT_R8: number = value.dblVal; return S_OK;
    // Any nonzero boolVal becomes -1, the numeric value of VARIANT_TRUE.
    case VT_BOOL: number = value.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: return ParseNumber(value.bstrVal, number);
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Rounds half to even (the default rounding mode), as integer conversions of automation do.
template <typename Integer>
HRESULT IntegerOf(const VARIANT& value, Integer& integer) {
  double number = 0;
  HRESULT hr = NumberOf(value, number);
  if (FAILED(hr)) return hr;
  double rounded = std::nearbyint(number);
  // The range is tested on the rounded value and before the cast, which is undefined for a value
  // that does not fit. For VT_I2, 32767.4 rounds to 32767 and fits, while 32767.5 rounds to 32768
  // and overflows. NaN fails both comparisons, so the negated test refuses it as well.
  if (!(rounded >= std::numeric_limits<Integer>::min() && rounded <= std::numeric_limits<Integer>::max()))
    return DISP_E_OVERFLOW;
  integer = static_cast<Integer>(rounded);
  return S_OK;
}

// The words True and False are tried first, in any letter case and with blanks around them; other
// text must be a number. "0" gives false, "0.5" gives true and "yes" is a type mismatch that
// leaves `flag` unset.
HRESULT BoolOf(const VARIANT& value, VARIANT_BOOL& flag) {
  if (value.vt == VT_BSTR) {
    std::string text = Trimmed(Utf8FromBstr(value.bstrVal));
    if (base::EqualsIgnoringCase(text, "True") || base::EqualsIgnoringCase(text, "False")) {
      flag = base::EqualsIgnoringCase(text, "True") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  double number = 0;
  HRESULT hr = NumberOf(value, number);
  if (SUCCEEDED(hr)) flag = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}

std::string RealText(double number) {
  char buffer[64];
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3. The G form
  // drops trailing zeros and turns to an exponent for large values, as in 1E+20.
  std::snprintf(buffer, sizeof buffer, "%.15G", number);
  return buffer;
}

// `flags` matters only for booleans. Text has no case here because Convert copies a source that
// already has the wanted type.
HRESULT TextOf(const VARIANT& value, USHORT flags, std::string& text) {
  switch (value.vt) {
    case VT_EMPTY: text.clear(); return S_OK;
    case VT_I2: text = std::to_string(value.iVal); return S_OK;
    case VT_I4: text = std::to_string(value.lVal); return S_OK;
    case VT_R8: text = RealText(value.dblVal); return S_OK;
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL) text = value.boolVal ? "True" : "False";
      else text = value.boolVal ? "-1" : "0";
      return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT Convert(const VARIANT& source, USHORT flags, VARTYPE type, VARIANT& out) {
  // `out` must be a valid empty variant before anything else, because VariantCopy clears its
  // destination and VariantChangeType clears `out` after a failure.
  VariantInit(&out);
  // This comes before the array test, so an array asked for under its own combined type is copied,
  // not refused.
  if (source.vt == type) return VariantCopy(&out, &source);
  if (IsArray(source) || source.vt == VT_NULL || source.vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  HRESULT hr = DISP_E_TYPEMISMATCH;
  switch (type) {
    case VT_I2: hr = IntegerOf(source, out.iVal); break;
    case VT_I4: hr = IntegerOf(source, out.lVal); break;
    case VT_R8: hr = NumberOf(source, out.dblVal); break;
    case VT_BOOL: hr = BoolOf(source, out.boolVal); break;
    case VT_BSTR: {
      std::string text;
      hr = TextOf(source, flags, text);
      if (SUCCEEDED(hr)) {
        out.bstrVal = BstrFromUtf8(text);
        if (!out.bstrVal) hr = E_OUTOFMEMORY;
      }
      break;
    }
    default: break;
  }
  // The type is set last. Until then `out` counts as empty, so clearing it after a failed
  // conversion frees nothing.
  if (SUCCEEDED(hr)) out.vt = type;
  return hr;
}

HRESULT ElementIndex(SAFEARRAY* array, LONG* indices, ULONG& index) {
  if (!array || !indices) return E_INVALIDARG;
  // The subtraction is done in 64 bits so that extreme bounds cannot overflow. With lower bound 5
  // and 3 elements, index 7 gives offset 2, and indices 4 and 8 are refused.
  long long offset = static_cast<long long>(indices[0]) - array->rgsabound[0].lLbound;
  if (offset < 0 || offset >= static_cast<long long>(array->rgsabound[0].cElements)) return DISP_E_BADINDEX;
  index = static_cast<ULONG>(offset);
  return S_OK;
}

BSTR* ElementsOf(SAFEARRAY* array) { return static_cast<BSTR*>(array->pvData); }

// Copying by length keeps null characters inside the text. A null text stays null, so callers
// detect a failed allocation by a null copy of a text that was not null.
BSTR CopyOf(BSTR text) { return text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr; }

}  // namespace

void VariantInit(VARIANT* value) {
  // Nothing is released here, so a variant that owns a text, array or object must go through
  // VariantClear instead.
  std::memset(value, 0, sizeof *value);
  value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (IsArray(*value)) SafeArrayDestroy(value->parray);
  else if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  else if (value->vt == VT_DISPATCH && value->pdispVal) value->pdispVal->Release();
  // Resetting the variant drops the freed pointer, so a second clear does nothing.
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (!destination || !source) return E_INVALIDARG;
  if (destination == source) return S_OK;
  // The new value is completed before the destination is cleared, so a failed allocation leaves
  // the destination as it was. For an object, AddRef also precedes the destination's Release,
  // which keeps it alive when both variants hold it.
  VARIANT copy = *source;
  if (IsArray(*source)) {
    copy.parray = nullptr;
    if (source->parray) {
      HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    }
  } else if (source->vt == VT_BSTR) {
    copy.bstrVal = CopyOf(source->bstrVal);
    if (source->bstrVal && !copy.bstrVal) return E_OUTOFMEMORY;
  } else if (source->vt == VT_DISPATCH && source->pdispVal) {
    source->pdispVal->AddRef();
  }
  VariantClear(destination);
  *destination = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type) {
  if (!destination || !source) return E_INVALIDARG;
  // Converting into a local lets `destination` and `source` be the same variant, and keeps the
  // destination unchanged on failure.
  VARIANT converted;
  HRESULT hr = Convert(*source, flags, type, converted);
  if (FAILED(hr)) {
    VariantClear(&converted);
    return hr;
  }
  // The plain assignment after this hands ownership of `converted` to the destination, so
  // `converted` must not be cleared.
  VariantClear(destination);
  *destination = converted;
  return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds) {
  if (type != VT_BSTR || dimensions != 1 || !bounds) return nullptr;
  auto* array = new (std::nothrow) SAFEARRAY{};
  if (!array) return nullptr;
  array->cDims = 1;
  array->fFeatures = FADF_BSTR;
  array->cbElements = sizeof(BSTR);
  array->rgsabound[0] = bounds[0];
  // Zeroed elements are null texts, which can be freed or copied before they are ever set. An
  // empty array still gets one slot, so that a null block can only mean failure.
  array->pvData = std::calloc(bounds[0].cElements ? bounds[0].cElements : 1, sizeof(BSTR));
  if (!array->pvData) {
    delete array;
    return nullptr;
  }
  return array;
}

// `element` is the BSTR itself, whereas SafeArrayGetElement takes the address of one. The caller
// keeps its own text.
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* element) {
  ULONG index = 0;
  HRESULT hr = ElementIndex(array, indices, index);
  if (FAILED(hr)) return hr;
  BSTR text = static_cast<BSTR>(element);
  // The copy is made before the old text is freed, so a failure keeps the old element, and an
  // element's own text may be put back.
  BSTR copy = CopyOf(text);
  if (text && !copy) return E_OUTOFMEMORY;
  SysFreeString(ElementsOf(array)[index]);
  ElementsOf(array)[index] = copy;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* element) {
  ULONG index = 0;
  HRESULT hr = ElementIndex(array, indices, index);
  if (FAILED(hr)) return hr;
  if (!element) return E_INVALIDARG;
  BSTR stored = ElementsOf(array)[index];
  // The caller receives a copy and must free it.
  BSTR copy = CopyOf(stored);
  if (stored && !copy) return E_OUTOFMEMORY;
  *static_cast<BSTR*>(element) = copy;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  // The upper bound is inclusive: lower bound 0 with 2 elements gives 1, and an empty array gives
  // -1.
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = static_cast<LONG>(array->rgsabound[0].lLbound + static_cast<long long>(array->rgsabound[0].cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
  if (!array || !type) return E_INVALIDARG;
  *type = VT_BSTR;
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
  if (!array || !copy) return E_INVALIDARG;
  *copy = SafeArrayCreate(VT_BSTR, 1, array->rgsabound);
  if (!*copy) return E_OUTOFMEMORY;
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) {
    BSTR stored = ElementsOf(array)[i];
    ElementsOf(*copy)[i] = CopyOf(stored);
    if (stored && !ElementsOf(*copy)[i]) {
      // Elements not yet reached are still null, so a partly filled copy can be destroyed like a
      // full one.
      SafeArrayDestroy(*copy);
      *copy = nullptr;
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) SysFreeString(ElementsOf(array)[i]);
  std::free(array->pvData);
  delete array;
  return S_OK;
}
