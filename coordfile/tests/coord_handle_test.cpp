/*
 * Tests how a coordinate file's format is recognized, chosen by default and overridden, and how
 * the shared handle g_coordFile opens, searches, renames and deletes files. Each test works in a
 * scratch folder, with a host session that supplies LISP variables and returns the printed text.
 * Several tables compare plain format numbers, where -1 stands for no format.
 */
#include <gtest/gtest.h>

#include <string>

#include "coordfile/coord_handle.h"
#include "crd_fixtures.h"
#include "test_support.h"

namespace {

class HandleTest : public ::testing::Test {
 protected:
  HostSession host;
  ScratchFolder folder;
  CoordPoint point;
};

TEST_F(HandleTest, DetectionMatrix) {
  // XXXX at offset 120 marks an indexed file. twoX has only two X there and early has its X at
  // offset 10; both are expected to give format 0 although an index lies beside them.
  std::string indexed(300, ' ');
  indexed[0] = 'a';
  indexed.replace(120, 4, "XXXX");
  std::string twoX = indexed;
  twoX.replace(120, 4, "XX  ");
  std::string early(300, ' ');
  early[0] = 'a';
  early.replace(10, 3, "XXX");
  struct Case {
    const char* name;
    std::string bytes;
    const char* index;
    int format;
  };
  // m.pts shows content deciding against the extension, k.ZAK and l.mdb the extension deciding
  // whatever the content. g.crd has the marker but no index and gives -2; n.crd keeps the marker
  // but is cut to 249 bytes and gives 0.
  for (const Case& c :
       {Case{"a.crd", NewCrdBytes({}), nullptr, 1}, Case{"b.crd", NewCrdBytes({}, "New CRD Format"), nullptr, 1},
        Case{"c.crd", NumericCrdBytes({}, 0), nullptr, 0}, Case{"d.crd", std::string(104, '\0'), nullptr, 0},
        Case{"e.crd", "", nullptr, -1}, Case{"f.crd", indexed, "f.idx", 4}, Case{"g.crd", indexed, nullptr, -2},
        Case{"h.kgc", indexed, "h.kgi", 3}, Case{"i.kgc", twoX, "i.kgi", 0}, Case{"j.KGC", early, "j.kgi", 0},
        Case{"k.ZAK", "x", nullptr, 5}, Case{"l.mdb", "x", nullptr, 6}, Case{"m.pts", NewCrdBytes({}), nullptr, 1},
        Case{"n.crd", indexed.substr(0, 249), "n.idx", 0}}) {
    WriteBytes(folder.File(c.name), c.bytes);
    // The index is written empty: its presence beside the file is enough.
    if (c.index) WriteBytes(folder.File(c.index), "");
    EXPECT_EQ(DetectCoordFormat(folder.File(c.name).c_str()), c.format) << c.name;
  }
  EXPECT_EQ(DetectCoordFormat(folder.File("missing.crd").c_str()), -1);
  // No such file is written, so the extension alone decides, in upper case too.
  EXPECT_EQ(DetectCoordFormat("anything.DWG"), 7);
}

TEST_F(HandleTest, DefaultFormats) {
  struct Case {
    const char* path;
    int newCrd;
    int format;
  };
  // For .crd the variable decides: 0 and 4 are taken as they are, 3 yields 1. dir.crd/a shows that
  // a dot in a folder name is not an extension.
  for (const Case& c :
       {Case{"a.crd", 0, 0}, Case{"a.crd", 4, 4}, Case{"a.crd", 3, 1}, Case{"a.kgc", 0, 3}, Case{"a.mdb", 0, 6},
        Case{"a.zak", 0, 5}, Case{"a.dwg", 0, 7}, Case{"a.txt", 0, -1}, Case{"dir.crd/a", 0, -1}}) {
    host.SetLispShort("new_crdform", static_cast<short>(c.newCrd));
    EXPECT_EQ(GetDefaultCoordFormat(c.path), c.format) << c.path << " " << c.newCrd;
  }
  host.SetLispShort("new_crdform", 0);
  // The override outranks the variable, which was just set to 0.
  SetNewCrdFormatOverride(4);
  EXPECT_EQ(GetNewCrdFormat(), 4);
  EXPECT_TRUE(IsNewCrdFormatOverridden());
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("o.crd").c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_FALSE(IsNewCrdFormatOverridden());  // an override serves one open
  EXPECT_EQ(GetNewCrdFormat(), 0);
}

TEST_F(HandleTest, EmptyFileIsCreatedAnew) {
  std::string path = folder.File("empty.crd");
  WriteBytes(path, "");
  // The create flag is 0, yet a file of no bytes becomes a new-format file without points, 104
  // bytes long.
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_NEW_CRD);
  EXPECT_EQ(ReadBytes(path).size(), 104u);
}

TEST_F(HandleTest, MessagesOfSearchesAndClosedFiles) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("s.crd").c_str(), 1, COORD_FORMAT_NEW_CRD));
  arx::ClearTranscript();
  // A last argument of 1 keeps a failed search silent; 0 prints the message.
  EXPECT_FALSE(g_coordFile.FindCoordPoint("7", &point, 1));
  EXPECT_EQ(host.Output(), "");
  EXPECT_FALSE(g_coordFile.FindCoordPoint("7", &point, 0));
  EXPECT_EQ(host.Output(), "\nRequested point# 7 has no coordinate stored.");
  g_coordFile.CloseCoordFile();
  arx::ClearTranscript();
  EXPECT_FALSE(g_coordFile.FindCoordPoint("7", &point, 0));
  EXPECT_EQ(host.Output(), "\nError3: crd file not open");
  EXPECT_EQ(g_coordFile.GetCoordFormat(), -1);
  // A closed handle answers with an empty text, not null.
  EXPECT_STREQ(g_coordFile.GetHighId(), "");
  CoordPoint p(1, 1, 1, "1", "", "");
  EXPECT_FALSE(g_coordFile.WriteCoordPoint(&p, 0));
}

TEST_F(HandleTest, NearSearchStopsAtTheBounds) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("b.crd").c_str(), 1, COORD_FORMAT_NEW_CRD));
  for (const char* id : {"5", "8"}) {
    CoordPoint p(1, 1, 1, id, "", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1));
  }
  // The file holds 5 and 8: downwards from 3 and upwards from 9 there is nothing, while upwards
  // from 6 comes 8.
  EXPECT_FALSE(g_coordFile.FindNearPoint("3", &point, 1, -1));
  EXPECT_FALSE(g_coordFile.FindNearPoint("9", &point, 1, 1));
  ASSERT_TRUE(g_coordFile.FindNearPoint("6", &point, 1, 1));
  EXPECT_STREQ(point.id, "8");
}

TEST_F(HandleTest, RenameAndDelete) {
  std::string path = folder.File("r.crd");
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 1, COORD_FORMAT_NEW_CRD));
  ASSERT_TRUE(g_coordFile.RenameCoordFile(folder.File("s.crd").c_str()));
  EXPECT_STREQ(g_coordFile.GetCoordPath(), folder.File("s.crd").c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  // The handle followed the rename, so the delete removes s.crd, and it closes the handle as well.
  ASSERT_TRUE(g_coordFile.DeleteCoordFile());
  EXPECT_FALSE(std::filesystem::exists(folder.File("s.crd")));
  EXPECT_FALSE(g_coordFile.IsCoordFileOpen());
}

// A rename never replaces another file: it is refused with error 26 and
// both files stay as they were.
TEST_F(HandleTest, RenameOverAnExistingFileIsRefused) {
  for (int format : {COORD_FORMAT_NEW_CRD, COORD_FORMAT_NUMERIC_CRD}) {
    std::string path = folder.File("mine.crd"), other = folder.File("theirs.crd");
    WriteBytes(other, "someone else's points");
    ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 1, format));
    CoordPoint p(1, 2, 3, "1", "", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1));
    EXPECT_EQ(g_coordFile.RenameCoordFile(other.c_str()), 0) << format;
    EXPECT_EQ(g_coordFile.Store()->lastError, COORD_ERR_CANNOT_RENAME) << format;
    EXPECT_EQ(ReadBytes(other), "someone else's points") << format;
    EXPECT_STREQ(g_coordFile.GetCoordPath(), path.c_str());
    // Finding the point again shows that the store is still usable after the refusal.
    ASSERT_TRUE(g_coordFile.FindCoordPoint("1", &point, 1)) << format;
    g_coordFile.DeleteCoordFile();
  }
}

}  // namespace
