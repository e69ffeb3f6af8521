// UTF-8: the encoding of one character, the check of a text, and the
// reading of Windows-1252 text (what older files hold) as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Appends the UTF-8 bytes of `character` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t character);

std::string EncodeUtf8(char32_t character);

// True when `text` is well-formed UTF-8: no stray continuation byte, no
// sequence cut short, no overlong form, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The character of one Windows-1252 byte.
char32_t Cp1252Character(unsigned char byte);

// The Windows-1252 text `bytes` as UTF-8 (the five bytes the code page leaves
// undefined become the control characters of the same number).
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace base
