/*
 * Exercises the indexed coordinate store on real files in a scratch folder, partly through the
 * global handle and partly on the store behind it. Pairs come either from the store itself or from
 * BuildPair, which lays out each record version byte by byte so that reading is checked
 * independently of writing. Most tests open a pair, change it, then compare the lookup, the count,
 * the range walk and lastError with each other. The durability tests hook the step observer,
 * either to kill a forked writer after a given step or to record the order of steps. A store holds
 * a lock on its pair, so tests close the handle before opening the same files elsewhere.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "coordfile/coord_handle.h"
#include "coordfile/isam_coord_file.h"
#include "crd_fixtures.h"
#include "isam/isam.h"
#include "test_support.h"

namespace {

// An indexed pair laid out by hand in a given record version, so the store
// is shown to read what it did not write itself.
void BuildPair(const std::string& dataPath, const std::string& indexPath, int version, int width,
               const std::vector<FixturePoint>& points, const char* code = "") {
  // Each table is indexed by the record version. A record is the code field, the key, three 8-byte
  // coordinates and the description, so version 3 has 4 + 10 + 24 = 38 bytes before the
  // description width is added. Version 1 comes to 2 + 5 + 24 = 31 but is 33, as it has two more
  // bytes for the second half of the code.
  const int codeField[] = {2, 2, 3, 4}, keyWidth[] = {5, 5, 10, 10}, fixed[] = {31, 33, 37, 38};
  int c = codeField[version], k = keyWidth[version];
  isam::DataFile data;
  isam::IndexFile index;
  ASSERT_TRUE(data.Create(dataPath, fixed[version] + width));
  ASSERT_TRUE(index.Create(indexPath, k));
  // The header takes up a whole record of the same length as a point, because the data file is
  // created with one record length. Its code field holds X's and its key zero bytes, where a point
  // has blanks and text.
  std::string header(fixed[version] + width, ' ');
  header.replace(0, c, std::string(c, 'X'));
  header.replace(c, k, std::string(k, '\0'));
  uint16_t w = static_cast<uint16_t>(width);
  memcpy(&header[c + k], &w, 2);
  // The count starts at c + k + 2 in each version but is 16 bits wide in versions 0 and 1 and 32
  // bits in 2 and 3. For the older two that is offset 9, with the code width at 13. For version 3
  // the count is at 16 and the single byte 1 at 4 + 20 + 6 = 30.
  if (version <= 1) {
    uint16_t count = static_cast<uint16_t>(points.size()), codeWidth = version == 1 ? 4 : 2;
    memcpy(&header[c + k + 2], &count, 2);
    memcpy(&header[13], &codeWidth, 2);
  } else {
    uint32_t count = static_cast<uint32_t>(points.size());
    memcpy(&header[c + k + 2], &count, 4);
    header[c + 2 * k + 6] = 1;
  }
  isam::RecordPos pos;
  // The header must be the first record, so it goes in before any point, and it gets an index key
  // of its own. The && chain adds a key only after its record has been written.
  ASSERT_TRUE(data.NewRecord(&pos) && data.WriteRecord(pos, header) && index.AddKey(std::string(k, '\0'), pos));
  for (const FixturePoint& p : points) {
    std::string record(fixed[version] + width, ' ');
    // Keys are right-justified with blanks: "12" in a five-wide key becomes three blanks and "12".
    // The identifier must not be longer than k, since the unsigned subtraction would wrap round
    // and the string constructor would throw.
    std::string key = std::string(k - p.id.size(), ' ') + p.id;
    // The code is cut to the field at the front of the record; a shorter one such as "TR" in three
    // places keeps a trailing blank.
    record.replace(0, strlen(code), code, std::min<size_t>(strlen(code), c));
    record.replace(c, k, key);
    // Northing comes before easting, so the first coordinate is read back as y and the second as
    // x. The offsets are not aligned for a double (c + k is 7 in version 1), hence memcpy.
    memcpy(&record[c + k], &p.northing, 8);
    memcpy(&record[c + k + 8], &p.easting, 8);
    memcpy(&record[c + k + 16], &p.elevation, 8);
    // Replacing just as many characters as the text has leaves blanks behind it and the record
    // length unchanged. The text must fit the width, or the record would outgrow the length given
    // to Create.
    record.replace(c + k + 24, p.description.size(), p.description);
    ASSERT_TRUE(data.NewRecord(&pos) && data.WriteRecord(pos, record) && index.AddKey(key, pos));
  }
}

class IsamStoreTest : public ::testing::Test {
 protected:
  // The cast is unchecked, so this may be called only while the handle holds an indexed store.
  // Call it afresh after each open instead of keeping the reference, as the handle may then hold
  // another store.
  CIsamCoordFile& Store() { return *static_cast<CIsamCoordFile*>(g_coordFile.Store()); }
  HostSession host;
  ScratchFolder folder;
  CoordPoint point;
};

TEST_F(IsamStoreTest, NewIndexedCrdThroughTheHandle) {
  // With this setting, opening a missing .crd without naming a format creates an indexed pair.
  host.SetLispShort("new_crdform", 4);
  std::string path = folder.File("job.crd");
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_ISAM_CRD);
  EXPECT_TRUE(std::filesystem::exists(folder.File("job.idx")));
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes[0], 'a');
  // The explicit length keeps the zero byte in the expected string. The three bytes are the
  // two-place code field of the header and the first byte of its key.
  EXPECT_EQ(bytes.substr(isam::DataFile::FIRST_RECORD_OFFSET, 3), std::string("XX\0", 3));
  EXPECT_EQ(Store().descriptor->version, 1);
  // Both sizes include the terminator: 31 characters of description and 5 of identifier.
  EXPECT_EQ(Store().GetDescriptionSize(), 32);
  EXPECT_EQ(Store().GetIdSize(), 6);
  g_coordFile.CloseCoordFile();
  EXPECT_EQ(DetectCoordFormat(path.c_str()), COORD_FORMAT_ISAM_CRD);
  std::filesystem::remove(folder.File("job.idx"));
  // Clearing the transcript here means that the last check sees only what detection and the
  // refused open print, which must be nothing.
  arx::ClearTranscript();
  EXPECT_EQ(DetectCoordFormat(path.c_str()), COORD_FORMAT_MISSING_INDEX);
  EXPECT_FALSE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(host.Output(), "");
}

TEST_F(IsamStoreTest, RecordVersionsAreReadAsFound) {
  struct Case {
    int version;
    const char* extension;
    const char* index;
    const char* id;
    int format;
    int codeWidth;
  };
  // Version 1 reports a code width of 4 although its front field has two places, because the other
  // two lie elsewhere in the record. Versions 2 and 3 share the .kgc extension, so only the
  // contents can tell them apart.
  for (const Case& c :
       {Case{0, "crd", "idx", "12", COORD_FORMAT_ISAM_CRD, 2}, Case{1, "crd", "idx", "12", COORD_FORMAT_ISAM_CRD, 4},
        Case{2, "kgc", "kgi", "P12", COORD_FORMAT_ISAM_KGC, 3},
        Case{3, "kgc", "kgi", "P12", COORD_FORMAT_ISAM_KGC, 4}}) {
    std::string name = "v" + std::to_string(c.version);
    std::string path = folder.File(name + "." + c.extension);
    BuildPair(path, folder.File(name + "." + c.index), c.version, 20,
              {{c.id, 100.5, 200.25, COORD_NO_ELEVATION, "Oak tree"}, {"7", 1, 2, 3, "Post"}}, "TR");
    ASSERT_EQ(DetectCoordFormat(path.c_str()), c.format) << c.version;
    ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE)) << c.version;
    EXPECT_EQ(Store().descriptor->version, c.version);
    EXPECT_EQ(Store().GetAuxFieldSize(), c.codeWidth + 1);
    // The pair was built with width 20; the terminator makes it 21.
    EXPECT_EQ(Store().GetDescriptionSize(), 21);
    EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 2);
    ASSERT_TRUE(Store().FindPoint(c.id, &point, 0, 1)) << c.version;
    EXPECT_EQ(point.y, 100.5);
    EXPECT_EQ(point.x, 200.25);
    EXPECT_EQ(point.z, COORD_NO_ELEVATION);
    EXPECT_STREQ(point.description, "Oak tree");
    EXPECT_STREQ(point.code, "TR");
    EXPECT_STREQ(g_coordFile.GetLowId(), "7");
    // "7" was stored second but must come first, which shows that the walk follows identifiers and
    // not record positions. "P12" also comes after it, as digits go before letters.
    EXPECT_EQ(WalkRange(nullptr), (std::vector<std::string>{"7", c.id}));
    g_coordFile.CloseCoordFile();
  }
}

TEST_F(IsamStoreTest, KeyRulesAndErrors) {
  host.SetLispShort("new_crdform", 4);
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("n.crd").c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  struct Case {
    const char* id;
    const char* description;
    const char* code;
    int error;
  };
  // One character more than the 31 that a new pair holds. The string is declared outside the loop
  // because the case keeps only a pointer to its text.
  std::string longDescription(32, 'd');
  for (const Case& c :
       {Case{"70000", "", "", COORD_ERR_BAD_RECORD_KEY}, Case{"A1", "", "", COORD_ERR_BAD_RECORD_KEY},
        Case{"A-1", "", "", COORD_ERR_ID_NOT_NUMERIC}, Case{"12345678901", "", "", COORD_ERR_ID_TOO_LONG},
        Case{"5", longDescription.c_str(), "", COORD_ERR_DESCRIPTION_TOO_LONG},
        Case{"5", "", "ABCDE", COORD_ERR_CODE_TOO_LONG}}) {
    CoordPoint p(1, 1, 1, c.id, c.description, c.code);
    EXPECT_EQ(Store().WritePoint(&p, 1), 0) << c.id;
    EXPECT_EQ(Store().lastError, c.error) << c.id;
  }
  struct Valid {
    const char* id;
    int code;
  };
  // ValidateId gives a finer reason than WritePoint for the same identifier: 70000 is a bad record
  // key when written but "too large" here. It has five digits and so fits the key; its value is
  // what fails. "123456" fails on length, and the blanks around 42 are ignored.
  for (const Valid& v : {Valid{"70000", COORD_ERR_NUMBER_TOO_LARGE}, Valid{"0", COORD_ERR_NUMBER_TOO_SMALL},
                         Valid{"123456", COORD_ERR_ID_TOO_LONG}, Valid{"1A", COORD_ERR_ID_NOT_NUMERIC},
                         Valid{"", COORD_ERR_ID_EMPTY}, Valid{" 42 ", COORD_OK}})
    EXPECT_EQ(Store().ValidateId(v.id), v.code) << v.id;
  CoordPoint four(1, 2, 3, "4", "Four", "ABCD");
  ASSERT_TRUE(Store().WritePoint(&four, 1));
  ASSERT_TRUE(Store().FindPoint("4", &point, 0, 1));
  EXPECT_STREQ(point.code, "ABCD");  // version 1 keeps four characters in two places
  // The three failed lookups must stay distinguishable: a valid key that is absent, a key that
  // cannot exist in this pair, and an empty identifier.
  EXPECT_EQ(Store().FindPoint("9", &point, 0, 1), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
  EXPECT_EQ(Store().FindPoint("X", &point, 0, 1), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_BAD_RECORD_KEY);
  EXPECT_EQ(Store().FindPoint("", &point, 0, 1), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_ID_EMPTY);
}

TEST_F(IsamStoreTest, VersionZeroRefusesLongCodes) {
  std::string path = folder.File("v0.crd");
  BuildPair(path, folder.File("v0.idx"), 0, 10, {});
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  // Three characters are one too many for the two code places of version 0; a version 1 pair
  // accepts four.
  CoordPoint p(1, 1, 1, "3", "", "ABC");
  EXPECT_EQ(Store().WritePoint(&p, 1), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_CODE_TOO_LONG);
}

TEST_F(IsamStoreTest, AlphanumericKeysWriteFindReplaceAndRemove) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("a.kgc").c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  EXPECT_EQ(Store().descriptor->version, 3);
  for (const char* id : {"p1", "P2", "P3", "Q1", "P10"}) {
    CoordPoint p(1, 2, 3, id, id, "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1)) << id;
  }
  // Writing an identifier that is already there replaces the point, so the count below stays at 5.
  // Letter case does not matter: "p2" finds "P2", and "p1" comes back as "P1".
  CoordPoint again(9, 9, 9, "P2", "moved", "");
  ASSERT_TRUE(g_coordFile.WriteCoordPoint(&again, 1));
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 5);
  ASSERT_TRUE(g_coordFile.FindCoordPoint("p2", &point, 1));
  EXPECT_STREQ(point.description, "moved");
  // The header keeps the highest key of the index (right-justified text);
  // the handle's highest and lowest go by natural order.
  EXPECT_EQ(Store().descriptor->highestKey, "P10");
  EXPECT_STREQ(g_coordFile.GetHighId(), "Q1");
  EXPECT_STREQ(g_coordFile.GetLowId(), "P1");
  // In a ten-wide key, P10 has its "P" where Q1 still has a blank, so P10 is the highest index key
  // although Q1 is the highest in natural order. Removing it makes the store look for a new
  // highest key for the header.
  ASSERT_TRUE(Store().RemovePoint("P10", &g_coordFile));
  EXPECT_EQ(Store().descriptor->highestKey, "Q1");  // the next smaller key
  EXPECT_EQ(Store().RemovePoint("P10", &g_coordFile), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
  ASSERT_TRUE(Store().RemovePoint("Q1", &g_coordFile));
  EXPECT_STREQ(g_coordFile.GetHighId(), "P3");
  g_coordFile.CloseCoordFile();
  // Reopening checks that the count and the highest identifier come out the same from the files as
  // they did from the open store.
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("a.kgc").c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 3);
  EXPECT_STREQ(g_coordFile.GetHighId(), "P3");
}

TEST_F(IsamStoreTest, RangeRemovalSkipsNothing) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("r.kgc").c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  for (const char* id : {"A1", "A1B", "A2", "A3", "B1"}) {
    CoordPoint p(1, 2, 3, id, "x", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1));
  }
  // Stepping the identifier A1 -> A2 would pass A1B by.
  EXPECT_EQ(Store().RemovePoints("A3-A1", nullptr, &g_coordFile), 4);
  // The range was given from high to low and still took in A1, A1B, A2 and A3, so only B1 is left.
  EXPECT_EQ(WalkRange(nullptr), (std::vector<std::string>{"B1"}));
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("n.crd").c_str(), 1, COORD_FORMAT_ISAM_CRD));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  for (const char* id : {"2", "3", "4", "5", "6"}) {
    CoordPoint p(1, 2, 3, id, std::string(id) == "4" ? "keep" : "drop", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1));
  }
  // The second argument filters by description without regard to case. Of 5, 4 and 3, point 4 says
  // "keep", so two are removed.
  EXPECT_EQ(Store().RemovePoints("5-3", "DROP", &g_coordFile), 2);
  EXPECT_EQ(WalkRange(nullptr), (std::vector<std::string>{"2", "4", "6"}));
  EXPECT_EQ(Store().RemovePoints("all", nullptr, &g_coordFile), 3);
  // Removing from an empty pair returns 0 and sets an error, so a caller can tell that nothing
  // matched.
  EXPECT_EQ(Store().RemovePoints("all", nullptr, &g_coordFile), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
}

TEST_F(IsamStoreTest, ClearingKeepsTheDescriptionWidth) {
  std::string path = folder.File("w.kgc");
  // A description of 50 characters in a width of 60 makes a change of width show up: the cleared
  // pair must still report 60 plus the terminator.
  BuildPair(path, folder.File("w.kgi"), 3, 60, {{"1", 1, 1, 1, std::string(50, 'd')}});
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_EQ(g_coordFile.Store()->RemoveAllPoints(&g_coordFile), 1);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 0);
  EXPECT_EQ(Store().GetDescriptionSize(), 61);
  // Only the data file and its index may remain; a temporary file left behind by the clearing
  // would raise the number to three.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(IsamStoreTest, TooManyStoresAndSecondWriter) {
  std::string path = folder.File("s.kgc");
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  CIsamCoordFile second;
  EXPECT_EQ(second.Open(path.c_str()), 0);  // the pair is locked by the first store
  EXPECT_EQ(second.lastError, COORD_ERR_IO);
  std::vector<std::unique_ptr<CIsamCoordFile>> many;
  while (CIsamCoordFile::LiveCount() < 8) many.push_back(std::make_unique<CIsamCoordFile>());
  // Closing gives up the lock on the pair, so that the refusal below is due to the number of live
  // stores. Stores count from construction, even if they never open a file, and the vector keeps
  // them alive until the test ends.
  g_coordFile.CloseCoordFile();
  CIsamCoordFile eighth;
  EXPECT_EQ(eighth.Open(path.c_str()), 0);
  EXPECT_EQ(eighth.lastError, COORD_ERR_TOO_MANY_STORES);
}

TEST_F(IsamStoreTest, DamagedFilesFailTheOpenNotTheProcess) {
  std::string path = folder.File("d.kgc");
  BuildPair(path, folder.File("d.kgi"), 3, 20, {{"1", 1, 1, 1, "x"}});
  std::string index = ReadBytes(folder.File("d.kgi"));
  // The size stays the same, so the damage can be noticed only from the contents of the index.
  WriteBytes(folder.File("d.kgi"), std::string(index.size(), '\x5a'));
  CIsamCoordFile store;
  EXPECT_EQ(store.Open(path.c_str()), 0);
  EXPECT_EQ(store.lastError, COORD_ERR_IO);
  std::string data = ReadBytes(path);
  data.replace(1, 12, std::string(12, 'q'));  // keeps the leading 'a' and the signature
  WriteBytes(path, data);
  // An intact index from another pair replaces the damaged one, which leaves the data file as the
  // reason for the second failure. The same store object is used again, so a failed open must not
  // prevent a later attempt.
  BuildPair(folder.File("e.kgc"), folder.File("e.kgi"), 3, 20, {});
  std::filesystem::copy_file(folder.File("e.kgi"), folder.File("d.kgi"),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(store.Open(path.c_str()), 0);
  EXPECT_EQ(store.lastError, COORD_ERR_IO);
}

// A writer killed between any two steps of replacing, adding and removing
// points: every point that was there before is found again.
TEST_F(IsamStoreTest, KilledWriterLosesNoPoint) {
  std::string original = folder.File("c.kgc");
  ASSERT_TRUE(g_coordFile.OpenCoordFile(original.c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  for (int n = 1; n <= 10; ++n) {
    CoordPoint p(n, n, n, ("P" + std::to_string(n)).c_str(), "old", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1));
  }
  g_coordFile.CloseCoordFile();
  bool finished = false;
  // Each round lets the writer get one step further, until it finishes unharmed. The limit of 60
  // ends the loop if it never does, and the check after the loop then fails.
  for (int killAt = 1; !finished && killAt < 60; ++killAt) {
    // Every round starts from a fresh copy of the ten points, so the effects of one kill cannot
    // carry over into the next.
    ScratchFolder copy;
    std::filesystem::copy(original, copy.File("c.kgc"));
    std::filesystem::copy(folder.File("c.kgi"), copy.File("c.kgi"));
    pid_t child = fork();
    if (child == 0) {
      int steps = 0;
      // The observer is set in the child's memory only, so the parent can open the files without
      // being killed. SIGKILL runs no destructors and flushes no buffers, which leaves the files
      // as a sudden death would.
      isam::SetStepObserver([&](const char*) {
        if (++steps == killAt) raise(SIGKILL);
      });
      CCoordFileHandle handle;
      CoordPoint replaced(0, 0, 0, "P3", "new", ""), added(0, 0, 0, "P11", "new", "");
      bool ok = handle.OpenCoordFile(copy.File("c.kgc").c_str(), 0, COORD_FORMAT_NONE) &&
                handle.WriteCoordPoint(&replaced, 1) && handle.Store()->RemovePoint("P5", &handle) &&
                handle.WriteCoordPoint(&added, 1);
      // _exit skips the destructors and exit handlers inherited from the parent; otherwise the
      // child could delete the scratch folders that the parent still needs.
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ASSERT_TRUE(g_coordFile.OpenCoordFile(copy.File("c.kgc").c_str(), 0, COORD_FORMAT_NONE)) << killAt;
    int found = 0;
    for (int n = 1; n <= 11; ++n) {
      std::string id = "P" + std::to_string(n);
      bool present = g_coordFile.FindCoordPoint(id.c_str(), &point, 1);
      // P5 is being removed and P11 added, so either may be present or absent, depending on the
      // step. The other nine must be found after any kill.
      if (n <= 10 && n != 5) {
        ASSERT_TRUE(present) << id << " lost, kill at " << killAt;
      }
      found += present;
      // P3 may carry the old or the new description. P5, if it is still there, must be unchanged.
      if (present && n != 3 && n != 11) {
        EXPECT_STREQ(point.description, "old");
      }
    }
    // The count must agree with the lookups at every kill point. After a full run both are 10: ten
    // points, less P5, plus P11.
    EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), found) << killAt;
    g_coordFile.CloseCoordFile();
  }
  EXPECT_TRUE(finished);
}

}  // namespace

namespace {

// A cut index is refused with an error and the data file is left as it was.
TEST_F(IsamStoreTest, TruncatedIndexIsRefused) {
  std::string path = folder.File("cut.kgc"), index = folder.File("cut.kgi");
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  for (int n = 1; n <= 3000; ++n) {
    CoordPoint p(1, 2, 3, ("P" + std::to_string(n)).c_str(), "", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1));
  }
  g_coordFile.CloseCoordFile();
  std::string data = ReadBytes(path), whole = ReadBytes(index);
  // Makes sure that the cut to 70000 bytes really removes part of the index; 3000 points are
  // written to make it that large.
  ASSERT_GT(whole.size(), 70000u);
  WriteBytes(index, whole.substr(0, 70000));
  EXPECT_FALSE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(ReadBytes(path), data);
  // With the whole index back, the pair must open with all its points, so the refused open left
  // nothing behind that blocks a later one.
  WriteBytes(index, whole);
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 3000);
}

}  // namespace

namespace {

// Identifiers of mixed lengths: the index keeps them right-justified, the
// walk goes by natural order and visits what the count counts.
TEST_F(IsamStoreTest, RangesOverMixedLengthIdsVisitWhatTheyCount) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("mixed.kgc").c_str(), 0, COORD_FORMAT_NONE));
  for (const char* id : {"B", "C", "AA", "10", "9", "A1", "Z"}) {
    CoordPoint p(1, 2, 3, id, "", "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1)) << id;
  }
  // Right-justified, the index order would be 9, B, C, Z, 10, A1, AA, since shorter keys start
  // with more blanks. A walk from 9 to Z in that order would stop before 10, A1 and AA.
  std::vector<std::string> natural = {"9", "10", "A1", "AA", "B", "C", "Z"};
  EXPECT_EQ(WalkRange("ALL").size(), 7u);
  EXPECT_EQ(g_coordFile.CountPointsInRange("ALL"), 7);
  struct Case {
    const char* range;
    std::vector<std::string> ids;
  };
  // The cases cover a descending range, a list with a gap, a bound that names no point (5) and a
  // range with no points in it. The walk, the count and IsPointInRange must agree on each one.
  for (const Case& c :
       {Case{"9-Z", natural}, Case{"Z-9", {"Z", "C", "B", "AA", "A1", "10", "9"}},
        Case{"10-B", {"10", "A1", "AA", "B"}}, Case{"A1,C-Z", {"A1", "C", "Z"}}, Case{"5-9", {"9"}}, Case{"D-Y", {}}}) {
    EXPECT_EQ(WalkRange(c.range), c.ids) << c.range;
    EXPECT_EQ(g_coordFile.CountPointsInRange(c.range), static_cast<int>(c.ids.size())) << c.range;
    for (const std::string& id : natural) {
      bool walked = std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end();
      EXPECT_EQ(IsPointInRange(id.c_str(), c.range) == 1, walked) << id << " in " << c.range;
    }
  }
  // Removal must follow natural order as well: in index order 10 comes after B, yet 10, A1, AA and
  // B all have to go.
  EXPECT_EQ(Store().RemovePoints("10-B", nullptr, &g_coordFile), 4);
  EXPECT_EQ(WalkRange("ALL"), (std::vector<std::string>{"9", "C", "Z"}));
}

// Numeric keys are numbers: 7, 07 and 007 name one point.
TEST_F(IsamStoreTest, NumericKeysCompareByValue) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("zeros.crd").c_str(), 1, COORD_FORMAT_ISAM_CRD));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
  // Each write replaces the one before, so a single point remains with the last description,
  // "007". Its identifier is read back without leading zeros, and any spelling of the number finds
  // or removes it.
  for (const char* id : {"7", "07", "007"}) {
    CoordPoint p(1, 2, 3, id, id, "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1)) << id;
  }
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 1);
  for (const char* id : {"7", "07", "0007"}) {
    ASSERT_TRUE(g_coordFile.FindCoordPoint(id, &point, 1)) << id;
    EXPECT_STREQ(point.id, "7");
    EXPECT_STREQ(point.description, "007");
  }
  ASSERT_TRUE(Store().RemovePoint("07", &g_coordFile));
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 0);
}

}  // namespace

namespace {

// The durable steps of one store operation, in order.
std::vector<std::string> StepsOf(const std::function<void()>& operation) {
  std::vector<std::string> steps;
  // The observer refers to the local vector, so it has to be cleared before returning; a later
  // step would otherwise write to a vector that no longer exists.
  isam::SetStepObserver([&](const char* step) { steps.push_back(step); });
  operation();
  isam::SetStepObserver(nullptr);
  return steps;
}

// Position of `step` in `steps`, or -1.
int At(const std::vector<std::string>& steps, const char* step) {
  // Gives the first occurrence. The -1 for a missing step is lower than any real position, so the
  // removal check below first asks whether "index.delete" was seen at all.
  auto found = std::find(steps.begin(), steps.end(), step);
  return found == steps.end() ? -1 : static_cast<int>(found - steps.begin());
}

// A power failure keeps only what was synced: a key never points at a record
// that may not be on disk, and a record a key pointed at is released only once
// the index no longer needs it.
TEST_F(IsamStoreTest, EachStepIsSyncedBeforeTheNextReliesOnIt) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("sync.kgc").c_str(), 0, COORD_FORMAT_NONE));
  ASSERT_TRUE(g_coordFile.IsCoordFileOpen());  // the creation is complete
  CoordPoint p(1, 2, 3, "A1", "first", "");
  std::vector<std::string> added = StepsOf([&] { ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1)); });
  EXPECT_LT(At(added, "data.write"), At(added, "data.sync"));
  EXPECT_LT(At(added, "data.sync"), At(added, "index.add"));
  p.SetDescription("second");
  // A replacement writes a new record, points the key at it and releases the old record last.
  // Until the index is synced, the key on disk may still lead to the old record, which therefore
  // has to stay intact.
  std::vector<std::string> replaced = StepsOf([&] { ASSERT_TRUE(g_coordFile.WriteCoordPoint(&p, 1)); });
  EXPECT_LT(At(replaced, "data.write"), At(replaced, "data.sync"));
  EXPECT_LT(At(replaced, "data.sync"), At(replaced, "index.replace"));
  EXPECT_LT(At(replaced, "index.replace"), At(replaced, "index.sync"));
  EXPECT_LT(At(replaced, "index.sync"), At(replaced, "data.release"));
  std::vector<std::string> removed = StepsOf([&] { ASSERT_TRUE(Store().RemovePoint("A1", &g_coordFile)); });
  EXPECT_GE(At(removed, "index.delete"), 0);
  EXPECT_LT(At(removed, "index.delete"), At(removed, "index.sync"));
  EXPECT_LT(At(removed, "index.sync"), At(removed, "data.release"));
}

}  // namespace
