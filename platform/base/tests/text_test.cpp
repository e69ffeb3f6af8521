/*
 * Tests case folding and comparison, UTF-8 encoding and validation, Windows-1252 conversion and
 * printf-style formatting. The cases are mostly literal bytes set against expected results, chosen
 * at the edges where a rule changes. Non-ASCII text is written as hex escapes, so the tests do not
 * depend on the encoding of the source.
 */
#include <gtest/gtest.h>

#include <cstdarg>

#include "base/format.h"
#include "base/text.h"
#include "base/utf8.h"

namespace {

TEST(BaseText, CaseChangesOnlyAsciiLetters) {
  // The two bytes after the hyphen are an e acute, which must pass through unchanged because
  // folding stops at ASCII.
  EXPECT_EQ(base::UpperAscii("Abc_z9-\xC3\xA9"), "ABC_Z9-\xC3\xA9");
  EXPECT_EQ(base::LowerAscii("AbC_Z9-\xC3\x89"), "abc_z9-\xC3\x89");
  std::string text = "mIxEd";
  base::MakeUpperAscii(text);
  EXPECT_EQ(text, "MIXED");
  base::MakeLowerAscii(text);
  EXPECT_EQ(text, "mixed");
}

TEST(BaseText, ComparesWithoutRegardToCaseAsTheCLibraryFolds) {
  // "_" (0x5F) sorts before "a" (0x61) only when letters fold to lower case; against "A" (0x41) it
  // would come after. The accented pair is not folded, so 0xA9 against 0x89 decides.
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {{"abc", "ABC", 0}, {"", "", 0},     {"a", "B", -1}, {"b", "A", 1},
               {"ab", "a", 1},    {"a", "ab", -1}, {"_", "a", -1}, {"\xC3\xA9", "\xC3\x89", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(base::CompareIgnoringCase(c.a, c.b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(base::EqualsIgnoringCase(c.a, c.b), c.order == 0) << c.a << " " << c.b;
  }
}

TEST(BaseText, FindsPrefixesAndSuffixesWithoutRegardToCase) {
  EXPECT_TRUE(base::StartsWithIgnoringCase("Survey.NOT", "survey"));
  EXPECT_TRUE(base::EndsWithIgnoringCase("Survey.NOT", ".not"));
  EXPECT_TRUE(base::StartsWithIgnoringCase("abc", ""));
  EXPECT_FALSE(base::StartsWithIgnoringCase("ab", "abc"));
  // The suffix is longer than the text, which must give false rather than an out-of-range
  // position.
  EXPECT_FALSE(base::EndsWithIgnoringCase("t", ".txt"));
  EXPECT_FALSE(base::EndsWithIgnoringCase("a.txt.bak", ".txt"));
}

TEST(BaseUtf8, EncodesEveryLength) {
  EXPECT_EQ(base::EncodeUtf8(U'A'), "A");
  EXPECT_EQ(base::EncodeUtf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(base::EncodeUtf8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(base::EncodeUtf8(0x1F600), "\xF0\x9F\x98\x80");
  std::string text = "x";
  // The highest code point: 0x10FFFF >> 18 is 4, so the lead byte is 0xF4. The "x" before it shows
  // that the text is appended to, not replaced.
  base::AppendUtf8(text, 0x10FFFF);
  EXPECT_EQ(text, "x\xF4\x8F\xBF\xBF");
}

// FormatV takes a va_list, which only a variadic function can make, so this wrapper supplies one.
std::string Through(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = base::FormatV(format, args);
  va_end(args);
  return text;
}

TEST(BaseFormat, FormatsTextsOfAnyLength) {
  EXPECT_EQ(base::Format("%d-%s", 42, "x"), "42-x");
  // Long enough to show that the result is not cut at a small fixed buffer.
  EXPECT_EQ(Through("%s", std::string(5000, 'a').c_str()).size(), 5000u);
  EXPECT_EQ(base::Format("%s", ""), "");
}

}  // namespace

namespace {

TEST(BaseUtf8, ValidatesWellFormedTextOnly) {
  // In "caf\xE9" the last byte announces a sequence of three, but the text ends there. The
  // surrogate row has proper continuation bytes and fails on the range of its second byte alone.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"caf\xE9", false},           // a Windows-1252 e acute
      {"\x80", false},              // a stray continuation byte
      {"\xC3", false},              // cut short at the end
      {"\xE2\x82", false},          // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF itself
  };
  for (const Case& c : cases) EXPECT_EQ(base::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(BaseUtf8, ReadsWindows1252AsUtf8) {
  // 0x96 becomes U+2013, three bytes in UTF-8, and 0x9F becomes U+0178, two bytes. The space after
  // \x9F keeps the "A" from being read as part of the hex escape.
  EXPECT_EQ(base::Cp1252ToUtf8("caf\xE9 \x80 \x96 \x9F A"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x93 \xC5\xB8 A");
  EXPECT_EQ(base::Cp1252ToUtf8("\x81"), "\xC2\x81");  // undefined: kept as the control character
  // 0xFF can never occur in UTF-8, yet as U+00FF it converts to the valid pair C3 BF.
  EXPECT_TRUE(base::IsValidUtf8(base::Cp1252ToUtf8(std::string(1, '\xFF'))));
}

}  // namespace
