// The reader: AutoLISP text to values. Integers (reals when they do not fit 32
// bits), reals, strings with the escapes \\ \" \e \n \r \t and \nnn (octal),
// symbols, lists and dotted pairs, 'quote, ; comments and ;| block |; comments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lisp/value.h"

namespace lisp {

struct Form {
  Value value;
  int line;  // where the form starts
};

class Reader {
 public:
  explicit Reader(std::string_view text, int firstLine = 1);

  // The next form, or nothing at the end of the text. Throws IncompleteInput
  // when the text ends inside a form and LispError when it is malformed.
  std::optional<Form> Next();

  // Skips blanks and comments; false at the end of the text.
  bool SkipBlanks();
  // Only blanks stand between the start of the current line and the position.
  bool AtLineStart() const;
  // The rest of the current line (without its line break); moves past it.
  std::string TakeRestOfLine();
  char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
  int line() const { return line_; }

 private:
  Value ReadForm(int depth);
  Value ReadListTail(int depth);
  Value ReadString();
  Value ReadAtom();
  char Take();

  std::string_view text_;
  size_t position_ = 0;
  int line_;
};

// Every form of a text.
std::vector<Form> ReadAll(std::string_view text, int firstLine = 1);

// A token as a number, when it is one.
std::optional<Value> ParseNumber(std::string_view token);

}  // namespace lisp
