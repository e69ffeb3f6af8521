/*
 * Tests the matching of text against wildcards, then selection by filter list over a drawing of
 * seven known entities. The fixture makes the entities and stores a label under the first element
 * of each name; SelectX runs a filter through acedSSGet and turns the resulting set back into
 * labels for comparison. The remaining tests cover the sets themselves: membership, indexing,
 * freeing, and the last and previous selections. The order of creation matters, because tests rely
 * on which entity comes first and last.
 */
#include <functional>
#include <map>
#include <set>

#include "db_fixture.h"

namespace {

TEST(Wildcards, MatchTheHostSyntax) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"TAVPNO1", "TAVPNO1", true},
      {"tavpno1", "TAVPNO1", false},
      {"ABC", "*", true},
      {"", "*", true},
      {"", "", true},
      {"A", "", false},
      {"A1", "@#", true},
      {"AB", "@#", false},
      {"A-1", "@.#", true},
      {"A_1", "@.#", true},
      {"AB1", "@.#", false},
      {"ROAD_12", "ROAD*", true},
      {"ROAD", "ROAD*", true},
      {"XROAD", "ROAD*", false},
      {"CAT", "C?T", true},
      {"CT", "C?T", false},
      {"B", "[ABC]", true},
      {"D", "[ABC]", false},
      {"D", "[~ABC]", true},
      {"B", "[~ABC]", false},
      {"m", "[a-z]", true},
      {"M", "[a-z]", false},
      {"LINE", "~LINE", false},
      {"ARC", "~LINE", true},
      {"ARC", "LINE,ARC", true},
      {"CIRCLE", "LINE,ARC", false},
      {"a*b", "a`*b", true},
      {"axb", "a`*b", false},
      {"a,b", "a`,b", true},
      {"#", "`#", true},
      {"1", "`#", false},
      {"ABCDEF", "A*C*F", true},
      {"ABCDEG", "A*C*F", false},
      {"ZZ", "~*", false},
      {"X", "LINE,~ARC", true},
      {"ARC", "LINE,~ARC", false},
      {"a]", "[]a]]", true},
  };
  // Three rows traced: "AB1" fails "@.#" because the dot wants a character that is neither letter
  // nor digit and meets B. In "[]a]]" the first ] belongs to the set, the second closes it and the
  // third is literal, so "a]" matches. "~*" rejects whatever * accepts, which is any text.
  for (const auto& c : cases)
    EXPECT_EQ(acutWcMatch(c.text, c.pattern) == RTNORM, c.match) << '"' << c.text << "\" vs \"" << c.pattern << '"';
  EXPECT_NE(acutWcMatch(nullptr, "*"), RTNORM);
}

// A drawing of known entities; each filter case names the handles it keeps.
class Filters : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // Both applications are registered ahead of the entities whose extended data names them after
    // 1001.
    ASSERT_EQ(acdbRegApp("KGIS_GIS_2000"), RTNORM);
    ASSERT_EQ(acdbRegApp("OTHER"), RTNORM);
    DefinePointBlock("TAVPNO1");
    DefinePointBlock("TREE");
    ads_point a{0, 0, 0}, b{10, 0, 0}, c{5, 5, 7};
    Keep("line",
         acutBuildList(RTDXF0, "LINE", 8, "ROADS", 62, 1, 10, a, 11, b, -3, 1001, "KGIS_GIS_2000", 1000, "k", 0));
    Keep("lw", acutBuildList(RTDXF0, "LWPOLYLINE", 8, "PARCELS", 70, 1, 10, a, 10, b, 10, c, 0));
    // This polyline is made in pieces: header, vertex, SEQEND. Its name is fetched after the
    // SEQEND, when acdbEntLast gives the polyline itself and not its last vertex.
    Sub(acutBuildList(RTDXF0, "POLYLINE", 8, "PIPES", 66, 1, 70, 8, 0));
    Sub(acutBuildList(RTDXF0, "VERTEX", 10, a, 70, 32, 0));
    Sub(acutBuildList(RTDXF0, "SEQEND", 0));
    ads_name polyline;
    ASSERT_EQ(acdbEntLast(polyline), RTNORM);
    labels_[polyline[0]] = "poly3d";
    Keep("point", acutBuildList(RTDXF0, "INSERT", 8, "PTS", 2, "tavpno1", 10, c, 66, 0, 0));
    Keep("tree", acutBuildList(RTDXF0, "INSERT", 8, "PTS", 2, "TREE", 10, b, 0));
    // The layer is spelled "Roads" here and "ROADS" on the line, so the filter "road*" keeps both
    // only if case is ignored.
    Keep("circle", acutBuildList(RTDXF0, "CIRCLE", 8, "Roads", 10, c, 40, 2.5, -3, 1001, "OTHER", 1000, "o", 0));
    Keep("text", acutBuildList(RTDXF0, "TEXT", 8, "NAMES", 10, a, 40, 2.0, 1, "Main St", 0));
  }

  void Keep(const char* label, resbuf* list) {
    ads_name e;
    Make(list, e);
    labels_[e[0]] = label;
  }
  // A failing ASSERT returns from this helper alone; SetUp carries on with the next call.
  void Sub(resbuf* list) {
    RbList owned(list);
    ASSERT_EQ(acdbEntMake(list), RTNORM);
  }

  // The labels of what "X" with the filter selects; "error" when it fails.
  std::set<std::string> SelectX(resbuf* filter) {
    RbList owned(filter);
    ads_name ss;
    int rc = acedSSGet("X", nullptr, nullptr, filter, ss);
    // The table expects "none" for malformed filters as well as for filters that match nothing, so
    // this label does not tell the two apart.
    if (rc != RTNORM) return {rc == RTERROR ? "none" : "error"};
    std::set<std::string> out;
    long n = 0;
    acedSSLength(ss, &n);
    for (long i = 0; i < n; ++i) {
      ads_name e;
      acedSSName(ss, i, e);
      // An entity without a label adds an empty string, which no case expects, so a stray entity
      // makes the comparison fail.
      out.insert(labels_[e[0]]);
    }
    acedSSFree(ss);
    return out;
  }

  std::map<long, std::string> labels_;
};

using Labels = std::set<std::string>;

TEST_F(Filters, TableOfCases) {
  // The lightweight polyline has a vertex at c too, but such vertices hold no z, so equality with
  // (5, 5, 7) keeps just point and circle.
  ads_point c{5, 5, 7}, origin{0, 0, 0};
  struct Case {
    const char* what;
    // A function, so that each list is built when its case runs and goes straight to SelectX,
    // which takes ownership of it.
    std::function<resbuf*()> filter;
    // "&=" wants every bit of the mask: lw has flags 1 and 1 & 9 is 1, poly3d has 8 and 8 & 9 is
    // 8, so mask 9 keeps neither while mask 1 keeps lw. Xor drops tree, which meets both
    // conditions, and keeps point, which meets one. For ">,*,*" lw starts at x = 0, but its vertex
    // at x = 10 passes: one matching group is enough.
    Labels kept;
  } cases[] = {
      {"no filter", [] { return nullptr; }, {"line", "lw", "poly3d", "point", "tree", "circle", "text"}},
      {"type", [] { return acutBuildList(RTDXF0, "LINE", 0); }, {"line"}},
      {"type in lower case", [] { return acutBuildList(RTDXF0, "line", 0); }, {"line"}},
      {"or of types",
       [] { return acutBuildList(-4, "<or", RTDXF0, "POLYLINE", RTDXF0, "LWPOLYLINE", -4, "or>", 0); },
       {"lw", "poly3d"}},
      {"type list by comma", [] { return acutBuildList(RTDXF0, "POLYLINE,LWPOLYLINE", 0); }, {"lw", "poly3d"}},
      {"and of insert and block, block name any case",
       [] { return acutBuildList(-4, "<and", RTDXF0, "INSERT", 2, "TAVPNO1", -4, "and>", 0); },
       {"point"}},
      {"implicit and", [] { return acutBuildList(RTDXF0, "INSERT", 2, "T*", 0); }, {"point", "tree"}},
      {"layer wildcard ignores case", [] { return acutBuildList(8, "road*", 0); }, {"line", "circle"}},
      {"not",
       [] { return acutBuildList(-4, "<not", RTDXF0, "INSERT", -4, "not>", 0); },
       {"line", "lw", "poly3d", "circle", "text"}},
      {"xor", [] { return acutBuildList(-4, "<xor", 8, "PTS", 2, "TREE", -4, "xor>", 0); }, {"point"}},
      {"negated wildcard", [] { return acutBuildList(8, "~P*", 0); }, {"line", "circle", "text"}},
      {"colour by layer is 256",
       [] { return acutBuildList(62, 256, 0); },
       {"lw", "poly3d", "point", "tree", "circle", "text"}},
      {"bit test on flags", [] { return acutBuildList(-4, "&", 70, 8, 0); }, {"poly3d"}},
      {"masked equals", [] { return acutBuildList(-4, "&=", 70, 9, 0); }, {"none"}},
      {"masked equals met", [] { return acutBuildList(-4, "&=", 70, 1, 0); }, {"lw"}},
      {"not equal number", [] { return acutBuildList(RTDXF0, "*POLYLINE", -4, "!=", 70, 8, 0); }, {"lw"}},
      {"relational real", [] { return acutBuildList(-4, ">", 40, 2.1, 0); }, {"circle"}},
      {"relational real or equal", [] { return acutBuildList(-4, "<=", 40, 2.5, 0); }, {"circle", "text"}},
      {"point equals", [c] { return acutBuildList(10, c, 0); }, {"point", "circle"}},
      {"point per coordinate",
       [origin] { return acutBuildList(-4, ">,*,*", 10, origin, 0); },
       {"lw", "point", "tree", "circle"}},
      {"extended data of an application", [] { return acutBuildList(-3, 1001, "KGIS_GIS_2000", 0); }, {"line"}},
      {"extended data by wildcard", [] { return acutBuildList(-3, 1001, "*", 0); }, {"line", "circle"}},
      {"nested groupings",
       [] {
         return acutBuildList(-4, "<or", -4, "<and", RTDXF0, "INSERT", 2, "TREE", -4, "and>", -4, "<and", RTDXF0,
                              "TEXT", 1, "Main*", -4, "and>", -4, "or>", 0);
       },
       {"tree", "text"}},
      {"nothing matches", [] { return acutBuildList(RTDXF0, "SPLINE", 0); }, {"none"}},
      {"unclosed grouping", [] { return acutBuildList(-4, "<or", RTDXF0, "LINE", 0); }, {"none"}},
      {"stray closing", [] { return acutBuildList(-4, "or>", 0); }, {"none"}},
      {"unknown operator", [] { return acutBuildList(-4, "<maybe", RTDXF0, "LINE", -4, "maybe>", 0); }, {"none"}},
      {"not of two", [] { return acutBuildList(-4, "<not", 8, "A", 8, "B", -4, "not>", 0); }, {"none"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectX(c.filter()), c.kept) << c.what;
}

TEST_F(Filters, SetOperations) {
  ads_name all, line, first;
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, all), RTNORM);
  long n = 0;
  ASSERT_EQ(acedSSLength(all, &n), RTNORM);
  EXPECT_EQ(n, 7);
  ASSERT_EQ(acedSSName(all, 0, line), RTNORM);
  EXPECT_EQ(labels_[line[0]], "line");
  EXPECT_EQ(acedSSMemb(line, all), RTNORM);
  // delete the first, and the one after it takes its place
  ASSERT_EQ(acedSSDel(line, all), RTNORM);
  EXPECT_NE(acedSSMemb(line, all), RTNORM);
  ASSERT_EQ(acedSSName(all, 0, first), RTNORM);
  EXPECT_EQ(labels_[first[0]], "lw");
  EXPECT_NE(acedSSDel(line, all), RTNORM) << "no longer a member";
  // Six members are left, numbered 0 to 5, so 6 is the first index past the end.
  EXPECT_NE(acedSSName(all, 6, first), RTNORM);
  EXPECT_NE(acedSSName(all, -1, first), RTNORM);
  // add: to the set, twice counts once; a new set from nothing
  ads_name same, fresh;
  // Adds to the given set in place and hands its name back in same. The count goes from 6 to 7 and
  // the second add leaves it there.
  ASSERT_EQ(acedSSAdd(line, all, same), RTNORM);
  ASSERT_EQ(acedSSAdd(line, all, same), RTNORM);
  acedSSLength(all, &n);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(same[0], all[0]);
  ASSERT_EQ(acedSSAdd(nullptr, nullptr, fresh), RTNORM);
  acedSSLength(fresh, &n);
  EXPECT_EQ(n, 0);
  ads_name erased;
  ASSERT_EQ(acdbEntLast(erased), RTNORM);
  ASSERT_EQ(acdbEntDel(erased), RTNORM);
  EXPECT_NE(acedSSAdd(erased, fresh, same), RTNORM) << "a deleted entity cannot join";
  // free: once
  EXPECT_EQ(acedSSFree(fresh), RTNORM);
  // The variable still holds the old name after the free, and the host must reject it in both
  // calls.
  EXPECT_NE(acedSSFree(fresh), RTNORM);
  EXPECT_NE(acedSSLength(fresh, &n), RTNORM);
  EXPECT_EQ(acedSSFree(all), RTNORM);
}

TEST_F(Filters, LastAndPrevious) {
  ads_name last, previous;
  RbList circles(acutBuildList(RTDXF0, "CIRCLE", 0));
  ASSERT_EQ(acedSSGet("_X", nullptr, nullptr, circles.get(), previous), RTNORM);
  // Freeing the set does not forget the selection: "P" below still yields the one circle.
  acedSSFree(previous);
  ASSERT_EQ(acedSSGet("P", nullptr, nullptr, nullptr, previous), RTNORM);
  long n = 0;
  acedSSLength(previous, &n);
  EXPECT_EQ(n, 1);
  acedSSFree(previous);
  ASSERT_EQ(acedSSGet("L", nullptr, nullptr, nullptr, last), RTNORM);
  ads_name e;
  acedSSName(last, 0, e);
  EXPECT_EQ(labels_[e[0]], "text");
  acedSSFree(last);
  RbList lines(acutBuildList(RTDXF0, "LINE", 0));
  // The last entity is the text, which the LINE filter rejects, so nothing is left to select.
  EXPECT_NE(acedSSGet("L", nullptr, nullptr, lines.get(), last), RTNORM) << "the filter applies to L";
}

}  // namespace
