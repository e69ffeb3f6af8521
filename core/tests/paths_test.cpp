/*
 * Checks the path helpers, the clockwise unit normal and the starting of programs. The path and
 * geometry tests are tables of inputs and expected results and touch no files. The process tests
 * start real programs and judge them by the returned flag and by what they leave in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/geometry.h"
#include "core/paths.h"
#include "core/process.h"

// The folder keeps its last separator, so a path without one has the folder "". Doubled separators
// before the name shrink to one.
TEST(GetFolderOfPath, EitherSeparatorEndsTheFolder) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\data\\a.mdb", "C:\\data\\"},
      {"/home/u/a.mdb", "/home/u/"},
      {"C:\\a.mdb", "C:\\"},
      {"C:\\data\\", "C:\\data\\"},
      {"/home/u/", "/home/u/"},
      {"a.mdb", ""},
      {"", ""},
      {"/a.mdb", "/"},  // the root is a folder here
      {"C:\\mixed/dir\\f.txt", "C:\\mixed/dir\\"},
      {"C:\\data\\\\f", "C:\\data\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path;
}

TEST(JoinFolderAndName, AddsASeparatorOnlyWhenMissing) {
  EXPECT_EQ(JoinFolderAndName("/u", "gps.ini"), "/u/gps.ini");
  EXPECT_EQ(JoinFolderAndName("/u/", "gps.ini"), "/u/gps.ini");
  EXPECT_EQ(JoinFolderAndName("C:\\u\\", "gps.ini"), "C:\\u\\gps.ini");
  // An empty folder adds no separator, since "/gps.ini" would point to the root.
  EXPECT_EQ(JoinFolderAndName("", "gps.ini"), "gps.ini");
}

TEST(HasBadFileNameChars, TrimsThenRefusesEmptyAndForbiddenCharacters) {
  struct Case {
    const char* name;
    bool bad;
    const char* trimmed;
  } cases[] = {
      {"   ", true, ""},
      {"  ok name \r\n", false, "ok name"},
      {"tab\there", false, "tab\there"},
      {"a<b", true, "a<b"},
      {"a>b", true, "a>b"},
      {"a/b", true, "a/b"},
      {"a\\b", true, "a\\b"},
      {"a\"b", true, "a\"b"},
      {"a:b", true, "a:b"},
      {"a?b", true, "a?b"},
      {"a|b", true, "a|b"},
      {"a,b", true, "a,b"},
      {"a=b", true, "a=b"},
      {"a`b", true, "a`b"},
      {"a~b", true, "a~b"},
      {"a*b", true, "a*b"},
      {"a.b-c_d", false, "a.b-c_d"},
  };
  for (const auto& c : cases) {
    // The check trims the name in place, so it needs a writable copy. The trimming is done for
    // refused names too: "   " comes back as "".
    std::string buffer = c.name;
    EXPECT_EQ(HasBadFileNameChars(buffer.data()) == TRUE, c.bad) << c.name;
    EXPECT_STREQ(buffer.c_str(), c.trimmed);
  }
}

// The normal is (y, -x) divided by the length: (3, 4) has length 5 and gives (0.8, -0.6). A zero
// direction gives a zero normal instead of a division by zero.
TEST(UnitNormalRight, TurnsClockwise) {
  struct Case {
    double x, y, nx, ny;
  } cases[] = {
      {0, 5, 1, 0},
      {3, 0, 0, -1},
      {0, 0, 0, 0},
      {3, 4, 0.8, -0.6},
  };
  for (const auto& c : cases) {
    double direction[2] = {c.x, c.y};
    double normal[2];
    UnitNormalRight(direction, normal);
    EXPECT_DOUBLE_EQ(normal[0], c.nx);
    EXPECT_DOUBLE_EQ(normal[1], c.ny);
    EXPECT_EQ(direction[0], c.x);
  }
}

TEST(RunProcess, StartsFromAnArgumentVectorWithoutAShell) {
  // An array, because mkdtemp writes the folder's real name over the X characters.
  char pattern[] = "/tmp/geoatt-process-XXXXXX";
  std::string folder = mkdtemp(pattern);
  // Shell characters reach the program as they are: one file of that name.
  std::string strangeName = folder + "/a;b $(x) `y` *";
  // TRUE waits for the program to end; the check for the file right after relies on that.
  EXPECT_TRUE(RunProcess({"touch", strangeName}, TRUE));
  EXPECT_TRUE(std::filesystem::exists(strangeName));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  std::filesystem::remove_all(folder);
}

TEST(RunProcess, ReportsAProgramThatCannotStart) {
  EXPECT_FALSE(RunProcess({"/nonexistent/program"}, TRUE));
  // A program that cannot start is reported even when the call does not wait for it.
  EXPECT_FALSE(RunProcess({"no-such-program-here"}, FALSE));
  EXPECT_FALSE(RunProcess({}, TRUE));
  EXPECT_TRUE(RunProcess({"true"}, FALSE));
}
