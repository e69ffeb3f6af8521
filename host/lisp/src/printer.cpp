/*
 * Turns values into text by one recursive walk that appends to a shared string. ToPrin1 and
 * ToPrinc start the walk and differ only in the flag that says whether strings are quoted and
 * escaped. Print and PrintList call each other for nested lists and pass the depth along, which
 * bounds the recursion. The two functions that throw use the quoted form, so an error shows the
 * string "5" differently from the number 5.
 */
#include "lisp/printer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "lisp/error.h"

namespace lisp {

namespace {

std::string QuoteString(const std::string& text) {
  std::string quoted = "\"";
  // Unsigned, so that the bytes of UTF-8 characters count as 128 and above and pass unchanged; as
  // negative values they would fall under the test for control characters.
  for (unsigned char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      case 27: quoted += "\\e"; break;
      default:
        if (c < 32 || c == 127) {
          char octal[8];
          // Three digits, padded with zeros, keep a digit that follows apart: byte 1 before the
          // text "2" prints as \0012, and the reader stops after three octal digits.
          std::snprintf(octal, sizeof octal, "\\%03o", c);
          quoted += octal;
        } else {
          quoted += static_cast<char>(c);
        }
    }
  }
  return quoted + "\"";
}

// Lists nested deeper than this print as "(...)" rather than exhaust the stack.
constexpr int MAX_PRINT_DEPTH = 2000;

void Print(const Value& value, bool escape, int depth, std::string& out);

void PrintList(const Value& list, bool escape, int depth, std::string& out) {
  if (depth > MAX_PRINT_DEPTH) {
    out += "(...)";
    return;
  }
  out += '(';
  const Value* cell = &list;
  bool first = true;
  // Walks along the list in a loop, so the depth grows with nesting and not with length.
  while (cell->IsCons()) {
    if (!first) out += ' ';
    first = false;
    Print(cell->Car(), escape, depth + 1, out);
    cell = &cell->Cdr();
  }
  // A tail other than nil is a dotted pair, printed as (1 . 2).
  if (!cell->IsNil()) {
    out += " . ";
    Print(*cell, escape, depth + 1, out);
  }
  out += ')';
}

void Print(const Value& value, bool escape, int depth, std::string& out) {
  char buffer[64];
  switch (value.kind()) {
    case Kind::Nil: out += "nil"; return;
    case Kind::Int: out += std::to_string(value.AsInt()); return;
    case Kind::Real: out += FormatReal(value.AsReal()); return;
    case Kind::String: out += escape ? QuoteString(value.AsString()) : value.AsString(); return;
    case Kind::Symbol: out += base::UpperAscii(value.AsSymbol().name); return;
    case Kind::Cons: PrintList(value, escape, depth, out); return;
    case Kind::Entity:
      std::snprintf(buffer, sizeof buffer, "<Entity name: %lx>", value.AsEntity().id[0]);
      out += buffer;
      return;
    case Kind::Selection:
      std::snprintf(buffer, sizeof buffer, "<Selection set: %ld>", value.AsSelection().id[0]);
      out += buffer;
      return;
    case Kind::File: out += "#<file " + QuoteString(value.AsFile()->path) + ">"; return;
    case Kind::Function: {
      const std::string& name = value.AsFunction()->name;
      out += name.empty() ? "#<USUBR>" : "#<USUBR " + base::UpperAscii(name) + ">";
      return;
    }
  }
}

}  // namespace

std::string FormatReal(double value) {
  // Handled first, since the code below would turn "inf" into "inf.0".
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  std::string text = buffer;
  size_t exponent = text.find('e');
  std::string mantissa = text.substr(0, exponent);
  // The added point makes the text read back as a real and not as an integer: 2.0 gives "2" and
  // then "2.0", and 1e20 gives "1e+20" and then "1.0e+20".
  if (mantissa.find('.') == std::string::npos) mantissa += ".0";
  return exponent == std::string::npos ? mantissa : mantissa + text.substr(exponent);
}

std::string ToPrin1(const Value& value) {
  std::string out;
  Print(value, true, 0, out);
  return out;
}

std::string ToPrinc(const Value& value) {
  std::string out;
  Print(value, false, 0, out);
  return out;
}

void ThrowBadArgumentType(const char* predicate, const Value& value) {
  throw LispError(std::string("bad argument type: ") + predicate + ": " + ToPrin1(value));
}

void ThrowBadArgumentValue(const std::string& what, const Value& value) {
  throw LispError("bad argument value: " + what + ": " + ToPrin1(value));
}

}  // namespace lisp
