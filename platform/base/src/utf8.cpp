/*
 * Encodes code points as UTF-8, checks whether bytes are well-formed UTF-8, and converts
 * Windows-1252 text. Conversion maps a byte to its code point and hands that to AppendUtf8, the
 * one place where sequences are built. Validation works the other way, taking a sequence's length
 * from its lead byte and then checking the bytes that follow.
 */
#include "base/utf8.h"

namespace base {

void AppendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    // The lead byte takes the bits above the low six: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29
    // = 0xA9.
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

std::string EncodeUtf8(char32_t character) {
  std::string text;
  AppendUtf8(text, character);
  return text;
}

namespace {

// The length of the sequence that `lead` starts, 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; leads above
  // 0xF4 would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The characters of bytes 0x80 to 0x9F; the others are Latin-1's.
const char32_t CP1252_HIGH[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                  0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = SequenceLength(lead);
    // Checked before the continuation bytes are read, so a sequence cut short at the end never
    // reads past the text.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    // The 0 for a one-byte sequence is harmless, since the four tests below apply to leads of
    // three or four bytes.
    const auto second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0);
    if (lead == 0xE0 && second < 0xA0) return false;  // overlong
    if (lead == 0xED && second > 0x9F) return false;  // surrogate
    if (lead == 0xF0 && second < 0x90) return false;  // overlong
    if (lead == 0xF4 && second > 0x8F) return false;  // above U+10FFFF
    i += length;
  }
  return true;
}

char32_t Cp1252Character(unsigned char byte) {
  // Outside 0x80 to 0x9F the byte value is the code point itself, so 0xE9 becomes U+00E9.
  return byte >= 0x80 && byte < 0xA0 ? CP1252_HIGH[byte - 0x80] : char32_t{byte};
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string text;
  // A lower bound, exact for pure ASCII; bytes from 0x80 up take two or three bytes each.
  text.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(text, Cp1252Character(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace base
