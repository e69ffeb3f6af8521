// Reads arbitrary text; what the printer makes of it must read back to the
// same printed text (reals that overflow and lists too deep to print aside).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lisp/error.h"
#include "lisp/printer.h"
#include "lisp/reader.h"

namespace {

std::optional<std::string> PrintAll(const std::string& text) {
  std::string printed;
  try {
    for (const lisp::Form& form : lisp::ReadAll(text)) printed += lisp::ToPrin1(form.value) + "\n";
  } catch (const lisp::LispError&) {
    return std::nullopt;
  }
  return printed;
}

bool PrintsExactly(const std::string& printed) {
  return printed.find("inf") == std::string::npos && printed.find("nan") == std::string::npos &&
         printed.find("(...)") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> printed = PrintAll(text);
  if (!printed || !PrintsExactly(*printed)) return 0;
  std::optional<std::string> again = PrintAll(*printed);
  if (!again || *again != *printed) __builtin_trap();
  return 0;
}
