/*
 * Checks the host-allocated string helpers and the splitting of long text over several string
 * items. StringToResbufChain cuts text into pieces of at most 503 characters, a continued piece
 * ending in a marker, and ResbufChainToString joins them again. Several tests compare the count of
 * live allocations before and after to catch leaks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arx/resbuf_text.h"

namespace {
int CountItems(const resbuf* list) {
  int count = 0;
  for (; list; list = list->rbnext) ++count;
  return count;
}
}  // namespace

TEST(CMallocString, EveryBufferComesFromAndReturnsToTheHostAllocator) {
  long before = arx::LiveAllocationCount();
  {
    CMallocString text("ab");
    EXPECT_EQ(arx::LiveAllocationCount(), before + 1);
    text += "cd";
    EXPECT_STREQ(text, "abcd");
    // The cast chooses the text assignment; a null pointer gives an empty string.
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
  // By now the strings have left their scope, so the temporaries made by + must have been freed as
  // well.
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(ReplaceMallocString, CopiesAndFreesTheOldText) {
  long before = arx::LiveAllocationCount();
  char* text = ReplaceMallocString(nullptr, "first");
  // Null as new text gives an empty string, not a null pointer, so the result can be compared and
  // freed as usual.
  text = ReplaceMallocString(text, nullptr);
  EXPECT_STREQ(text, "");
  text = ReplaceMallocString(text, "second");
  EXPECT_STREQ(text, "second");
  acad_free(text);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(ResbufTextPieces, SplitsPast503CharactersAndJoinsBack) {
  long before = arx::LiveAllocationCount();
  // The lengths sit on both sides of each limit: 503 fits one item, 1005 two, 1006 needs three.
  for (size_t length : {0u, 1u, 502u, 503u, 504u, 1005u, 1006u, 1600u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    resbuf* list = StringToResbufChain(text.c_str(), nullptr);
    // A continued piece carries 502 characters and the marker, the last one up to 503. So 1005 =
    // 502 + 503 gives 1 + 1003 / 502 = 2 items, and 1006 gives 1 + 1004 / 502 = 3.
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
  // The text goes behind the existing item and the head comes back: the short, two pieces for 504
  // characters and "next" make the 4 items counted below.
  list = StringToResbufChain(std::string(504, 'x').c_str(), list);
  resbuf* tail = list;
  while (tail->rbnext) tail = tail->rbnext;
  tail->rbnext = acutBuildList(RTSTR, "next", 0);
  EXPECT_EQ(CountItems(list), 4);

  CMallocString joined;
  // Joining stops at the first piece without a marker, so "next" is returned and not added to the
  // text.
  const resbuf* after = ResbufChainToString(list->rbnext, joined);
  EXPECT_EQ(std::string(joined.c_str()), std::string(504, 'x'));
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(after->resval.rstring, "next");

  EXPECT_EQ(ResbufChainToString(list, joined), nullptr);  // not a text
  EXPECT_STREQ(joined, "");
  acutRelRb(list);
}

TEST(ResbufTextPieces, AListEndingAfterAContinuedPieceKeepsWhatItHad) {
  // The marker promises another piece that never comes. The 502 characters are kept and the marker
  // is left out.
  std::string piece = std::string(502, 'p') + RESBUF_TEXT_CONTINUES;
  resbuf* list = acutBuildList(RTSTR, piece.c_str(), 0);
  CMallocString joined;
  EXPECT_EQ(ResbufChainToString(list, joined), nullptr);
  EXPECT_EQ(std::string(joined.c_str()), std::string(502, 'p'));
  acutRelRb(list);
}
