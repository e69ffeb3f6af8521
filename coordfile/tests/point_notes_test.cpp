#include <gtest/gtest.h>

#include <string>

#include "coordfile/point_notes.h"
#include "test_support.h"

namespace {

class NotesTest : public ::testing::Test {
 protected:
  HostSession host;
  ScratchFolder folder;
  std::string path = folder.File("job.not");
  long allocated = arx::LiveAllocationCount();
};

TEST_F(NotesTest, ReadsBlocksMergesAndRemoves) {
  WriteBytes(path,
             "header line\nPT_ID:1\nfirst\nPT_ID:15  GIS_FILE:TREE.gis\noak\nold\nPT_ID:3\nthird\nPT_ID:15\nnew\n");
  PointNote* notes = ReadPointNotes(path.c_str());
  ASSERT_NE(notes, nullptr);
  EXPECT_STREQ(notes->id, "3");  // the latest first appearance comes first
  PointNote* fifteen = notes->next;
  EXPECT_STREQ(fifteen->id, "15");
  EXPECT_EQ(fifteen->number, 15);
  EXPECT_STREQ(fifteen->gisFile, "TREE.gis");
  ASSERT_NE(fifteen->lines, nullptr);
  EXPECT_STREQ(fifteen->lines->text, "new");  // the later block's lines replace the earlier ones
  EXPECT_EQ(fifteen->lines->next, nullptr);
  EXPECT_EQ(fifteen->state, '0');
  FreePointNotes(notes);
  EXPECT_EQ(arx::LiveAllocationCount(), allocated);
}

TEST_F(NotesTest, RemovingKeepsTheOthersInReverseOrder) {
  WriteBytes(path, "PT_ID:1\none\nPT_ID:2\ntwo\nPT_ID:3\nthree\n");
  RemovePointNotesInRange(path.c_str(), "2");
  EXPECT_EQ(ReadBytes(path), "PT_ID:3\nthree\nPT_ID:1\none\n");
  RemovePointNotesInRange(path.c_str(), "1-3");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(arx::LiveAllocationCount(), allocated);
}

// Removing one point's notes keeps the other points' long lines and long
// GIS file names whole.
TEST_F(NotesTest, LongLinesAndNamesAreKeptWhole) {
  std::string longLine(400, 'n'), longName(40, 'g');
  WriteBytes(path, "PT_ID:123456789012  GIS_FILE:" + longName + "\n" + longLine + "\nnext\nPT_ID:2\ngone\n");
  PointNote* notes = ReadPointNotes(path.c_str());
  ASSERT_NE(notes, nullptr);
  ASSERT_NE(notes->next, nullptr);
  PointNote* first = notes->next;
  EXPECT_STREQ(first->id, "123456789");
  EXPECT_EQ(std::string(first->gisFile), longName);
  EXPECT_EQ(std::string(first->lines->text), longLine);
  EXPECT_STREQ(first->lines->next->text, "next");
  FreePointNotes(notes);
  RemovePointNotesInRange(path.c_str(), "2");
  EXPECT_EQ(ReadBytes(path), "PT_ID:123456789  GIS_FILE:" + longName + "\n" + longLine + "\nnext\n");
  EXPECT_EQ(ReadPointNotes(folder.File("missing.not").c_str()), nullptr);
  EXPECT_EQ(arx::LiveAllocationCount(), allocated);
}

}  // namespace
