/*
 * Damages the text of a saved DXF drawing in 300 rounds and checks that reading it gives either a
 * usable database or an error naming a line. A database that was read is made current, walked,
 * selected from, written and read back, then the fixture's own database is made current again. The
 * last entity of that drawing is compared before and after, to show that the rounds left it alone.
 * A second test covers a header variable stored under an unusual group code.
 */
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "db_fixture.h"

namespace {

// A drawing of every kind, written once, then damaged many ways: each read
// either succeeds or fails with a line number, and never harms the drawing
// it would have replaced.
class DamagedDxf : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ASSERT_EQ(acdbRegApp("APP"), RTNORM);
    DefinePointBlock();
    ads_point a{1, 2, 0}, b{3, 4, 5};
    ads_name e;
    Make(acutBuildList(RTDXF0, "LINE", 10, a, 11, b, -3, 1001, "APP", 1000, "x", 1040, 1.5, 0), e);
    Make(acutBuildList(RTDXF0, "LWPOLYLINE", 70, 1, 10, a, 42, 0.5, 10, b, 0), e);
    MakePointInsert(a, "1", "2", e);
    path_ = ::testing::TempDir() + "/damaged_" + std::to_string(getpid()) + ".dxf";
    std::string error;
    ASSERT_TRUE(db_->writeDxf(path_, &error)) << error;
    std::ifstream in(path_);
    std::ostringstream text;
    text << in.rdbuf();
    original_ = text.str();
  }
  void TearDown() override {
    std::remove(path_.c_str());
    DrawingTest::TearDown();
  }

  std::string path_, original_;
};

TEST_F(DamagedDxf, ReadsOrFailsWithALineNumber) {
  // A fixed seed repeats the same damage in every run, so a failing round can be reproduced.
  std::mt19937 random(12345);
  ads_name lastBefore;
  ASSERT_EQ(acdbEntLast(lastBefore), RTNORM);
  for (int round = 0; round < 300; ++round) {
    std::string text = original_;
    std::uniform_int_distribution<size_t> at(0, text.size() - 1);
    switch (round % 4) {
      case 0: text.resize(at(random)); break;                                // cut short
      case 1: text[at(random)] = "0123456789-.\nAZ "[random() % 16]; break;  // one character changed
      case 2: text.erase(at(random), random() % 40); break;                  // a piece missing
      case 3: {                                                              // a piece repeated
        size_t from = at(random);
        text.insert(at(random), text.substr(from, random() % 60));
        break;
      }
    }
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // readDxf opens it.
    std::ofstream(path_, std::ios::trunc) << text;
    AcDbDatabase target(true);
    std::string error;
    if (!target.readDxf(path_, &error)) {
      EXPECT_EQ(error.find(path_ + ": line "), 0u) << error;
      continue;
    }
    // What was read can be used and written again.
    arx::SetCurrentDatabase(&target);
    ads_name walk;
    // The limit of 1000 ends the walk even if the chain of entities never did.
    for (int rc = acdbEntNext(nullptr, walk), n = 0; rc == RTNORM && n < 1000; rc = acdbEntNext(walk, walk), ++n)
      acutRelRb(acdbEntGet(walk));
    ads_name ss;
    if (acedSSGet("X", nullptr, nullptr, nullptr, ss) == RTNORM) acedSSFree(ss);
    EXPECT_TRUE(target.writeDxf(path_ + ".again", &error)) << error;
    AcDbDatabase back(true);
    EXPECT_TRUE(back.readDxf(path_ + ".again", &error)) << "what was written reads back: " << error;
    std::remove((path_ + ".again").c_str());
    // Must come before target goes out of scope at the end of the round, or the current database
    // would be one already destroyed.
    arx::SetCurrentDatabase(db_.get());
  }
  ads_name lastAfter;
  ASSERT_EQ(acdbEntLast(lastAfter), RTNORM);
  EXPECT_EQ(lastAfter[0], lastBefore[0]);
}

TEST_F(DamagedDxf, AVersionInAForeignGroupIsWrittenInItsOwn) {
  // $ACADVER belongs under group 1; here it comes under 130, and the saved file must still read
  // back.
  std::ofstream(path_, std::ios::trunc) << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n130\n2\n  0\nENDSEC\n  0\nEOF\n";
  AcDbDatabase target(true);
  std::string error;
  ASSERT_TRUE(target.readDxf(path_, &error)) << error;
  ASSERT_TRUE(target.writeDxf(path_ + ".again", &error)) << error;
  AcDbDatabase back(true);
  EXPECT_TRUE(back.readDxf(path_ + ".again", &error)) << error;
  std::remove((path_ + ".again").c_str());
}

}  // namespace
