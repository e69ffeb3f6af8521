#include <gtest/gtest.h>

#include <vector>

#include "mfc/collections.h"
#include "mfc/winapp.h"

namespace {
std::vector<std::string> Items(const CStringList& list) {
  std::vector<std::string> items;
  for (POSITION at = list.GetHeadPosition(); at;) items.push_back(list.GetNext(at).str());
  return items;
}
}  // namespace

TEST(CStringList, AddInsertRemoveKeepBothDirectionsLinked) {
  CStringList list;
  list.AddTail("b");
  list.AddHead("a");
  POSITION c = list.AddTail("c");
  list.InsertBefore(c, "b2");
  list.InsertAfter(c, "d");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "b2", "c", "d"}));

  list.RemoveAt(list.Find("b2"));
  EXPECT_EQ(list.RemoveHead(), "a");
  EXPECT_EQ(list.RemoveTail(), "d");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(list.GetCount(), 2);

  std::vector<std::string> backwards;
  for (POSITION at = list.GetTailPosition(); at;) backwards.push_back(list.GetPrev(at).str());
  EXPECT_EQ(backwards, (std::vector<std::string>{"c", "b"}));
}

TEST(CStringList, FindIndexFindAfterCopyAndSelfAppend) {
  CStringList list;
  for (const char* text : {"x", "y", "x"}) list.AddTail(text);
  POSITION first = list.Find("x");
  POSITION second = list.Find("x", first);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(second, list.FindIndex(2));
  EXPECT_EQ(list.Find("x", second), nullptr);
  EXPECT_EQ(list.FindIndex(3), nullptr);
  list.SetAt(second, "z");

  CStringList copy(list);
  copy.AddTail(copy);
  EXPECT_EQ(Items(copy), (std::vector<std::string>{"x", "y", "z", "x", "y", "z"}));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CStringArray, IndexedChanges) {
  CStringArray array;
  array.Add("a");
  array.Add("c");
  array.InsertAt(1, "b");
  EXPECT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array[1], "b");
  array.RemoveAt(0);
  EXPECT_EQ(array.GetAt(0), "b");
  EXPECT_THROW(array.RemoveAt(5), std::out_of_range);
}

namespace {
class CountingApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    ++starts;
    return CWinApp::InitInstance();
  }
  int ExitInstance() override {
    ++ends;
    return CWinApp::ExitInstance();
  }
  int starts = 0;
  int ends = 0;
};
}  // namespace

TEST(CWinApp, ModuleLifetimeStartsAndEndsTheApplication) {
  CountingApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  {
    CModuleAppLifetime lifetime(app);
    EXPECT_EQ(app.starts, 1);
    EXPECT_EQ(app.ends, 0);
  }
  EXPECT_EQ(app.ends, 1);
}
