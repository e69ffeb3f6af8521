#include <gtest/gtest.h>

#include <cstdarg>

#include "base/format.h"
#include "base/text.h"
#include "base/utf8.h"

namespace {

TEST(BaseText, CaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(base::UpperAscii("Abc_z9-\xC3\xA9"), "ABC_Z9-\xC3\xA9");
  EXPECT_EQ(base::LowerAscii("AbC_Z9-\xC3\x89"), "abc_z9-\xC3\x89");
  std::string text = "mIxEd";
  base::MakeUpperAscii(text);
  EXPECT_EQ(text, "MIXED");
  base::MakeLowerAscii(text);
  EXPECT_EQ(text, "mixed");
}

TEST(BaseText, ComparesWithoutRegardToCaseAsTheCLibraryFolds) {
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
  EXPECT_FALSE(base::EndsWithIgnoringCase("t", ".txt"));
  EXPECT_FALSE(base::EndsWithIgnoringCase("a.txt.bak", ".txt"));
}

TEST(BaseUtf8, EncodesEveryLength) {
  EXPECT_EQ(base::EncodeUtf8(U'A'), "A");
  EXPECT_EQ(base::EncodeUtf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(base::EncodeUtf8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(base::EncodeUtf8(0x1F600), "\xF0\x9F\x98\x80");
  std::string text = "x";
  base::AppendUtf8(text, 0x10FFFF);
  EXPECT_EQ(text, "x\xF4\x8F\xBF\xBF");
}

std::string Through(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = base::FormatV(format, args);
  va_end(args);
  return text;
}

TEST(BaseFormat, FormatsTextsOfAnyLength) {
  EXPECT_EQ(base::Format("%d-%s", 42, "x"), "42-x");
  EXPECT_EQ(Through("%s", std::string(5000, 'a').c_str()).size(), 5000u);
  EXPECT_EQ(base::Format("%s", ""), "");
}

}  // namespace
