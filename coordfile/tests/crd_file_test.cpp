/*
 * Runs the CRD store against real files in a scratch folder: a test lays out bytes with the
 * fixtures, opens them through the global g_coordFile handle, acts, and then checks both what the
 * calls return and the raw bytes on disk. Two layouts are covered, one with a 104-byte header and
 * 66-byte records keyed by text, the other with 56-byte records placed by point number. Calls on
 * the handle go through its conversions and cuts, while calls on Store() reach the CRD store
 * directly and expose lastError and signed search directions. The handle is shared by all tests,
 * so a test that reopens a path closes it first when the file must be free.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "coordfile/coord_handle.h"
#include "coordfile/crd_file.h"
#include "crd_fixtures.h"
#include "isam/isam.h"
#include "test_support.h"

namespace {

// Gives each test a fresh scratch folder and host session around the one global handle. The point
// member is the output buffer for searches, so its content is that of the last successful call.
class CrdTest : public ::testing::Test {
 protected:
  // Writes the bytes first and then opens with COORD_FORMAT_NONE, which leaves the format to be
  // worked out from the file itself. It returns a value, so it can use EXPECT but not ASSERT:
  // after a failed open the test body still runs on.
  std::string Open(const std::string& name, const std::string& bytes) {
    std::string path = folder.File(name);
    WriteBytes(path, bytes);
    EXPECT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE)) << host.Output();
    return path;
  }
  // The cast is unchecked, so call this only while the handle holds a CRD store. Fetch it anew
  // after reopening rather than keeping the reference.
  CCrdFile& Store() { return *static_cast<CCrdFile*>(g_coordFile.Store()); }
  HostSession host;
  ScratchFolder folder;
  CoordPoint point;
};

TEST_F(CrdTest, NewFormatReadsIdsHeaderAndConventions) {
  // The fixture takes northing before easting, so point 1 has northing 100 and easting 200 and
  // comes back with x 200 and y 100.
  Open("new.crd",
       NewCrdBytes({{"1", 100, 200, 0.0, "AB/Fence"}, {"2", 101, 201, 1e-50, "Post"}, {"A9", 1, 2, 5.5, ""}}));
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_NEW_CRD);
  EXPECT_STREQ(g_coordFile.GetLowId(), "1");
  EXPECT_STREQ(g_coordFile.GetHighId(), "A9");
  EXPECT_STREQ(g_coordFile.GetHeaderText1(), "Site survey");
  EXPECT_STREQ(g_coordFile.GetHeaderText2(), "12.000");
  EXPECT_STREQ(g_coordFile.GetHeaderText3(), "10/27/2005");
  // Callers see the new-CRD convention; the common form shows through the store.
  ASSERT_TRUE(g_coordFile.FindCoordPoint("1", &point, 1));
  EXPECT_EQ(point.x, 200.0);
  EXPECT_EQ(point.y, 100.0);
  EXPECT_STREQ(point.description, "AB/Fence");
  // Going to the store skips the handle's conversion, so the test applies it by hand; the stored
  // elevation 1e-50 must come out as exactly 0.0.
  ASSERT_TRUE(Store().FindPoint("2", &point, 0, 1));
  ConvertToCommonForm(COORD_FORMAT_NEW_CRD, &point);
  EXPECT_EQ(point.z, 0.0);
  ASSERT_TRUE(Store().FindPoint("a9", &point, 0, 1));  // identifiers compare without case
  EXPECT_EQ(point.z, 5.5);
}

TEST_F(CrdTest, NewFormatSearchesWithDirection) {
  // Direction 1 accepts the next higher identifier, -1 the next lower, and 0 just an exact match.
  // For 25 among 10, 20, 30 and 40 these give 30, 20 and nothing.
  Open("new.crd", NewCrdBytes({{"10", 0, 0, 1, ""}, {"20", 0, 0, 1, ""}, {"30", 0, 0, 1, ""}, {"40", 0, 0, 1, ""}}));
  struct Case {
    const char* id;
    int direction;
    const char* found;
  };
  // An exact match wins whatever the direction, as 30 with -1 shows. The pair 5 and 1 finding 10
  // proves that digits compare by value: as plain text, 5 would sort after 40 and nothing would
  // follow it.
  for (const Case& c : {Case{"25", 1, "30"}, Case{"25", -1, "20"}, Case{"25", 0, nullptr}, Case{"5", 1, "10"},
                        Case{"5", -1, nullptr}, Case{"50", -1, "40"}, Case{"50", 1, nullptr}, Case{"30", -1, "30"},
                        Case{"35", 1, "40"}, Case{"11", -1, "10"}}) {
    int result = Store().FindPoint(c.id, &point, c.direction, 1);
    if (c.found) {
      EXPECT_EQ(result, 1) << c.id << " " << c.direction;
      EXPECT_STREQ(point.id, c.found) << c.id << " " << c.direction;
    } else {
      EXPECT_EQ(result, 0) << c.id << " " << c.direction;
      EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
    }
  }
}

TEST_F(CrdTest, NewFormatWritesSortedAndReplaces) {
  std::string path = Open("new.crd", NewCrdBytes({}));
  // Six writes leave five records, because the second 10 replaces the first. The order is
  // deliberately unsorted, and a-1 is stored as A_1.
  for (const char* id : {"B2", "10", "a-1", "9", "B10", "10"}) {
    CoordPoint p(1, 2, 3, id, id, "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1)) << id;
  }
  // Every point is in the file as soon as it is written; the file is sorted
  // once, when it is closed.
  EXPECT_EQ(ReadBytes(path).size(), 104u + 5 * 66);
  // The tag without its final 2 marks the file as not yet sorted; closing sorts the records and
  // writes the longer tag.
  EXPECT_EQ(TextAt(ReadBytes(path), 72, 32), "New CRD Format");
  // The lowest and highest identifiers must already be right while the records still lie in the
  // order of writing.
  EXPECT_STREQ(g_coordFile.GetLowId(), "9");
  EXPECT_STREQ(g_coordFile.GetHighId(), "B10");
  g_coordFile.CloseCoordFile();
  std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 104u + 5 * 66);
  std::vector<std::string> ids;
  // The identifier sits 56 bytes into a 66-byte record, after three doubles and the 32-byte
  // description.
  for (size_t at = 104; at < bytes.size(); at += 66) ids.push_back(TextAt(bytes, at + 56, 10));
  // Number parts compare by value inside mixed identifiers too, so B2 comes before B10, and plain
  // numbers come before letters.
  EXPECT_EQ(ids, (std::vector<std::string>{"9", "10", "A_1", "B2", "B10"}));
  EXPECT_EQ(TextAt(bytes, 72, 32), "New CRD Format2");
}

TEST_F(CrdTest, NewFormatRefusesBadIdentifiersAndLongDescriptions) {
  std::string path = Open("new.crd", NewCrdBytes({}));
  struct Case {
    const char* id;
    const char* description;
    int error;
    bool message;
  };
  // Kept in a named string because the case table holds a bare pointer into it, which must stay
  // valid for the whole loop.
  std::string longDescription(32, 'd');
  // The limits follow from the field widths: ten characters fill the 10-byte identifier field and
  // 32 fill the description field, leaving no room for a terminating zero. Of the three refusals,
  // just the blank identifier prints something.
  for (const Case& c : {Case{"  ", "", COORD_ERR_ID_EMPTY, true}, Case{"ABCDEFGHIJ", "", COORD_ERR_ID_TOO_LONG, false},
                        Case{"1", longDescription.c_str(), COORD_ERR_DESCRIPTION_TOO_LONG, false}}) {
    // Cleared per case, so that text printed for the blank identifier is not counted against the
    // cases that must stay silent.
    arx::ClearTranscript();
    CoordPoint p(0, 0, 0, c.id, c.description, "");
    EXPECT_EQ(Store().WritePoint(&p, 0), 0) << c.id;
    EXPECT_EQ(Store().lastError, c.error) << c.id;
    EXPECT_EQ(!host.Output().empty(), c.message) << c.id << host.Output();
  }
  EXPECT_EQ(ReadBytes(path).size(), 104u);  // a rejected write changes nothing
}

TEST_F(CrdTest, HandleCutsDescriptionsToTheStore) {
  Open("new.crd", NewCrdBytes({}));
  // Forty characters go through the handle, which cuts them to 31. The store itself refuses a
  // description of 32, so the write succeeds only because the cut comes first.
  std::string forty(40, 'x');
  CoordPoint p(1, 1, 1, "1", forty.c_str(), "");
  ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1));
  ASSERT_TRUE(g_coordFile.FindCoordPoint("1", &point, 1));
  EXPECT_EQ(std::string(point.description), std::string(31, 'x'));
  EXPECT_STREQ(p.description, forty.c_str());  // the caller's point stays as it was
}

// The old tag makes opening sort the file and write the new tag; a file that already has the new
// tag is left byte for byte as it was.
TEST_F(CrdTest, UnsortedFileIsSortedOnOpenOnce) {
  std::string path =
      Open("old.crd",
           NewCrdBytes(
               {{"3", 0, 0, 1, "third"}, {"1", 0, 0, 1, "first"}, {"2", 0, 0, 1, "old two"}, {"2", 0, 0, 1, "new two"}},
               "New CRD Format"));
  // Read while the file is still open, so the sorted records must have reached the disk during the
  // open itself.
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(TextAt(bytes, 72, 32), "New CRD Format2");
  std::vector<std::string> order;
  for (size_t at = 104; at < bytes.size(); at += 66) order.push_back(TextAt(bytes, at + 24, 32));
  // Both records with identifier 2 survive the sort, and the one written later comes first.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "new two", "old two", "third"}));
  g_coordFile.CloseCoordFile();
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(CrdTest, NumericFormatFindsAcrossGaps) {
  // Records 2 to 4 exist in the file but are all zeros, and the store treats them as missing
  // points. Point 5 has elevation 0.0 and still counts, since its other fields are filled.
  Open("num.crd", NumericCrdBytes({{"1", 10, 20, 1, "one"}, {"5", 50, 60, 0.0, "five"}}, 5));
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_NUMERIC_CRD);
  EXPECT_STREQ(g_coordFile.GetHighId(), "5");
  EXPECT_STREQ(g_coordFile.GetLowId(), "1");
  EXPECT_STREQ(g_coordFile.GetHeaderText1(), "Numeric job");
  EXPECT_STREQ(g_coordFile.GetHeaderText2(), "3.000");
  EXPECT_STREQ(g_coordFile.GetHeaderText3(), "2005.1027");
  struct Case {
    const char* id;
    int direction;
    const char* found;
  };
  // A search from inside the gap, such as 3, skips the empty records either way. A start beyond
  // the end (9) or below the first number (0) works as long as the direction leads towards a
  // point.
  for (const Case& c :
       {Case{"3", 1, "5"}, Case{"3", -1, "1"}, Case{"3", 0, nullptr}, Case{"9", -1, "5"}, Case{"0", 1, "1"}}) {
    int result = Store().FindPoint(c.id, &point, c.direction, 1);
    EXPECT_EQ(result, c.found ? 1 : 0) << c.id << " " << c.direction;
    if (c.found) {
      EXPECT_STREQ(point.id, c.found);
    }
  }
  // The last case in the table succeeds, so this shows that a successful search resets the error
  // left by the earlier failed one. Adding a failing case at the end of the table would break it.
  EXPECT_EQ(Store().lastError, COORD_OK);
  Store().FindPoint("3", &point, 0, 1);
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
  EXPECT_EQ(g_coordFile.CountPointsInRange("ALL"), 2);
  // A null range gives 5, the highest number with the gaps included, whereas ALL counts just the
  // two points that exist.
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 5);
}

TEST_F(CrdTest, NumericFormatFillsGapsAndKeepsPointsAtTheOrigin) {
  std::string path = Open("num.crd", NumericCrdBytes({{"5", 50, 60, 1, "five"}}, 5));
  // Writing number 10 into a file that ends at 5 must also create records 6 to 9, because a
  // record's place is its number times 56. With the header as record 0 that makes 11 records, or
  // 616 bytes.
  CoordPoint ten(1, 2, 3, "10", "ten", "");
  ASSERT_TRUE(Store().WritePoint(&ten, 1));
  CoordPoint origin(0, 0, 0, "2", "origin", "");
  ASSERT_TRUE(Store().WritePoint(&origin, 1));
  std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 11u * 56);
  // The first double of the header holds the highest number, so it has to grow along with the
  // file.
  EXPECT_EQ(DoubleAt(bytes, 0), 10.0);
  // Filler records carry elevation 0.0 and a single blank as description.
  for (int n = 6; n <= 9; ++n) {
    EXPECT_EQ(DoubleAt(bytes, 56 * n + 16), 0.0) << n;
    EXPECT_EQ(TextAt(bytes, 56 * n + 24, 32), " ") << n;
  }
  uint64_t bits;
  // A point at 0, 0, 0 would look like an empty record, so its elevation is stored as a nonzero
  // value that reads back as 0.0. The bits are compared because the exact stored value is part of
  // the format.
  memcpy(&bits, &bytes[2 * 56 + 16], 8);
  EXPECT_EQ(bits, 0x3EB0C6F7A0B5ED8Du);
  ASSERT_TRUE(Store().FindPoint("2", &point, 0, 1));
  EXPECT_EQ(point.z, 0.0);
  EXPECT_STREQ(g_coordFile.GetHighId(), "10");
}

TEST_F(CrdTest, NumericFormatRefusesIdentifiers) {
  Open("num.crd", NumericCrdBytes({}, 0));
  struct Case {
    const char* id;
    int error;
    const char* message;
  };
  // Numbers run from 1 to 99999 without leading zeros. Each refusal has its own code and prints a
  // message, of which a telling part is checked.
  for (const Case& c :
       {Case{"007", COORD_ERR_ID_NOT_NUMERIC, "invalid for current CRD format"},
        Case{"A1", COORD_ERR_ID_NOT_NUMERIC, "invalid"}, Case{"0", COORD_ERR_NUMBER_TOO_SMALL, "greater than 0"},
        Case{"100000", COORD_ERR_NUMBER_TOO_LARGE, "less than 100000"}}) {
    arx::ClearTranscript();
    CoordPoint p(1, 1, 1, c.id, "", "");
    EXPECT_EQ(Store().WritePoint(&p, 0), 0) << c.id;
    EXPECT_EQ(Store().lastError, c.error) << c.id;
    EXPECT_NE(host.Output().find(c.message), std::string::npos) << host.Output();
  }
  struct Valid {
    const char* id;
    int code;
  };
  // ValidateId gives the code without writing a point. It reports the six digits of 123456 as too
  // long, whereas WritePoint above reports 100000 as too large.
  for (const Valid& v :
       {Valid{"", COORD_ERR_ID_EMPTY}, Valid{"123456", COORD_ERR_ID_TOO_LONG}, Valid{"007", COORD_ERR_ID_NOT_NUMERIC},
        Valid{"-3", COORD_ERR_NUMBER_TOO_SMALL}, Valid{"99999", COORD_OK}})
    EXPECT_EQ(Store().ValidateId(v.id), v.code) << v.id;
}

TEST_F(CrdTest, IncrementInNumericFileClamps) {
  Open("num.crd", NumericCrdBytes({}, 0));
  // The identifier is changed in place, so the buffers have the full text size. At the upper limit
  // the call returns 0 and leaves the text as it was.
  char id[COORD_TEXT_SIZE] = "99999";
  EXPECT_EQ(g_coordFile.IncrementPointIdInFile(id, 1), 0);
  EXPECT_STREQ(id, "99999");
  // An empty identifier counts as 0, so a step of 3 gives 3.
  char empty[COORD_TEXT_SIZE] = "";
  EXPECT_EQ(g_coordFile.IncrementPointIdInFile(empty, 3), 1);
  EXPECT_STREQ(empty, "3");
  // The expected text for -5 plus 1 is 4, without a minus sign.
  char negative[COORD_TEXT_SIZE] = "-5";
  EXPECT_EQ(g_coordFile.IncrementPointIdInFile(negative, 1), 1);
  EXPECT_STREQ(negative, "4");
  char same[COORD_TEXT_SIZE] = "12";
  EXPECT_EQ(g_coordFile.IncrementPointIdInFile(same, 0), 1);
  EXPECT_STREQ(same, "12");
}

TEST_F(CrdTest, HeaderTextsAreWrittenIntoTheFile) {
  std::string path = Open("num.crd", NumericCrdBytes({}, 0));
  // The file is read below without being closed, so each setter has to write through to the disk
  // at once.
  g_coordFile.SetHeaderText1("Road job with a title longer than the field");
  g_coordFile.SetHeaderText2("7");
  g_coordFile.SetHeaderText3("3/4/2021");
  std::string bytes = ReadBytes(path);
  // The title field is 32 bytes wide and keeps a terminating zero, which leaves 31 characters.
  EXPECT_EQ(TextAt(bytes, 24, 32), std::string("Road job with a title longer than the field").substr(0, 31));
  EXPECT_EQ(DoubleAt(bytes, 8), 7.0);
  // The date is stored as a number, year.monthday: 3/4/2021 becomes 2021 + 0.03 + 0.0004 =
  // 2021.0304. The comparison allows for rounding in that sum.
  EXPECT_DOUBLE_EQ(DoubleAt(bytes, 16), 2021.0304);
}

TEST_F(CrdTest, CreatingReplacesOnlyWhenComplete) {
  std::string path = folder.File("job.crd");
  WriteBytes(path, NewCrdBytes({{"1", 1, 1, 1, "old"}}));
  WriteBytes(folder.File("job.not"), "PT_ID:1\nold note\n");
  // With creation requested and no format named, this host variable set to 0 selects the numeric
  // format.
  host.SetLispShort("new_crdform", 0);
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 1, COORD_FORMAT_NONE));
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_NUMERIC_CRD);
  // An empty numeric file is just its header record of 56 bytes. The notes of the replaced file
  // must go too, or they would attach to new points with the same identifiers.
  EXPECT_EQ(ReadBytes(path).size(), 56u);
  EXPECT_FALSE(std::filesystem::exists(folder.File("job.not")));
  // Closed so that the handle no longer has the file open when the test takes its own lock.
  g_coordFile.CloseCoordFile();
  // Another writer holds the file: it is neither replaced nor opened.
  int other = open(path.c_str(), O_RDWR);
  // An flock lock belongs to the open file description, so this descriptor conflicts with the
  // store's own open even within one process.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  arx::ClearTranscript();
  EXPECT_FALSE(g_coordFile.OpenCoordFile(path.c_str(), 1, COORD_FORMAT_NEW_CRD));
  EXPECT_NE(host.Output().find("Can't open new file"), std::string::npos);
  EXPECT_EQ(ReadBytes(path).size(), 56u);
  // Opening an existing file reports through an alert as well as the text output, so old alerts
  // are dropped before counting.
  arx::ClearAlerts();
  EXPECT_FALSE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_EQ(arx::Alerts().size(), 1u);
  EXPECT_NE(arx::Alerts()[0].find("Failed to open coordinate file"), std::string::npos);
  EXPECT_NE(host.Output().find("Could not open file: " + path), std::string::npos);
  close(other);
}

TEST_F(CrdTest, RemovingARangeKeepsTheRestAndTheirNotes) {
  std::string path = Open(
      "job.crd",
      NewCrdBytes(
          {{"1", 1, 1, 1, "TREE"}, {"2", 2, 2, 1, "FENCE POST"}, {"3", 3, 3, 1, "FENCE"}, {"4", 4, 4, 1, "TREE"}}));
  WriteBytes(folder.File("job.not"), "PT_ID:1\none\nPT_ID:3\nthree\n");
  // The range and the description filter both have to match: 2 and 3 go, 4 is in the range but is
  // a TREE, and 1 lies outside it.
  EXPECT_EQ(Store().RemovePoints("2-4", "FENCE*", &g_coordFile), 2);
  std::vector<std::string> left;
  g_coordFile.SetPointRange(nullptr);
  while (g_coordFile.NextPointInRange(&point)) left.push_back(point.id);
  EXPECT_EQ(left, (std::vector<std::string>{"1", "4"}));
  // The note of the removed point 3 goes with it, while the note of point 1 is kept unchanged.
  EXPECT_EQ(ReadBytes(folder.File("job.not")), "PT_ID:1\none\n");
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder.path())) files += entry.is_regular_file();
  // The two files are job.crd and job.not.
  EXPECT_EQ(files, 2);  // no temporary file is left behind
  EXPECT_EQ(Store().RemovePoint("4", &g_coordFile), 1);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 1);
}

TEST_F(CrdTest, ClearingKeepsTheHeader) {
  std::string path = Open("clear.crd", NewCrdBytes({{"1", 1, 1, 1, "a"}, {"2", 2, 2, 1, "b"}}));
  ASSERT_EQ(Store().RemoveAllPoints(&g_coordFile), 1);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 0);
  EXPECT_STREQ(g_coordFile.GetHeaderText1(), "Site survey");
  // Clearing cuts the file back to its 104-byte header, and the title at offset 40 is still in
  // place.
  EXPECT_EQ(ReadBytes(path).size(), 104u);
  EXPECT_EQ(TextAt(ReadBytes(path), 40, 32), "Site survey");
}

TEST_F(CrdTest, RemovingStopsAtTheFirstFailedCopyAndKeepsTheFile) {
  // A record whose identifier fills its field cannot be written back.
  std::string path =
      Open("bad.crd", NewCrdBytes({{"1", 1, 1, 1, "a"}, {"2", 2, 2, 1, "b"}, {"ABCDEFGHIJ", 3, 3, 1, "c"}}));
  std::string before = ReadBytes(path);
  // Removal copies the points that stay into a temporary file and then swaps it in. Point 2
  // copies, the third record fails, and the result is -1 rather than a count.
  EXPECT_EQ(Store().RemovePoints("1", nullptr, &g_coordFile), -1);
  EXPECT_EQ(ReadBytes(path), before);
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
  // The handle must still be usable, and the point that was to be removed is still there.
  EXPECT_TRUE(g_coordFile.FindCoordPoint("1", &point, 1));
}

TEST_F(CrdTest, TemporaryFilesNeverTakeAUsersName) {
  std::string path = Open("pts.crd", NewCrdBytes({{"1", 1, 1, 1, "a"}}));
  WriteBytes(folder.File("pts_.crd"), "user data");
  char temp[COORD_TEXT_SIZE];
  // The name is built from the source name plus an underscore, then 1, 2 and so on until one is
  // free. Since pts_.crd exists, the first answer is pts_1.crd.
  ASSERT_TRUE(MakeTempCoordPath(temp, path.c_str(), COORD_FORMAT_NEW_CRD));
  EXPECT_EQ(std::string(temp), folder.File("pts_1.crd"));
  EXPECT_TRUE(std::filesystem::exists(temp));  // the name is taken as it is chosen
  // The call before created its file, so the same request now moves on to the next number; without
  // that, two callers could get one name.
  ASSERT_TRUE(MakeTempCoordPath(temp, path.c_str(), COORD_FORMAT_NEW_CRD));
  EXPECT_EQ(std::string(temp), folder.File("pts_2.crd"));
  std::filesystem::create_directory(folder.File("dir.v2"));
  ASSERT_TRUE(MakeTempCoordPath(temp, (folder.File("dir.v2") + "/pts").c_str(), COORD_FORMAT_NEW_CRD));
  EXPECT_EQ(std::string(temp), folder.File("dir.v2") + "/pts_.crd");  // the folder's dot is no extension
  // A folder that does not exist makes the call fail, since the file cannot be created.
  EXPECT_FALSE(MakeTempCoordPath(temp, folder.File("missing/pts.crd").c_str(), COORD_FORMAT_NEW_CRD));
  // A real removal uses a temporary file beside the user's pts_.crd and must leave that file
  // alone.
  EXPECT_EQ(Store().RemovePoints("1", nullptr, &g_coordFile), 1);
  EXPECT_EQ(ReadBytes(folder.File("pts_.crd")), "user data");
}

}  // namespace

namespace {

// A numeric header whose highest number is no count of points: the file is
// damaged (or not a coordinate file at all) and is neither opened nor written.
TEST_F(CrdTest, NumericHeaderThatIsNoCountIsRefused) {
  // These cover the ways a double can fail as a count: not a number, infinite, too big for a
  // 64-bit integer (9.3e18 is just above that limit), one above the highest allowed number,
  // negative, and fractional. Converting the first five to an integer unchecked would be undefined
  // behaviour.
  const double hostile[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300,
                            9.3e18,
                            100000.0,
                            -5.0,
                            2.5};
  for (double highest : hostile) {
    std::string bytes = NumericCrdBytes({{"1", 10, 20, 1, "one"}, {"2", 30, 40, 1, "two"}}, 2);
    // The value is patched in afterwards because the fixture sizes its buffer from the highest
    // number and could not be called with these.
    PutDoubleAt(bytes, 0, highest);
    std::string path = folder.File("hostile.crd");
    WriteBytes(path, bytes);
    CCrdFile store;
    // The test opens this store directly, without the handle that would detect the format, so it
    // sets the format itself.
    store.format = COORD_FORMAT_NUMERIC_CRD;
    EXPECT_EQ(store.Open(path.c_str()), 0) << highest;
    EXPECT_EQ(store.lastError, COORD_ERR_CANNOT_OPEN) << highest;
    EXPECT_EQ(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE), 0) << highest;
    CoordPoint p(1, 1, 1, "3", "", "");
    // A store whose open failed must refuse writes too, and the bytes on disk must not change.
    EXPECT_EQ(store.WritePoint(&p, 1), 0) << highest;
    EXPECT_EQ(ReadBytes(path), bytes) << highest;
  }
  // A text export named .crd is no numeric file either.
  std::string csv = "1,100.0,200.0,10.0,FENCE\n2,101.0,201.0,11.0,POST\n";
  std::string path = folder.File("export.crd");
  WriteBytes(path, csv);
  EXPECT_EQ(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE), 0);
  EXPECT_EQ(ReadBytes(path), csv);
}

// A creation whose new file cannot take the old one's place (the staged file
// is taken away, as a full or read-only folder would refuse it, whoever runs
// the test) reports the failure and keeps the old file and its notes.
TEST_F(CrdTest, CreationThatCannotReplaceKeepsTheFile) {
  std::string path = folder.File("site.crd");
  std::string old = NewCrdBytes({{"A1", 100.0, 200.0, 10.0, "STAKE"}});
  WriteBytes(path, old);
  WriteBytes(folder.File("site.not"), "PT_ID:A1\nnote\n");
  // The observer runs inside the creation, at the point where the new file is complete but has not
  // yet replaced the old one. Deleting the staged .tmp file there makes the replacement fail.
  isam::SetStepObserver([&](const char* step) {
    if (strcmp(step, "file.staged") != 0) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.path().extension() == ".tmp") std::filesystem::remove(entry.path());
  });
  arx::ClearTranscript();
  EXPECT_FALSE(g_coordFile.OpenCoordFile(path.c_str(), 1, COORD_FORMAT_NEW_CRD));
  // The observer is global and captures this test's variables by reference, so it has to be
  // removed before the test ends.
  isam::SetStepObserver(nullptr);
  EXPECT_NE(host.Output().find("Can't open new file " + path), std::string::npos) << host.Output();
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_TRUE(std::filesystem::exists(folder.File("site.not")));
}

// During a run of out-of-order writes a point is found without sorting the
// file; the walk that follows sorts it once and goes on from that point.
TEST_F(CrdTest, PointsFoundDuringARunOfWritesWalkOnInOrder) {
  std::string path = Open("run.crd", NewCrdBytes({}));
  for (const char* id : {"B", "A", "D", "C"}) {
    CoordPoint p(1, 2, 3, id, id, "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1)) << id;
  }
  // The search ignores case, and here it works on records still in the order B, A, D, C.
  ASSERT_EQ(Store().FindPoint("b", &point, 0, 1), 1);
  EXPECT_STREQ(point.description, "B");
  EXPECT_EQ(TextAt(ReadBytes(path), 72, 32), "New CRD Format");  // not sorted for a look-up
  EXPECT_EQ(Store().FindPoint("E", &point, 0, 1), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
  // Repeated because the failed search for E came in between; the cursor taken next has to start
  // from B.
  ASSERT_EQ(Store().FindPoint("B", &point, 0, 1), 1);
  CoordCursor cursor;
  // The cursor is taken before the sort and must follow its point through it. B is the first
  // record now and the second once sorted; a cursor that kept the bare position would return B
  // again instead of C.
  Store().GetCursor(&cursor);
  std::vector<std::string> after;
  while (Store().ReadRelative(&cursor, &point, 1)) after.push_back(point.id);
  EXPECT_EQ(after, (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(TextAt(ReadBytes(path), 72, 32), "New CRD Format2");
  // BB does not exist, so direction 1 gives the next identifier in sorted order, C, although D was
  // written before it.
  ASSERT_EQ(Store().FindPoint("BB", &point, 1, 1), 1);  // a directed search goes by the sorted file
  EXPECT_STREQ(point.id, "C");
}

}  // namespace
