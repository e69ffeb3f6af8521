/*
 * Parses Lisp source text into values by recursive descent. Next returns one top-level form with
 * the line it starts on; ReadForm chooses by the first character, and ReadListTail calls it again
 * for each element. The methods share one position and one line counter, which advance together
 * through Take. Text that ends inside a form raises IncompleteInput, while text that cannot become
 * valid raises LispError.
 */
#include "lisp/reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "lisp/error.h"

namespace lisp {

namespace {

// Deeper input is refused rather than read at the cost of the stack.
constexpr int MAX_NESTING = 1000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// '\0' stands for the end of the text, as ReadListTail passes it.
bool EndsAtom(char c) { return c == '\0' || IsBlank(c) || c == '(' || c == ')' || c == '\'' || c == '"' || c == ';'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Needs a token that is not empty, which ParseNumber ensures; the same holds for LooksLikeReal.
bool LooksLikeInteger(std::string_view token) {
  size_t start = (token[0] == '+' || token[0] == '-') ? 1 : 0;
  // A lone sign is no number, so + and - can be symbols.
  if (start == token.size()) return false;
  for (size_t i = start; i < token.size(); ++i)
    if (!IsDigit(token[i])) return false;
  return true;
}

// [+-] digits [. digits] [e [+-] digits], with digits on at least one side of
// the point.
bool LooksLikeReal(std::string_view token) {
  size_t i = (token[0] == '+' || token[0] == '-') ? 1 : 0;
  size_t digits = 0;
  while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together: "5." and ".5" pass, "-." does not.
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < token.size() && IsDigit(token[i])) ++i, ++exponentDigits;
    // "1e" and "1e+" are not numbers and become symbols.
    if (exponentDigits == 0) return false;
  }
  // Anything left over, as in "1.2.3", rules the token out.
  return i == token.size();
}

}  // namespace

std::optional<Value> ParseNumber(std::string_view token) {
  if (token.empty()) return std::nullopt;
  // strtoll and strtod need a terminating zero, which a string_view does not promise.
  std::string text(token);
  if (LooksLikeInteger(token)) {
    // strtoll sets errno on failure but does not clear it on success.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == 0 && value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
      return Value::Int(static_cast<int32_t>(value));
    // An integer beyond 32 bits becomes a real: 3000000000 is read as 3000000000.0.
    return Value::Real(std::strtod(text.c_str(), nullptr));
  }
  if (LooksLikeReal(token)) return Value::Real(std::strtod(text.c_str(), nullptr));
  return std::nullopt;
}

Reader::Reader(std::string_view text, int firstLine) : text_(text), line_(firstLine) {}

char Reader::Take() {
  char c = text_[position_++];
  // Counting here keeps the line right inside strings and comments too.
  if (c == '\n') ++line_;
  return c;
}

// Returns true at the first character that belongs to a form, false at the end of the text.
bool Reader::SkipBlanks() {
  while (position_ < text_.size()) {
    char c = Peek();
    if (IsBlank(c)) {
      Take();
    } else if (c == ';' && position_ + 1 < text_.size() && text_[position_ + 1] == '|') {
      // The search starts behind the opening mark, so the bar in ";|;" does not also close the
      // comment.
      size_t end = text_.find("|;", position_ + 2);
      if (end == std::string_view::npos) throw IncompleteInput();
      while (position_ < end + 2) Take();
    } else if (c == ';') {
      while (position_ < text_.size() && Peek() != '\n') Take();
    } else {
      return true;
    }
  }
  return false;
}

// True when only blanks lie between the start of the line and the position. The newline is tested
// first because it counts as a blank too.
bool Reader::AtLineStart() const {
  for (size_t i = position_; i > 0; --i) {
    char c = text_[i - 1];
    if (c == '\n') return true;
    if (!IsBlank(c)) return false;
  }
  return true;
}

// Leaves the position at the start of the next line and drops the line end, including the '\r' of
// a CRLF.
std::string Reader::TakeRestOfLine() {
  size_t start = position_;
  while (position_ < text_.size() && Peek() != '\n') Take();
  std::string rest(text_.substr(start, position_ - start));
  if (!rest.empty() && rest.back() == '\r') rest.pop_back();
  if (position_ < text_.size()) Take();
  return rest;
}

std::optional<Form> Reader::Next() {
  if (!SkipBlanks()) return std::nullopt;
  if (Peek() == ')') {
    // Taken before the throw, so that another call of Next continues behind it.
    Take();
    throw LispError("extra right paren on input");
  }
  // Noted after the blanks are skipped, so comments above a form do not count as its start.
  int startLine = line_;
  Value value = ReadForm(0);
  return Form{std::move(value), startLine};
}

Value Reader::ReadForm(int depth) {
  if (depth > MAX_NESTING) throw LispError("input nested too deeply");
  if (!SkipBlanks()) throw IncompleteInput();
  char c = Peek();
  if (c == '(') {
    Take();
    return ReadListTail(depth + 1);
  }
  if (c == ')') throw LispError("extra right paren on input");
  if (c == '\'') {
    Take();
    // 'x becomes (quote x). A quote counts as a level, because a long run of quotes recurses as
    // well.
    Value quoted = ReadForm(depth + 1);
    return Value::List({Value::Sym("quote"), quoted});
  }
  if (c == '"') return ReadString();
  return ReadAtom();
}

// Expects the opening parenthesis to be taken already and consumes the closing one.
Value Reader::ReadListTail(int depth) {
  std::vector<Value> items;
  Value tail;
  for (;;) {
    if (!SkipBlanks()) throw IncompleteInput();
    if (Peek() == ')') {
      Take();
      break;
    }
    // A dot separates a pair only when it stands alone: (a . b) is a pair, but in (a .5) the dot
    // begins a number.
    bool dot = Peek() == '.' && EndsAtom(position_ + 1 < text_.size() ? text_[position_ + 1] : '\0');
    if (dot) {
      Take();
      if (items.empty()) throw LispError("invalid dotted pair");
      tail = ReadForm(depth);
      if (!SkipBlanks()) throw IncompleteInput();
      // Just one form may follow the dot, so (a . b c) is refused.
      if (Peek() != ')') throw LispError("invalid dotted pair");
      Take();
      break;
    }
    items.push_back(ReadForm(depth));
  }
  // Cells are built from the back, each on top of the finished rest. For (a b . c) that is (b . c)
  // first; without a dot the rest starts as nil.
  for (auto it = items.rbegin(); it != items.rend(); ++it) tail = Value::Cons(*it, std::move(tail));
  return tail;
}

Value Reader::ReadString() {
  Take();  // the opening quote
  std::string text;
  for (;;) {
    if (position_ >= text_.size()) throw IncompleteInput();
    char c = Take();
    if (c == '"') return Value::String(std::move(text));
    if (c != '\\') {
      text += c;
      continue;
    }
    if (position_ >= text_.size()) throw IncompleteInput();
    char escaped = Take();
    switch (escaped) {
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'e': text += '\x1b'; break;
      default:
        if (escaped >= '0' && escaped <= '7') {
          int code = escaped - '0';
          // Reads up to three octal digits: \101 gives 1, then 8, then 65, the letter A.
          for (int digits = 1; digits < 3 && Peek() >= '0' && Peek() <= '7'; ++digits) code = code * 8 + (Take() - '0');
          // \777 is 511, of which the low byte 255 is kept.
          text += static_cast<char>(code & 0xff);
        } else {
          text += escaped;  // \\, \" and any other character stand for themselves
        }
    }
  }
}

Value Reader::ReadAtom() {
  size_t start = position_;
  while (!EndsAtom(Peek())) Take();
  std::string_view token = text_.substr(start, position_ - start);
  // ReadForm has already dealt with the other characters that end an atom, so an empty token means
  // a NUL character in the text.
  if (token.empty()) throw LispError("invalid character on input");
  if (token == ".") throw LispError("misplaced dot on input");
  // What does not parse as a number is a symbol, such as 1+.
  if (std::optional<Value> number = ParseNumber(token)) return *number;
  return Value::Sym(token);
}

// An error anywhere discards the forms read so far, whereas a caller of Next can use them one by
// one.
std::vector<Form> ReadAll(std::string_view text, int firstLine) {
  Reader reader(text, firstLine);
  std::vector<Form> forms;
  while (std::optional<Form> form = reader.Next()) forms.push_back(std::move(*form));
  return forms;
}

}  // namespace lisp
