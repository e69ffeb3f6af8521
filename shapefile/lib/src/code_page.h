// Text conversion between UTF-8 (inside the module) and a table's code page.
#pragma once

#include <iconv.h>

#include <string>

namespace shapefile_detail {

// The longest prefix of UTF-8 `bytes` of at most `limit` bytes that ends
// between characters.
size_t Utf8CutLength(const std::string& bytes, size_t limit);
// True when `bytes` are well-formed UTF-8.
bool IsValidUtf8(const char* bytes, size_t length);

class CodePage {
 public:
  // A code page by the name a caller or a .cpg file gives ("1252", "UTF-8",
  // "CP1251", "ISO-8859-2", "ANSI 1250", ...); null when it is unknown.
  static CodePage* Named(const std::string& name);
  // The code page that a table's language driver byte declares; null for 0 and
  // for bytes without a known code page.
  static CodePage* FromLanguageDriver(unsigned char id);
  ~CodePage();

  const std::string& CpgText() const { return cpgText_; }   // as a .cpg file holds it
  unsigned char LanguageDriver() const { return driver_; }  // 0 when none fits

  // Table bytes to UTF-8; bytes that do not decode become U+FFFD.
  std::string ToUtf8(const char* bytes, size_t length);
  // UTF-8 to table bytes; false when some character had to be replaced by "?".
  bool FromUtf8(const std::string& text, std::string& bytes);
  // The longest prefix of `bytes` of at most `limit` bytes that ends between
  // characters.
  size_t CutLength(const std::string& bytes, size_t limit) const;

 private:
  CodePage(std::string name, std::string cpgText, unsigned char driver);
  bool Open();

  std::string name_, cpgText_;
  unsigned char driver_;
  bool utf8_;
  iconv_t toUtf8_ = reinterpret_cast<iconv_t>(-1);
  iconv_t fromUtf8_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace shapefile_detail
