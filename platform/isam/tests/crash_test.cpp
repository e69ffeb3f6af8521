// A writer killed between any two durable steps of a change: after reopening,
// every key finds its record and every record that was there before is intact
// (the replaced one as its old or its new version).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "isam/isam.h"
#include "test_support/scratch_folder.h"

namespace {

constexpr uint32_t RECORD_LENGTH = 16;

std::string Key(int n) {
  char text[8];
  snprintf(text, sizeof text, "%4d", n);
  return text;
}

std::string Record(int n, char version) { return Key(n) + std::string(RECORD_LENGTH - 4, version); }

struct Store {
  isam::DataFile data;
  isam::IndexFile index;
  bool Open(const std::string& dir) { return data.Open(dir + "/p.dat") && index.Open(dir + "/p.idx"); }

  bool Add(int n, char version) {
    isam::RecordPos pos;
    return data.NewRecord(&pos) && data.WriteRecord(pos, Record(n, version)) && index.AddKey(Key(n), pos);
  }
  // The new copy goes to a new position; the key moves in one step.
  bool Replace(int n, char version) {
    isam::RecordPos old, pos;
    return index.FindExact(Key(n), &old) && data.NewRecord(&pos) && data.WriteRecord(pos, Record(n, version)) &&
           index.ReplaceKey(Key(n), pos) && data.ReleaseRecord(old);
  }
  bool Remove(int n) {
    isam::RecordPos pos;
    return index.FindExact(Key(n), &pos) && index.DeleteKey(Key(n)) && data.ReleaseRecord(pos);
  }
};

// The change that the child makes: replace 3, remove 5, add 50 (reusing a
// released position), replace 7.
bool Change(Store& store) {
  return store.Replace(3, 'n') && store.Remove(5) && store.Add(50, 'n') && store.Replace(7, 'n');
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store store;
    ASSERT_TRUE(store.data.Create(dir.File("p.dat"), RECORD_LENGTH));
    ASSERT_TRUE(store.index.Create(dir.File("p.idx"), 4));
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(store.Add(n, 'o'));
  }
  std::string Folder() const { return dir.File(""); }
  test_support::ScratchFolder dir;
};

// Runs the change in a child killed right after its `killAt`-th step; true
// when the child finished before reaching that step.
bool RunChildKilledAt(const std::string& folder, int killAt) {
  pid_t child = fork();
  if (child == 0) {
    int steps = 0;
    isam::SetStepObserver([&](const char*) {
      if (++steps == killAt) raise(SIGKILL);
    });
    Store store;
    _exit(store.Open(folder) && Change(store) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every key reads a record of its own number; the old points are all there.
void ExpectConsistent(Store& store, int killAt) {
  std::map<int, char> versions;
  std::string key, record;
  isam::RecordPos pos;
  for (bool ok = store.index.FirstKey(&key, &pos); ok; ok = store.index.NextGreater(key, &key, &pos)) {
    ASSERT_TRUE(store.data.ReadRecord(pos, &record)) << "kill at " << killAt << " key " << key;
    ASSERT_EQ(record.substr(0, 4), key);
    versions[atoi(key.c_str())] = record[4];
  }
  for (int n = 1; n <= 20; ++n) {
    if (n == 5) continue;  // being removed: either state is sound
    ASSERT_TRUE(versions.count(n)) << "point " << n << " lost, kill at " << killAt;
    if (n != 3 && n != 7) {
      EXPECT_EQ(versions[n], 'o');
    }
  }
}

TEST_F(CrashTest, KilledBetweenAnyTwoStepsLosesNothing) {
  bool finished = false;
  for (int killAt = 1; !finished && killAt < 100; ++killAt) {
    test_support::ScratchFolder copy;
    ASSERT_EQ(system(("cp " + dir.File("p.dat") + " " + dir.File("p.idx") + " " + copy.File("")).c_str()), 0);
    finished = RunChildKilledAt(copy.File(""), killAt);
    Store store;
    ASSERT_TRUE(store.Open(copy.File(""))) << "kill at " << killAt;
    ExpectConsistent(store, killAt);
    // New records never land on a position that a key still uses.
    for (int n = 60; n < 66; ++n) ASSERT_TRUE(store.Add(n, 'z'));
    ExpectConsistent(store, killAt);
  }
  EXPECT_TRUE(finished);
}

}  // namespace
