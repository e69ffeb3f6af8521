#include <gtest/gtest.h>

#include <map>

#include "mfc/maps.h"

TEST(CMapStringToString, SetLookupRemoveAndWalkEveryEntryOnce) {
  CMapStringToString map;
  map.SetAt("TREE", "");
  map["POLE"] = "POLE";
  map.SetAt("TREE", "TREE");   // a key set twice is one entry
  map.SetAt("tree", "other");  // keys compare exactly
  EXPECT_EQ(map.GetCount(), 3);
  CString value;
  EXPECT_TRUE(map.Lookup("TREE", value));
  EXPECT_EQ(value, "TREE");
  EXPECT_FALSE(map.Lookup("BUSH", value));
  EXPECT_EQ(value, "TREE");  // a failed lookup leaves the value alone

  std::map<std::string, std::string> walked;
  for (POSITION at = map.GetStartPosition(); at;) {
    CString key, text;
    map.GetNextAssoc(at, key, text);
    walked[key.str()] = text.str();
  }
  EXPECT_EQ(walked, (std::map<std::string, std::string>{{"POLE", "POLE"}, {"TREE", "TREE"}, {"tree", "other"}}));

  EXPECT_TRUE(map.RemoveKey("tree"));
  EXPECT_FALSE(map.RemoveKey("tree"));
  map.RemoveAll();
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}
