// UTF-8 encoding of one character.
#pragma once

#include <string>

namespace base {

// Appends the UTF-8 bytes of `character` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t character);

std::string EncodeUtf8(char32_t character);

}  // namespace base
