#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/strings.h"

namespace {
int CountItems(const resbuf* list) {
  int count = 0;
  for (; list; list = list->rbnext) ++count;
  return count;
}
}  // namespace

TEST(CompareNatural, OrdersPointIdentifiers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"A9", "A10", -1}, {"10", "9", 1},
      {"a1", "A1", 0},   {"A01", "A1", -1},
      {"12B", "12A", 1}, {"", "", 0},
      {"", "1", -1},     {"1", "", 1},
      {"PT", "PT1", -1}, {"PT1", "PT", 1},
      {"b", "A", 1},     {"100", "100", 0},
      {"2a", "10a", -1}, {"x99999999999999999999999", "x1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareNatural(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(TrimBlanks, TrimsBlanksAndLineEndsButNotTabs) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"   ", ""}, {"  ab c \r\n", "ab c"}, {"\tab\t", "\tab\t"}, {"x\n \r", "x"}, {"", ""},
  };
  for (const auto& c : cases) {
    std::string buffer = c.text;
    TrimBlanks(buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.expected) << '"' << c.text << '"';
  }
  TrimBlanks(nullptr);
}

TEST(MakeUpperInPlace, OnlyAsciiLetters) {
  char text[] = "ab-z_1é";
  MakeUpperInPlace(text);
  EXPECT_STREQ(text, "AB-Z_1é");
  EXPECT_TRUE(IsAlphaChar('q'));
  EXPECT_FALSE(IsAlphaChar('3'));
}

TEST(CMallocString, EveryBufferComesFromAndReturnsToTheHostAllocator) {
  long before = arx::LiveAllocationCount();
  {
    CMallocString text("ab");
    EXPECT_EQ(arx::LiveAllocationCount(), before + 1);
    text += "cd";
    EXPECT_STREQ(text, "abcd");
    text = static_cast<const char*>(nullptr);
    EXPECT_STREQ(text, "");
    text = -42;
    EXPECT_STREQ(text, "-42");
    text = text;  // assigning itself changes nothing
    EXPECT_STREQ(text, "-42");
    CMallocString copy(text);
    CMallocString joined = copy + "x" + CMallocString("y");
    EXPECT_STREQ(joined, "-42xy");
    CMallocString empty;
    EXPECT_STREQ(empty.c_str(), "");
  }
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(ReplaceMallocString, CopiesAndFreesTheOldText) {
  long before = arx::LiveAllocationCount();
  char* text = ReplaceMallocString(nullptr, "first");
  text = ReplaceMallocString(text, nullptr);
  EXPECT_STREQ(text, "");
  text = ReplaceMallocString(text, "second");
  EXPECT_STREQ(text, "second");
  acad_free(text);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(ResbufTextPieces, SplitsPast503CharactersAndJoinsBack) {
  long before = arx::LiveAllocationCount();
  for (size_t length : {0u, 1u, 502u, 503u, 504u, 1005u, 1006u, 1600u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    resbuf* list = StringToResbufChain(text.c_str(), nullptr);
    int expectedItems = length <= 503 ? 1 : 1 + static_cast<int>((length - 2) / 502);
    EXPECT_EQ(CountItems(list), expectedItems) << length;
    for (const resbuf* item = list; item->rbnext; item = item->rbnext) {
      ASSERT_EQ(std::strlen(item->resval.rstring), 503u);
      EXPECT_EQ(item->resval.rstring[502], RESBUF_TEXT_CONTINUES);
    }
    CMallocString joined;
    EXPECT_EQ(ResbufChainToString(list, joined), nullptr);
    EXPECT_EQ(std::string(joined.c_str()), text) << length;
    acutRelRb(list);
  }
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(ResbufTextPieces, AppendsToAListAndReturnsTheItemAfterTheText) {
  resbuf* list = acutBuildList(RTSHORT, 3, 0);
  list = StringToResbufChain(std::string(504, 'x').c_str(), list);
  resbuf* tail = list;
  while (tail->rbnext) tail = tail->rbnext;
  tail->rbnext = acutBuildList(RTSTR, "next", 0);
  EXPECT_EQ(CountItems(list), 4);

  CMallocString joined;
  const resbuf* after = ResbufChainToString(list->rbnext, joined);
  EXPECT_EQ(std::string(joined.c_str()), std::string(504, 'x'));
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(after->resval.rstring, "next");

  EXPECT_EQ(ResbufChainToString(list, joined), nullptr);  // not a text
  EXPECT_STREQ(joined, "");
  acutRelRb(list);
}

TEST(ResbufTextPieces, AListEndingAfterAContinuedPieceKeepsWhatItHad) {
  std::string piece = std::string(502, 'p') + RESBUF_TEXT_CONTINUES;
  resbuf* list = acutBuildList(RTSTR, piece.c_str(), 0);
  CMallocString joined;
  EXPECT_EQ(ResbufChainToString(list, joined), nullptr);
  EXPECT_EQ(std::string(joined.c_str()), std::string(502, 'p'));
  acutRelRb(list);
}

TEST(IsPrintableLine, OnlyPrintableAscii) {
  struct Case {
    const char* line;
    BOOL printable;
  } cases[] = {{"", TRUE},
               {"PT_ID: 12 GIS_FILE: TREE.gis", TRUE},
               {" ~", TRUE},
               {"a\tb", FALSE},
               {"caf\xc3\xa9", FALSE},
               {"x\x7f", FALSE},
               {"\x1f", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(IsPrintableLine(c.line), c.printable) << c.line;
}
