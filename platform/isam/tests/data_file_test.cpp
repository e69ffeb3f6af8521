/*
 * Drives the record file through its public calls: take a position, write it, read it, release it,
 * close and reopen. The fixture creates a new file of 16-byte records in a scratch folder before
 * each test, so the first position handed out is 0. Refusals are checked by the false result
 * together with the lastError() code. Two tests also look at or patch the raw bytes, which ties
 * them to the layout on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "isam/isam.h"
#include "test_support/scratch_folder.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(data.Create(path, 16)); }
  std::string Record(char fill) { return std::string(16, fill); }
  test_support::ScratchFolder dir;
  // Built from dir, so it has to stay declared after it; data comes last and is therefore
  // destroyed before the folder is.
  std::string path = dir.File("points.dat");
  isam::DataFile data;
};

TEST_F(DataFileTest, FirstRecordSitsAfterTheHeaderAndTheFileStartsWithA) {
  isam::RecordPos pos = -1;
  ASSERT_TRUE(data.NewRecord(&pos));
  EXPECT_EQ(pos, 0);
  ASSERT_TRUE(data.WriteRecord(pos, "XXXX" + std::string(12, ' ')));
  data.Close();
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes[0], 'a');
  // find gives the first match, so this also requires that the header contains no "XX" of its own.
  EXPECT_EQ(bytes.find("XX"), static_cast<size_t>(isam::DataFile::FIRST_RECORD_OFFSET));
}

TEST_F(DataFileTest, RecordsSurviveReopen) {
  isam::RecordPos a, b;
  ASSERT_TRUE(data.NewRecord(&a));
  ASSERT_TRUE(data.NewRecord(&b));
  ASSERT_TRUE(data.WriteRecord(a, Record('a')));
  ASSERT_TRUE(data.WriteRecord(b, Record('b')));
  data.Close();
  ASSERT_TRUE(data.Open(path));
  EXPECT_EQ(data.RecordLength(), 16u);
  std::string record;
  ASSERT_TRUE(data.ReadRecord(b, &record));
  EXPECT_EQ(record, Record('b'));
  ASSERT_TRUE(data.ReadRecord(a, &record));
  EXPECT_EQ(record, Record('a'));
}

TEST_F(DataFileTest, ReleasedPositionsAreReusedLastFirst) {
  isam::RecordPos pos[3];
  for (auto& p : pos) {
    ASSERT_TRUE(data.NewRecord(&p));
    ASSERT_TRUE(data.WriteRecord(p, Record('r')));
  }
  // Releasing 0 and then 2 leaves 2 at the head of the free list: NewRecord hands out 2, then 0,
  // and only then a new position, 3.
  ASSERT_TRUE(data.ReleaseRecord(pos[0]));
  ASSERT_TRUE(data.ReleaseRecord(pos[2]));
  std::string record;
  EXPECT_FALSE(data.ReadRecord(pos[2], &record));
  EXPECT_EQ(data.lastError(), isam::BAD_POSITION);
  data.Close();
  ASSERT_TRUE(data.Open(path));  // the free list is kept in the file
  isam::RecordPos again;
  ASSERT_TRUE(data.NewRecord(&again));
  EXPECT_EQ(again, pos[2]);
  ASSERT_TRUE(data.NewRecord(&again));
  EXPECT_EQ(again, pos[0]);
  ASSERT_TRUE(data.NewRecord(&again));
  EXPECT_EQ(again, 3);
  EXPECT_EQ(data.SlotCount(), 4);
}

TEST_F(DataFileTest, MisuseIsRefusedWithAnError) {
  isam::RecordPos pos;
  ASSERT_TRUE(data.NewRecord(&pos));
  std::string record;
  EXPECT_FALSE(data.ReadRecord(pos, &record));  // allocated, never written
  EXPECT_EQ(data.lastError(), isam::BAD_POSITION);
  EXPECT_FALSE(data.WriteRecord(pos, "short"));
  EXPECT_EQ(data.lastError(), isam::BAD_LENGTH);
  // Only position 0 has been handed out, so 7 lies past the end; the record has the right length,
  // which leaves the position as the sole reason to refuse.
  EXPECT_FALSE(data.WriteRecord(7, Record('x')));
  EXPECT_EQ(data.lastError(), isam::BAD_POSITION);
  EXPECT_FALSE(data.ReadRecord(-1, &record));
  EXPECT_EQ(data.lastError(), isam::BAD_POSITION);
  ASSERT_TRUE(data.ReleaseRecord(pos));
  EXPECT_FALSE(data.ReleaseRecord(pos));  // twice would put it on the list twice
  EXPECT_EQ(data.lastError(), isam::BAD_POSITION);
}

TEST_F(DataFileTest, SecondWriterIsLockedOutAndCreateNeverReplaces) {
  isam::DataFile second;
  EXPECT_FALSE(second.Open(path));
  EXPECT_EQ(second.lastError(), isam::LOCKED);
  // Closed first so that Create fails because the file exists and not because it is locked.
  data.Close();
  EXPECT_FALSE(second.Create(path, 16));
  EXPECT_EQ(second.lastError(), isam::CANNOT_CREATE);
  EXPECT_TRUE(second.Open(path));
}

TEST_F(DataFileTest, ForeignOrMissingFilesDoNotOpen) {
  std::string other = dir.File("other.dat");
  std::ofstream(other) << "New CRD Format2 and some more bytes than a header holds, surely enough";
  isam::DataFile file;
  EXPECT_FALSE(file.Open(other));
  EXPECT_EQ(file.lastError(), isam::CORRUPT);
  EXPECT_FALSE(file.Open(dir.File("missing.dat")));
  EXPECT_EQ(file.lastError(), isam::CANNOT_OPEN);
  isam::RecordPos pos;
  EXPECT_FALSE(file.NewRecord(&pos));
  EXPECT_EQ(file.lastError(), isam::NOT_OPEN);
}

}  // namespace

namespace {

// A slot count that the file cannot hold is damage: the file is refused and
// not grown.
TEST_F(DataFileTest, SlotCountBeyondTheFileIsRefused) {
  isam::RecordPos pos;
  ASSERT_TRUE(data.NewRecord(&pos) && data.WriteRecord(pos, Record('a')));
  data.Close();
  // The file holds one record. 12 is a near miss, and 2^62 records of 16 bytes make 2^66, a size
  // that wraps in 64-bit arithmetic.
  for (int64_t claimed : {int64_t{1000000000}, int64_t{12}, int64_t{1} << 62}) {
    std::string bytes = ReadBytes(path);
    // The count sits at bytes 32 to 39, lowest byte first: 12 becomes 0C followed by seven zero
    // bytes.
    for (int i = 0; i < 8; ++i) bytes[32 + i] = static_cast<char>((static_cast<uint64_t>(claimed) >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(data.Open(path)) << claimed;
    EXPECT_EQ(data.lastError(), isam::CORRUPT) << claimed;
    EXPECT_EQ(ReadBytes(path).size(), bytes.size()) << claimed;
  }
}

}  // namespace
