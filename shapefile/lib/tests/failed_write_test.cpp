// A write that fails part way (here: the file-size limit) leaves the set that
// was there before as it was.
#include <signal.h>
#include <sys/resource.h>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "test_support.h"

namespace {

// Each test writes a small complete set, lets a child process try to replace part of it under a
// file-size limit, and then compares all four files byte for byte.
class FailedWrite : public ScratchFolder {
 protected:
  void WriteOldSet() {
    ShpHandle* shp = ShpCreate(Path("set").c_str(), SHPT_POINT);
    DbfHandle* dbf = DbfCreate(Path("set").c_str());
    DbfAddField(dbf, "NAME", 0, 10, 0);
    double x = 1, y = 2;
    ShpObject* point = ShpCreateObject(SHPT_POINT, -1, 0, nullptr, nullptr, 1, &x, &y, nullptr, nullptr);
    ShpWriteObject(shp, -1, point);
    ShpDestroyObject(point);
    DbfWriteStringAttribute(dbf, 0, 0, "old");
    ASSERT_EQ(ShpClose(shp), 1);
    ASSERT_EQ(DbfClose(dbf), 1);
  }

  std::vector<Bytes> SetBytes() {
    return {ReadBytes(Path("set.shp")), ReadBytes(Path("set.shx")), ReadBytes(Path("set.dbf")),
            ReadBytes(Path("set.cpg"))};
  }

  // Runs `work` in a child process whose files cannot grow beyond 64 KiB;
  // returns its exit status.
  template <typename Work>
  int RunWithSmallFileLimit(Work work) {
    // The limit is set in a child because a lowered hard limit cannot normally be raised again and
    // would hamper the tests that follow.
    pid_t child = fork();
    if (child == 0) {
      // By default this signal ends the process; when it is ignored, the write fails with an error
      // that the library can report.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{65536, 65536};
      setrlimit(RLIMIT_FSIZE, &limit);
      // Ends the child at once, so it neither runs exit handlers nor carries on with the parent's
      // remaining tests.
      _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no `work` here returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(FailedWrite, ShapesThatDoNotFitLeaveTheOldPair) {
  WriteOldSet();
  std::vector<Bytes> before = SetBytes();
  int status = RunWithSmallFileLimit([this] {
    ShpHandle* shp = ShpCreate(Path("set").c_str(), SHPT_ARC);
    if (shp == nullptr) return 2;
    // An arc holds 1000 points of 16 bytes, so ten of them come to about 160 KB, well over the
    // limit.
    std::vector<double> x(1000, 1.0), y(1000, 2.0);
    ShpObject* arc = ShpCreateObject(SHPT_ARC, -1, 0, nullptr, nullptr, 1000, x.data(), y.data(), nullptr, nullptr);
    for (int i = 0; i < 10; ++i) ShpWriteObject(shp, -1, arc);
    ShpDestroyObject(arc);
    return ShpClose(shp) == 0 ? 0 : 3;
  });
  EXPECT_EQ(status, 0) << "the close reports the failure";
  EXPECT_EQ(SetBytes(), before);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"set.cpg", "set.dbf", "set.shp", "set.shx"}));
}

TEST_F(FailedWrite, RecordsThatDoNotFitLeaveTheOldTable) {
  WriteOldSet();
  std::vector<Bytes> before = SetBytes();
  int status = RunWithSmallFileLimit([this] {
    DbfHandle* dbf = DbfCreate(Path("set").c_str());
    if (dbf == nullptr) return 2;
    DbfAddField(dbf, "NOTE", 0, 254, 0);
    // 1000 records of 255 bytes pass the limit; single writes go unchecked because the close has
    // to report the failure.
    for (int i = 0; i < 1000; ++i) DbfWriteStringAttribute(dbf, i, 0, "new");
    return DbfClose(dbf) == 0 ? 0 : 3;
  });
  EXPECT_EQ(status, 0) << "the close reports the failure";
  EXPECT_EQ(SetBytes(), before);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"set.cpg", "set.dbf", "set.shp", "set.shx"}));
}

}  // namespace
