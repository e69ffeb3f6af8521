/*
 * Checks the ordered key index in two ways. The fixture tests work on a small sound index with
 * keys of width 4 and cover lookup, neighbours, changes, locking and order. The others write an
 * index, alter or cut its bytes on disk and open it again, expecting an error code where the
 * process might otherwise have ended. The index has to be closed before its file is read back or
 * opened a second time, since an open one holds a lock.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "index_exercise.h"
#include "isam/isam.h"
#include "test_support/scratch_folder.h"

namespace {

class IndexFileTest : public ::testing::Test {
 protected:
  // The keys go in out of order, so sorted results must come from the index. Each position equals
  // its key's number, which makes a mix-up visible.
  void SetUp() override {
    ASSERT_TRUE(index.Create(path, 4));
    for (auto [key, pos] : {std::pair{"  10", 10}, {"  30", 30}, {"  20", 20}}) ASSERT_TRUE(index.AddKey(key, pos));
  }
  test_support::ScratchFolder dir;
  std::string path = dir.File("points.idx");
  isam::IndexFile index;
  std::string key;
  isam::RecordPos pos = -1;
};

TEST_F(IndexFileTest, ExactFirstAndLastKeys) {
  ASSERT_TRUE(index.FindExact("  20", &pos));
  EXPECT_EQ(pos, 20);
  EXPECT_FALSE(index.FindExact("  25", &pos));
  EXPECT_EQ(index.lastError(), isam::NOT_FOUND);
  ASSERT_TRUE(index.FirstKey(&key, &pos));
  EXPECT_EQ(key, "  10");
  ASSERT_TRUE(index.LastKey(&key, &pos));
  EXPECT_EQ(key, "  30");
  int64_t count = 0;
  ASSERT_TRUE(index.KeyCount(&count));
  EXPECT_EQ(count, 3);
}

// The target need not be in the index: from "  25" the next key is "  30" and the previous one "
// 20". A target that is present is itself skipped, so "  20" also leads to "  30" and "  10".
TEST_F(IndexFileTest, NeighboursOfPresentAndMissingTargets) {
  struct Case {
    const char* target;
    bool above;
    bool found;
    const char* key;
  };
  for (const Case& c :
       {Case{"  20", true, true, "  30"}, Case{"  20", false, true, "  10"}, Case{"  25", true, true, "  30"},
        Case{"  25", false, true, "  20"}, Case{"  30", true, false, ""}, Case{"  10", false, false, ""},
        Case{"  05", false, false, ""}, Case{"  99", false, true, "  30"}, Case{"\0\0\0\0", true, true, "  10"}}) {
    // The explicit length keeps the target of four zero bytes whole; built from a plain C string
    // it would be empty and have the wrong width.
    std::string target(c.target, 4);
    bool found = c.above ? index.NextGreater(target, &key, &pos) : index.Previous(target, &key, &pos);
    EXPECT_EQ(found, c.found) << c.target << (c.above ? " above" : " below");
    if (found) {
      EXPECT_EQ(key, c.key) << c.target;
    } else {
      EXPECT_EQ(index.lastError(), isam::NOT_FOUND);
    }
  }
}

TEST_F(IndexFileTest, AddReplaceDeleteAndKeyRules) {
  EXPECT_FALSE(index.AddKey("  20", 99));
  EXPECT_EQ(index.lastError(), isam::DUPLICATE_KEY);
  ASSERT_TRUE(index.ReplaceKey("  20", 99));
  ASSERT_TRUE(index.FindExact("  20", &pos));
  EXPECT_EQ(pos, 99);
  EXPECT_FALSE(index.ReplaceKey("  40", 1));  // only existing keys move
  EXPECT_EQ(index.lastError(), isam::NOT_FOUND);
  ASSERT_TRUE(index.DeleteKey("  20"));
  EXPECT_FALSE(index.DeleteKey("  20"));
  EXPECT_EQ(index.lastError(), isam::NOT_FOUND);
  // Two bytes where the index wants four: the width is checked apart from whether the key exists,
  // so the error is BAD_KEY and not NOT_FOUND.
  EXPECT_FALSE(index.FindExact("20", &pos));
  EXPECT_EQ(index.lastError(), isam::BAD_KEY);
  EXPECT_FALSE(index.AddKey("123456", 1));
  EXPECT_EQ(index.lastError(), isam::BAD_KEY);
}

TEST_F(IndexFileTest, ContentWidthAndLockPersist) {
  isam::IndexFile second;
  EXPECT_FALSE(second.Open(path));
  EXPECT_EQ(second.lastError(), isam::LOCKED);
  index.Close();
  EXPECT_FALSE(second.Create(path, 4));
  ASSERT_TRUE(second.Open(path));
  EXPECT_EQ(second.KeyWidth(), 4u);
  ASSERT_TRUE(second.FindExact("  30", &pos));
  EXPECT_EQ(pos, 30);
}

// Keys compare as bytes, and padding with spaces makes that order the numeric one: " 999" sorts
// before "1000" because a space is below any digit. The 4900 keys from 100 to 4999 and the
// fixture's three give 4903.
TEST_F(IndexFileTest, ManyKeysStayOrdered) {
  char text[5];
  for (int i = 100; i < 5000; ++i) {
    snprintf(text, sizeof text, "%4d", i);
    ASSERT_TRUE(index.AddKey(text, i));
  }
  // Four spaces sort below every key here, so the first comparison holds too.
  std::string previous = "    ";
  int walked = 0;
  for (bool ok = index.FirstKey(&key, &pos); ok; ok = index.NextGreater(previous, &key, &pos)) {
    EXPECT_LT(previous, key);
    previous = key;
    ++walked;
  }
  EXPECT_EQ(walked, 4903);
}

// Damaged pages make the operations fail; the process goes on.
TEST(IndexFileOpen, DamagedPagesFailWithoutEndingTheProcess) {
  test_support::ScratchFolder dir;
  std::string path = dir.File("damaged.idx");
  {
    isam::IndexFile index;
    ASSERT_TRUE(index.Create(path, 10));
    char key[11];
    for (int i = 0; i < 5000; ++i) {
      snprintf(key, sizeof key, "%10d", i);
      ASSERT_TRUE(index.AddKey(key, i));
    }
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Starts at the third page: the first two are the meta pages, and with those intact the damage
  // is met by the operations after Open.
  for (size_t page = 2 * 4096; page < bytes.size(); page += 4096)
    for (size_t i = 0; i < 64; ++i) bytes[page + i] = static_cast<char>(i * 37);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  // In a child: the library gives up part-way through its work, and what it
  // held at that moment is not returned; the child's exit shows the outcome.
  pid_t child = fork();
  if (child == 0) {
    isam::IndexFile index;
    bool failed = !index.Open(path);
    isam::RecordPos pos;
    for (int i = 0; i < 5000 && !failed; i += 250) {
      char key[11];
      snprintf(key, sizeof key, "%10d", i);
      // Replacing the leading space by x gives a key that is new yet still ten bytes wide: for
      // 250, "x" and then "      250". The lookup uses the original key, so both the writing and
      // the reading path meet damaged pages.
      failed = !index.AddKey(std::string("x") + (key + 1), i) || !index.FindExact(key, &pos);
    }
    // _exit skips destructors and exit handlers, so the child neither closes the damaged index nor
    // runs the parent's test clean-up.
    _exit(failed && index.lastError() == isam::CORRUPT ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the process was ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(IndexFileOpen, ForeignFilesAreRefused) {
  test_support::ScratchFolder dir;
  std::string path = dir.File("junk.idx");
  // Two full pages of 4096 bytes, so the refusal comes from the content and not from a file that
  // is too short.
  std::ofstream(path) << std::string(8192, 'j');
  isam::IndexFile index;
  EXPECT_FALSE(index.Open(path));
  EXPECT_EQ(index.lastError(), isam::CORRUPT);
  EXPECT_FALSE(index.Open(dir.File("missing.idx")));
  EXPECT_EQ(index.lastError(), isam::CANNOT_OPEN);
}

// The newer meta page claims pages of another size than the first one: the
// library would read beyond the end of the file.
TEST(IndexFileOpen, AMetaPageOfAnotherPageSizeIsRefused) {
  test_support::ScratchFolder dir;
  std::string path = dir.File("sizes.idx");
  {
    isam::IndexFile index;
    ASSERT_TRUE(index.Create(path, 10));
    ASSERT_TRUE(index.AddKey("         1", 1));
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t second = 4096 + 16;  // the second meta page's record
  const uint32_t pageSize = 41094;
  // Higher than one creation and one added key can reach, so this meta page counts as the newer of
  // the two and is the one whose page size matters.
  const uint64_t transaction = 1000;
  std::memcpy(&bytes[second + 24], &pageSize, sizeof pageSize);
  std::memcpy(&bytes[second + 24 + 104], &transaction, sizeof transaction);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  isam::IndexFile index;
  EXPECT_FALSE(index.Open(path));
  EXPECT_EQ(index.lastError(), isam::CORRUPT);
}

}  // namespace

namespace {

// An index whose pages went through many changes: several levels, reused
// pages and a free list.
std::string BuildWornIndex(const test_support::ScratchFolder& dir) {
  std::string path = dir.File("worn.idx");
  isam::IndexFile index;
  EXPECT_TRUE(index.Create(path, 10));
  char key[16];
  for (int n = 0; n < 3000; ++n) {
    // 7919 shares no factor with 3000, so n * 7919 % 3000 hits each number below 3000 once, in
    // scattered order: 0, 1919, 838 and so on. No insertion is a duplicate, and pages split all
    // over the tree.
    snprintf(key, sizeof key, "%10d", (n * 7919) % 3000);
    EXPECT_TRUE(index.AddKey(std::string(key, 10), n));
  }
  // Removes 1000 of the 3000 keys, spread evenly.
  for (int n = 0; n < 3000; n += 3) {
    snprintf(key, sizeof key, "%10d", n);
    EXPECT_TRUE(index.DeleteKey(std::string(key, 10)));
  }
  index.Close();
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A damaged or cut index is refused with CORRUPT or read as far as it is
// sound; the process never ends on it.
TEST(DamagedIndexTest, MutatedAndTruncatedFilesNeverEndTheProcess) {
  test_support::ScratchFolder dir;
  std::string worn = BuildWornIndex(dir);
  std::string bytes = ReadFileBytes(worn);
  // Proves that the undamaged index passes. The bytes were read before this call, because its add
  // and delete change the file.
  ASSERT_TRUE(isam::ExerciseIndexFile(worn));
  std::string damaged = dir.File("damaged.idx");
  // A fixed seed repeats the same damage on every run with the same C library, so a failing round
  // can be reproduced.
  srand(20261229);
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::string copy = bytes;
    // One to eight bytes are overwritten at random places; a random value may equal the old one,
    // so a round can leave a byte as it was.
    for (int flips = 1 + rand() % 8; flips > 0; --flips)
      copy[static_cast<size_t>(rand()) % copy.size()] = static_cast<char>(rand());
    WriteFileBytes(damaged, copy);
    if (!isam::ExerciseIndexFile(damaged)) ++refused;
  }
  EXPECT_GT(refused, 0);
  // From an empty file through one and two whole pages to a loss of only the last byte: Open has
  // to notice each cut by itself, before any key is read.
  for (size_t size :
       {size_t{0}, size_t{100}, size_t{4096}, size_t{8192}, bytes.size() / 2, bytes.size() - 4096, bytes.size() - 1}) {
    WriteFileBytes(damaged, bytes.substr(0, size));
    isam::IndexFile index;
    EXPECT_FALSE(index.Open(damaged)) << size;
    EXPECT_EQ(index.lastError(), isam::CORRUPT) << size;
  }
}

}  // namespace
