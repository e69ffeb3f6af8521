// Errors of the reader and the evaluator. The prompt prints them as
// "; error: " followed by the message.
#pragma once

#include <stdexcept>
#include <string>

namespace lisp {

class Value;

class LispError : public std::runtime_error {
 public:
  explicit LispError(const std::string& message) : std::runtime_error(message) {}
};

// The input ended inside an expression: the console reads another line.
class IncompleteInput : public LispError {
 public:
  IncompleteInput() : LispError("malformed list on input") {}
};

// A file for load could not be read.
class LoadFailed : public LispError {
 public:
  explicit LoadFailed(const std::string& message) : LispError(message) {}
};

// The usual messages, so every function words them alike.
[[noreturn]] void ThrowBadArgumentType(const char* predicate, const Value& value);
[[noreturn]] void ThrowBadArgumentValue(const std::string& what, const Value& value);

}  // namespace lisp
