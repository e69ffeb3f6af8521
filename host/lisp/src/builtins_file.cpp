// Text files and the environment.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "arx/ads.h"
#include "base/text.h"
#include "lisp/evaluator.h"
#include "lisp/printer.h"

namespace lisp {

namespace {

File& OpenFileArg(const Value& value) {
  if (!value.IsFile()) ThrowBadArgumentType("filep", value);
  File& file = *value.AsFile();
  if (!file.handle) ThrowBadArgumentValue("file is closed", value);
  return file;
}

// (open path mode): mode "r" reads, "w" writes anew, "a" appends; nil when
// the file cannot be opened.
Value Open(Evaluator&, const Args& args) {
  const std::string& path = StringArg(args[0]);
  std::string mode = StringArg(args[1]);
  base::MakeLowerAscii(mode);
  if (mode != "r" && mode != "w" && mode != "a") ThrowBadArgumentValue("mode \"r\", \"w\" or \"a\"", args[1]);
  std::FILE* handle = std::fopen(path.c_str(), (mode + "b").c_str());
  if (!handle) return Value();
  return Value::FileHandle(std::make_shared<File>(handle, path, mode == "r"));
}

Value Close(Evaluator&, const Args& args) {
  File& file = OpenFileArg(args[0]);
  std::fclose(file.handle);
  file.handle = nullptr;
  return Value();
}

// (read-line file): the next line without its line end; nil at the end.
Value ReadLine(Evaluator&, const Args& args) {
  File& file = OpenFileArg(args[0]);
  if (!file.forReading) ThrowBadArgumentValue("file is not open for reading", args[0]);
  std::string line;
  int c = std::fgetc(file.handle);
  if (c == EOF) return Value();
  for (; c != EOF && c != '\n'; c = std::fgetc(file.handle)) line += static_cast<char>(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return Value::String(std::move(line));
}

// (write-line text [file]): the text and a line end, on the command line when
// no file is given.
Value WriteLine(Evaluator&, const Args& args) {
  const std::string& text = StringArg(args[0]);
  if (args.size() < 2) {
    acutPrintf("%s\n", text.c_str());
    return args[0];
  }
  File& file = OpenFileArg(args[1]);
  if (file.forReading) ThrowBadArgumentValue("file is not open for writing", args[1]);
  std::fputs(text.c_str(), file.handle);
  std::fputc('\n', file.handle);
  return args[0];
}

// (findfile name): the file's full path when it exists, else nil.
Value Findfile(Evaluator&, const Args& args) {
  std::error_code error;
  std::filesystem::path path(StringArg(args[0]));
  if (!std::filesystem::exists(path, error)) return Value();
  return Value::String(std::filesystem::absolute(path, error).lexically_normal().string());
}

Value Getenv(Evaluator&, const Args& args) {
  const char* value = std::getenv(StringArg(args[0]).c_str());
  return value ? Value::String(value) : Value();
}

}  // namespace

void AddFileFunctions(BuiltinTable& table) {
  table["open"] = {Open, 2, 2};
  table["close"] = {Close, 1, 1};
  table["read-line"] = {ReadLine, 1, 1};
  table["write-line"] = {WriteLine, 1, 2};
  table["findfile"] = {Findfile, 1, 1};
  table["getenv"] = {Getenv, 1, 1};
}

}  // namespace lisp
