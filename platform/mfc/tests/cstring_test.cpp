#include <gtest/gtest.h>

#include "mfc/cstring.h"

TEST(CString, FormatGrowsPastAnyFixedSize) {
  CString text;
  text.Format("%s-%d-%.2f", std::string(5000, 'x').c_str(), 42, 1.5);
  EXPECT_EQ(text.GetLength(), 5000 + 8);
  EXPECT_EQ(text.Right(8), "-42-1.50");
  text.AppendFormat("|%03d", 7);
  EXPECT_EQ(text.Right(4), "|007");
}

TEST(CString, PiecesClampOutOfRangeCounts) {
  CString text("abcdef");
  EXPECT_EQ(text.Left(2), "ab");
  EXPECT_EQ(text.Left(99), "abcdef");
  EXPECT_EQ(text.Left(-1), "");
  EXPECT_EQ(text.Right(2), "ef");
  EXPECT_EQ(text.Right(99), "abcdef");
  EXPECT_EQ(text.Mid(4), "ef");
  EXPECT_EQ(text.Mid(10), "");
  EXPECT_EQ(text.Mid(1, 3), "bcd");
  EXPECT_EQ(text.Mid(4, 10), "ef");
  EXPECT_EQ(text.SpanIncluding("abc"), "abc");
  EXPECT_EQ(text.SpanExcluding("dx"), "abc");
}

TEST(CString, FindAndReverseFind) {
  CString path("C:\\data\\a.b.mdb");
  EXPECT_EQ(path.Find('\\'), 2);
  EXPECT_EQ(path.Find('\\', 3), 7);
  EXPECT_EQ(path.Find(".mdb"), 11);
  EXPECT_EQ(path.Find("zz"), -1);
  EXPECT_EQ(path.Find('a', 99), -1);
  EXPECT_EQ(path.ReverseFind('.'), 11);
  EXPECT_EQ(path.ReverseFind('/'), -1);
  EXPECT_EQ(path.FindOneOf("/\\"), 2);
}

TEST(CString, CaseChangesAsciiOnlyAndCompareNoCase) {
  CString text("Straße abc");
  text.MakeUpper();
  EXPECT_EQ(text, "STRAßE ABC");
  text.MakeLower();
  EXPECT_EQ(text, "straße abc");
  EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
  EXPECT_EQ(CString("abc").CompareNoCase("ABD"), -1);
  EXPECT_EQ(CString("b").CompareNoCase("A"), 1);
  EXPECT_EQ(CString("ab").CompareNoCase("abc"), -1);
  EXPECT_EQ(CString("a_").CompareNoCase("aZ"), -1);  // folded to lower case: "_" before the letters
  EXPECT_EQ(CString("a").Compare("b"), -1);
}

TEST(CString, TrimReplaceRemoveInsertDelete) {
  CString text(" \t hello \r\n");
  EXPECT_EQ(CString(text).Trim(), "hello");
  EXPECT_EQ(CString(text).TrimLeft(), "hello \r\n");
  EXPECT_EQ(CString(text).TrimRight(), " \t hello");
  EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
  EXPECT_EQ(CString("   ").Trim(), "");

  CString words("a-b-c");
  EXPECT_EQ(words.Replace("-", "--"), 2);
  EXPECT_EQ(words, "a--b--c");
  EXPECT_EQ(words.Replace("", "x"), 0);
  EXPECT_EQ(words.Replace('-', '+'), 4);
  EXPECT_EQ(words.Remove('+'), 4);
  EXPECT_EQ(words, "abc");
  EXPECT_EQ(words.Insert(1, "XY"), 5);
  EXPECT_EQ(words.Insert(99, '!'), 6);
  EXPECT_EQ(words, "aXYbc!");
  EXPECT_EQ(words.Delete(1, 2), 4);
  EXPECT_EQ(words, "abc!");
}

TEST(CString, OperatorsAndConversions) {
  CString a("ab");
  CString b = a + "cd" + 'e';
  EXPECT_EQ(b, "abcde");
  EXPECT_EQ("x" + a, "xab");
  EXPECT_TRUE(a != b);
  const char* raw = b;
  EXPECT_STREQ(raw, "abcde");
  CString fromNull(static_cast<const char*>(nullptr));
  EXPECT_TRUE(fromNull.IsEmpty());
  EXPECT_EQ(CString("abcdef", 3), "abc");
}

TEST(CString, GetBufferAndReleaseBuffer) {
  CString text("ab");
  char* buffer = text.GetBuffer(10);
  std::snprintf(buffer, 11, "%s", "0123456");
  text.ReleaseBuffer();
  EXPECT_EQ(text, "0123456");
  text.GetBuffer();
  text.ReleaseBuffer(3);
  EXPECT_EQ(text, "012");
}
