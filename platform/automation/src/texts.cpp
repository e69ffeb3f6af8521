// Error codes, text conversion between UTF-8 and UTF-16, task memory and BSTR texts.
#include <cstdlib>
#include <cstring>
#include <string>

#include "automation/automation.h"
#include "base/utf8.h"

namespace {

thread_local DWORD t_lastError = 0;

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool IsUtf8CodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one character at `text[i]`, advancing `i`; false for an invalid
// sequence (overlong forms, surrogates and values past U+10FFFF included),
// after which `i` has passed the bad lead byte.
bool DecodeUtf8(const unsigned char* text, size_t length, size_t& i, char32_t& character) {
  unsigned char lead = text[i++];
  if (lead < 0x80) {
    character = lead;
    return true;
  }
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || lead > 0xF4) return false;
  char32_t value = lead & (0x3F >> more);
  if (i + more > length) return false;
  for (int k = 0; k < more; ++k) {
    if (!IsContinuation(text[i + k])) return false;
    value = (value << 6) | (text[i + k] & 0x3F);
  }
  static constexpr char32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
  if (value < SMALLEST[more] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  i += more;
  character = value;
  return true;
}

void AppendUtf16(std::u16string& out, char32_t character) {
  if (character < 0x10000) {
    out += static_cast<char16_t>(character);
    return;
  }
  character -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (character >> 10));
  out += static_cast<char16_t>(0xDC00 + (character & 0x3FF));
}

// Copies `converted` into the caller's buffer; the count, or 0 with the error set.
template <typename Char>
int Deliver(const std::basic_string<Char>& converted, Char* out, int outSize) {
  int needed = static_cast<int>(converted.size());
  if (outSize == 0) return needed;
  if (needed > outSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

bool AreValidConversionArguments(UINT codePage, const void* in, int inLength, const void* out, int outSize) {
  if (!IsUtf8CodePage(codePage) || !in || inLength == 0 || inLength < -1 || outSize < 0 || (outSize > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER_CODE);
    return false;
  }
  return true;
}

// The BSTR block: the byte length, then the characters and a terminating zero.
constexpr size_t BSTR_PREFIX = sizeof(std::uint32_t);

std::uint32_t* PrefixOf(BSTR text) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - BSTR_PREFIX);
}

}  // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textLength, LPWSTR wide, int wideSize) {
  if (!AreValidConversionArguments(codePage, text, textLength, wide, wideSize)) return 0;
  if (flags & ~MB_ERR_INVALID_CHARS) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t length = textLength == -1 ? std::strlen(text) + 1 : static_cast<size_t>(textLength);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::u16string converted;
  for (size_t i = 0; i < length;) {
    char32_t character = 0;
    if (!DecodeUtf8(bytes, length, i, character)) {
      if (flags & MB_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      character = REPLACEMENT_CHARACTER;
    }
    AppendUtf16(converted, character);
  }
  return Deliver(converted, wide, wideSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR text, int textSize,
                        LPCSTR defaultChar, BOOL* usedDefault) {
  if (!AreValidConversionArguments(codePage, wide, wideLength, text, textSize)) return 0;
  if (defaultChar || usedDefault) {
    SetLastError(ERROR_INVALID_PARAMETER_CODE);
    return 0;
  }
  if (flags & ~WC_ERR_INVALID_CHARS) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t length = wideLength == -1 ? WideTextLength(wide) + 1 : static_cast<size_t>(wideLength);
  std::string converted;
  for (size_t i = 0; i < length; ++i) {
    char32_t character = wide[i];
    bool high = character >= 0xD800 && character <= 0xDBFF;
    if (high && i + 1 < length && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      character = 0x10000 + ((character - 0xD800) << 10) + (wide[++i] - 0xDC00);
    } else if (character >= 0xD800 && character <= 0xDFFF) {
      if (flags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      character = REPLACEMENT_CHARACTER;
    }
    base::AppendUtf8(converted, character);
  }
  return Deliver(converted, text, textSize);
}

std::size_t WideTextLength(LPCWSTR wide) {
  std::size_t length = 0;
  while (wide[length]) ++length;
  return length;
}

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }

void CoTaskMemFree(void* block) { std::free(block); }

BSTR SysAllocString(LPCOLESTR text) {
  return text ? SysAllocStringLen(text, static_cast<UINT>(WideTextLength(text))) : nullptr;
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
  size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  if (bytes > UINT32_MAX - sizeof(OLECHAR)) return nullptr;
  char* block = static_cast<char*>(std::malloc(BSTR_PREFIX + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  auto byteLength = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteLength, BSTR_PREFIX);
  BSTR result = reinterpret_cast<BSTR>(block + BSTR_PREFIX);
  if (text) std::memcpy(result, text, bytes);
  else std::memset(result, 0, bytes);
  result[length] = 0;
  return result;
}

void SysFreeString(BSTR text) {
  if (text) std::free(PrefixOf(text));
}

UINT SysStringLen(BSTR text) { return text ? *PrefixOf(text) / sizeof(OLECHAR) : 0; }

std::string Utf8FromWide(LPCWSTR wide, int length) {
  if (!wide || length == 0) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
  if (length == -1 && !text.empty()) text.pop_back();  // the terminating zero
  return text;
}

std::string Utf8FromBstr(BSTR text) { return Utf8FromWide(text, static_cast<int>(SysStringLen(text))); }

BSTR BstrFromUtf8(const std::string& text) {
  if (text.empty()) return SysAllocStringLen(nullptr, 0);
  int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  if (out) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out, size);
  return out;
}
