/*
 * Converts table text between UTF-8 and a table's own code page through iconv. A name or a
 * language driver byte is normalised in Named, which opens one converter for each direction and
 * yields an object that the caller must delete. Both conversions pass pure ASCII through untouched
 * and send the rest through Convert, which reuses the object's converters and so resets their
 * state for each run. The free UTF-8 helpers check and shorten byte strings without iconv.
 */
#include "code_page.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

#include "base/text.h"

namespace shapefile_detail {

namespace {

struct LanguageDriver {
  unsigned char id;
  int codePage;
};

// Language driver bytes of dBASE tables and the code pages they declare. The
// first entry of a code page is the one written.
constexpr LanguageDriver kLanguageDrivers[] = {
    {0x57, 1252}, {0x03, 1252}, {0x01, 437}, {0x02, 850},  {0x08, 865},  {0x09, 437},   {0x0A, 850},  {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},  {0x0F, 437}, {0x10, 850},  {0x11, 437},  {0x12, 850},   {0x13, 932},  {0x14, 850},
    {0x15, 437},  {0x16, 850},  {0x17, 865}, {0x18, 437},  {0x19, 437},  {0x1A, 850},   {0x1B, 437},  {0x1C, 863},
    {0x1D, 850},  {0x1F, 852},  {0x22, 852}, {0x23, 852},  {0x24, 860},  {0x25, 850},   {0x26, 866},  {0x37, 850},
    {0x40, 852},  {0x4D, 936},  {0x4E, 949}, {0x4F, 950},  {0x50, 874},  {0x58, 1252},  {0x59, 1252}, {0x64, 852},
    {0x65, 866},  {0x66, 865},  {0x67, 861}, {0x6A, 737},  {0x6B, 857},  {0x78, 950},   {0x79, 949},  {0x7A, 936},
    {0x7B, 932},  {0x7C, 874},  {0x86, 737}, {0x87, 852},  {0x88, 857},  {0xC8, 1250},  {0xC9, 1251}, {0xCA, 1254},
    {0xCB, 1253}, {0xCC, 1257}, {0x6C, 863}, {0x7D, 1255}, {0x7E, 1256}, {0x96, 10007},
};

// Scans from the top, so the order of the table decides: 1252 gives 0x57 although 0x03, 0x58 and
// 0x59 stand for it too. 0 means that no listed driver fits.
unsigned char DriverOfCodePage(int codePage) {
  for (const auto& d : kLanguageDrivers)
    if (d.codePage == codePage) return d.id;
  return 0;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Empty text is refused, so a bare "CP" does not lose its prefix and end up as an empty number.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsAscii(const char* bytes, size_t length) {
  return std::all_of(bytes, bytes + length, [](char c) { return (c & 0x80) == 0; });
}

// Used as the skip rule when text leaves UTF-8, so that one character that does not fit becomes
// one "?" and not one for each of its bytes. Stray continuation bytes and leads from 0xF8 up count
// as 1, which keeps the loop moving.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Runs `converter` over `input`; at each undecodable sequence appends
// `replacement` and skips `skip(position)` bytes. Returns false when anything
// was replaced.
template <typename Skip>
bool Convert(iconv_t converter, const char* input, size_t length, const std::string& replacement, Skip skip,
             std::string& output) {
  // The converter is kept between calls; this puts it back in its initial state, whatever the
  // previous text left behind.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  output.clear();
  bool clean = true;
  char chunk[256];
  char* in = const_cast<char*>(input);
  size_t inLeft = length;
  while (inLeft > 0) {
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    output.append(chunk, out - chunk);
    // E2BIG only means that the chunk is full: iconv has already moved `in` on, so the next pass
    // resumes there. 300 accented Windows-1252 letters become 600 bytes of UTF-8, taken in passes
    // of 256, 256 and 88.
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: a sequence that does not convert, or a cut one.
    clean = false;
    output += replacement;
    // The lead byte may promise more than is left. A lead of 0xE2 with two bytes remaining asks
    // for 3 and gets 2, so `inLeft` cannot wrap below zero.
    size_t step = std::min(inLeft, skip(static_cast<unsigned char>(*in)));
    in += step;
    inLeft -= step;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  return clean;
}

}  // namespace

// Members are initialised in the order of their declaration, so `name_` already holds the moved
// text when `utf8_` compares it.
CodePage::CodePage(std::string name, std::string cpgText, unsigned char driver)
    : name_(std::move(name)), cpgText_(std::move(cpgText)), driver_(driver), utf8_(name_ == "UTF-8") {}

// The value -1 is what iconv_open returns on failure, so an object whose Open failed halfway can
// still be deleted.
CodePage::~CodePage() {
  if (toUtf8_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8_);
  if (fromUtf8_ != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf8_);
}

bool CodePage::Open() {
  toUtf8_ = iconv_open("UTF-8", name_.c_str());
  fromUtf8_ = iconv_open(name_.c_str(), "UTF-8");
  return toUtf8_ != reinterpret_cast<iconv_t>(-1) && fromUtf8_ != reinterpret_cast<iconv_t>(-1);
}

CodePage* CodePage::Named(const std::string& given) {
  std::string name = Trimmed(given);
  base::MakeUpperAscii(name);
  if (name.rfind("ANSI ", 0) == 0) name = Trimmed(name.substr(5));
  if (name.rfind("WINDOWS-", 0) == 0 && AllDigits(name.substr(8))) name = name.substr(8);
  if (name.rfind("CP", 0) == 0 && AllDigits(name.substr(2))) name = name.substr(2);
  if (name.rfind("ISO-8859-", 0) == 0 && AllDigits(name.substr(9))) name = "8859" + name.substr(9);
  std::string iconvName, cpgText = name;
  unsigned char driver = 0;
  if (name == "UTF-8" || name == "UTF8" || name == "65001") {
    iconvName = cpgText = "UTF-8";
  } else if (name.rfind("8859", 0) == 0 && AllDigits(name) && name.size() > 4) {
    // Has to be tested before plain numbers: "ISO-8859-2" has become "88592" by now and would
    // otherwise be opened as "CP88592". These pages get no driver byte.
    iconvName = "ISO-8859-" + name.substr(4);
  } else if (AllDigits(name)) {
    iconvName = "CP" + name;
    // Stays 0 when the digits overflow an int, and 0 matches no driver.
    int number = 0;
    std::from_chars(name.data(), name.data() + name.size(), number);
    driver = DriverOfCodePage(number);
  } else {
    return nullptr;
  }
  auto* codePage = new CodePage(iconvName, cpgText, driver);
  if (!codePage->Open()) {
    delete codePage;
    return nullptr;
  }
  return codePage;
}

// Going through Named means that the result may report another byte than `id`: a table marked 0x03
// opens as 1252, whose LanguageDriver() is 0x57.
CodePage* CodePage::FromLanguageDriver(unsigned char id) {
  for (const auto& d : kLanguageDrivers)
    if (d.id == id) return Named(std::to_string(d.codePage));
  return nullptr;
}

std::string CodePage::ToUtf8(const char* bytes, size_t length) {
  if (IsAscii(bytes, length)) return std::string(bytes, length);
  std::string text;
  Convert(
      toUtf8_, bytes, length, "\xEF\xBF\xBD", [](unsigned char) { return size_t{1}; }, text);
  return text;
}

// `bytes` is filled even when the result is false; it then holds the text with its replacements.
bool CodePage::FromUtf8(const std::string& text, std::string& bytes) {
  if (IsAscii(text.data(), text.size())) {
    bytes = text;
    return true;
  }
  return Convert(fromUtf8_, text.data(), text.size(), "?", Utf8SequenceLength, bytes);
}

bool IsValidUtf8(const char* bytes, size_t length) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length;) {
    // 0xC0 and 0xC1 could only start overlong forms and leads above 0xF4 only code points out of
    // range, so they get 0, as do stray continuation bytes.
    const size_t n = b[i] < 0x80                    ? 1
                     : b[i] >= 0xC2 && b[i] <= 0xDF ? 2
                     : b[i] >= 0xE0 && b[i] <= 0xEF ? 3
                     : b[i] >= 0xF0 && b[i] <= 0xF4 ? 4
                                                    : 0;
    if (n == 0 || i + n > length) return false;
    for (size_t k = 1; k < n; ++k)
      if ((b[i + k] & 0xC0) != 0x80) return false;
    // Overlong forms, surrogates and code points beyond U+10FFFF.
    if ((b[i] == 0xE0 && b[i + 1] < 0xA0) || (b[i] == 0xED && b[i + 1] >= 0xA0) || (b[i] == 0xF0 && b[i + 1] < 0x90) ||
        (b[i] == 0xF4 && b[i + 1] >= 0x90))
      return false;
    i += n;
  }
  return true;
}

// `bytes[cut]` is the first byte dropped; while it continues a character, the cut moves back to
// that character's lead. For 61 C3 A9 and a limit of 2, A9 is a continuation, so the cut falls to
// 1 and only the "a" is kept.
size_t Utf8CutLength(const std::string& bytes, size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

size_t CodePage::CutLength(const std::string& bytes, size_t limit) const {
  return utf8_ ? Utf8CutLength(bytes, limit) : std::min(bytes.size(), limit);
}

}  // namespace shapefile_detail
