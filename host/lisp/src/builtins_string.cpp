// Strings. Text is UTF-8: lengths and positions count characters.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "arx/ads.h"
#include "base/text.h"
#include "base/utf8.h"
#include "lisp/evaluator.h"
#include "lisp/printer.h"

namespace lisp {

namespace {

// UTF-8 marks the second and later bytes of a character with the top bits 10, so a byte without
// that mark starts a character.
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts the bytes that start a character, which needs no decoding: "aé" is the bytes 61 C3 A9 and
// gives 2.
size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

// The byte offset of character `index` (the end of the text when past it).
size_t ByteOffset(const std::string& text, size_t index) {
  // `seen` counts the character starts already passed. In "aéb" the starts are at bytes 0, 1 and
  // 3, so index 2 returns 3.
  size_t offset = 0;
  for (size_t seen = 0; offset < text.size(); ++offset) {
    if (IsContinuationByte(static_cast<unsigned char>(text[offset]))) continue;
    if (seen++ == index) return offset;
  }
  return text.size();
}

// Decodes one character without validating it. Bytes beyond the end read as zero bits, so a
// sequence that is cut short stays within the string. For C3 A9 the result is (3 << 6) | 0x29 =
// 233.
uint32_t FirstCodePoint(const std::string& text) {
  if (text.empty()) return 0;
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) & 0x3Fu : 0u; };
  unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return lead;
  if (lead < 0xE0) return ((lead & 0x1Fu) << 6) | byte(1);
  if (lead < 0xF0) return ((lead & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
  return ((lead & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
}

// Without arguments the loop does not run and the result is "".
Value Strcat(Evaluator&, const Args& args) {
  std::string text;
  for (const Value& arg : args) text += StringArg(arg);
  return Value::String(std::move(text));
}

// Adds up the characters of all arguments; without arguments the sum is 0.
Value Strlen(Evaluator&, const Args& args) {
  size_t count = 0;
  for (const Value& arg : args) count += CharacterCount(StringArg(arg));
  return Value::Int(static_cast<int32_t>(count));
}

// (substr text start [length]): start counts from 1.
Value Substr(Evaluator&, const Args& args) {
  const std::string& text = StringArg(args[0]);
  int32_t start = IntArg(args[1]);
  if (start < 1) ThrowBadArgumentValue("positive", args[1]);
  // The argument counts from 1 and ByteOffset from 0. A start past the last character gives the
  // end of the text, and so an empty result.
  size_t from = ByteOffset(text, static_cast<size_t>(start - 1));
  if (args.size() < 3) return Value::String(text.substr(from));
  int32_t length = IntArg(args[2]);
  if (length < 0) ThrowBadArgumentValue("non-negative", args[2]);
  // Both offsets are measured from the start of the text. For (substr "aéb" 2 1), `from` is 1 and
  // `to` is 3, which takes the two bytes of é. A length that is too long stops at the end of the
  // text.
  size_t to = ByteOffset(text, static_cast<size_t>(start - 1) + static_cast<size_t>(length));
  return Value::String(text.substr(from, to - from));
}

// (strcase text [lower]): upper case, or lower case when the flag is not nil.
Value Strcase(Evaluator&, const Args& args) {
  // A copy, because the case is changed in place.
  std::string text = StringArg(args[0]);
  bool lower = args.size() > 1 && args[1].IsTrue();
  if (lower) base::MakeLowerAscii(text);
  else base::MakeUpperAscii(text);
  return Value::String(std::move(text));
}

Value Itoa(Evaluator&, const Args& args) { return Value::String(std::to_string(IntArg(args[0]))); }

// The leading integer of the text (0 when there is none); out of range values
// are clamped.
Value Atoi(Evaluator&, const Args& args) {
  // strtoll itself stops at the limits of long long when it overflows, so the clamps below also
  // catch numbers too long for it.
  long long value = std::strtoll(StringArg(args[0]).c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) value = std::numeric_limits<int32_t>::min();
  return Value::Int(static_cast<int32_t>(value));
}

Value Atof(Evaluator&, const Args& args) { return Value::Real(std::strtod(StringArg(args[0]).c_str(), nullptr)); }

// A system variable's integer value, or the fallback when it has none.
int IntVariable(const char* name, int fallback) {
  // A string value belongs to the caller and has to be freed even though only integers are wanted
  // here.
  resbuf value{};
  if (acedGetVar(name, &value) != RTNORM) return fallback;
  if (value.restype == RTSHORT) return value.resval.rint;
  if (value.restype == RTLONG) return static_cast<int>(value.resval.rlong);
  if (value.restype == RTSTR) acad_free(value.resval.rstring);
  return fallback;
}

constexpr int SCIENTIFIC_UNITS = 1;
constexpr int DECIMAL_UNITS = 2;

// (rtos number [mode [precision]]): mode 1 scientific, 2 decimal; both default
// to the drawing's LUNITS and LUPREC.
Value Rtos(Evaluator&, const Args& args) {
  double number = NumberArg(args[0]);
  // The system variables are read only for arguments that were left out.
  int mode = args.size() > 1 ? IntArg(args[1]) : IntVariable("LUNITS", DECIMAL_UNITS);
  int precision = args.size() > 2 ? IntArg(args[2]) : IntVariable("LUPREC", 4);
  // Also checks a precision that came from LUPREC. The limit keeps the text within the buffer: the
  // largest double has 309 digits before the point, and sign, point and 15 decimals make 326.
  if (precision < 0 || precision > 15) ThrowBadArgumentValue("precision 0 to 15", Value::Int(precision));
  char buffer[512];
  if (mode == SCIENTIFIC_UNITS) {
    std::snprintf(buffer, sizeof buffer, "%.*E", precision, number);
  } else if (mode == DECIMAL_UNITS) {
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, number);
  } else {
    throw LispError("rtos: unit mode " + std::to_string(mode) + " is not supported (1 or 2)");
  }
  return Value::String(buffer);
}

Value Chr(Evaluator&, const Args& args) {
  int32_t code = IntArg(args[0]);
  // 0x10FFFF is the last Unicode code point.
  if (code < 0 || code > 0x10FFFF) ThrowBadArgumentValue("character code", args[0]);
  return Value::String(base::EncodeUtf8(static_cast<char32_t>(code)));
}

// Gives the code of the first character, and 0 for an empty string.
Value Ascii(Evaluator&, const Args& args) {
  return Value::Int(static_cast<int32_t>(FirstCodePoint(StringArg(args[0]))));
}

Value Wcmatch(Evaluator&, const Args& args) {
  return Value::Bool(acutWcMatch(StringArg(args[0]).c_str(), StringArg(args[1]).c_str()) == RTNORM);
}

}  // namespace

// Each entry holds the function and its least and greatest number of arguments. Evaluator::Call
// checks the count first, which is why the functions above index the required arguments without a
// check.
void AddStringFunctions(BuiltinTable& table) {
  table["strcat"] = {Strcat, 0, ANY_COUNT};
  table["strlen"] = {Strlen, 0, ANY_COUNT};
  table["substr"] = {Substr, 2, 3};
  table["strcase"] = {Strcase, 1, 2};
  table["itoa"] = {Itoa, 1, 1};
  table["atoi"] = {Atoi, 1, 1};
  table["atof"] = {Atof, 1, 1};
  table["rtos"] = {Rtos, 1, 3};
  table["chr"] = {Chr, 1, 1};
  table["ascii"] = {Ascii, 1, 1};
  table["wcmatch"] = {Wcmatch, 2, 2};
}

}  // namespace lisp
