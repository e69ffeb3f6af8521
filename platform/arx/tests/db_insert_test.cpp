/*
 * Fills a second database with a line, a block and an insert, brings that database into the
 * fixture's own as one block definition, and reads the result back through the result-buffer calls
 * and a DXF round trip. Making and searching act on the current database, so the test makes the
 * source current to fill it and db_ current before it checks.
 */
#include <unistd.h>

#include "arx/dbobjects.h"
#include "db_fixture.h"

namespace {

using Insert = DrawingTest;

// A drawing file brought in as a block: its model space, with the layers,
// applications and nested blocks it uses.
TEST_F(Insert, DrawingBecomesABlockDefinition) {
  AcDbDatabase source(true);
  arx::SetCurrentDatabase(&source);
  ASSERT_EQ(acdbRegApp("X_APP"), RTNORM);
  DefinePointBlock();
  ads_point a{1, 1, 0}, b{2, 2, 0};
  ads_name e;
  Make(acutBuildList(RTDXF0, "LINE", 8, "TREES", 10, a, 11, b, -3, 1001, "X_APP", 1000, "kept", 0), e);
  MakePointInsert(a, "1", "2", e, "TREES");
  arx::SetCurrentDatabase(db_.get());

  AcDbObjectId id;
  ASSERT_EQ(db_->insert(id, "TREEBLK", &source), Acad::eOk);
  EXPECT_TRUE(id.isValid());
  EXPECT_EQ(db_->insert(id, "treeblk", &source), Acad::eDuplicateKey);
  EXPECT_EQ(db_->insert(id, "BAD:NAME", &source), Acad::eInvalidInput);

  RbList block(acdbTblSearch("BLOCK", "TREEBLK", 0));
  ASSERT_TRUE(block);
  const resbuf* first = FindGroup(block.get(), -2);
  ASSERT_NE(first, nullptr);
  std::vector<std::string> walk;
  // A copy of the name, because acdbEntNext overwrites it while `first` still points into the list
  // that `block` owns.
  ads_name at{first->resval.rlname[0], first->resval.rlname[1]};
  do {
    RbList apps(acutBuildList(RTSTR, "X_APP", 0));
    RbList data(acdbEntGetX(at, apps.get()));
    // The search for 1000 starts at the -3 group. An entity without extended data gives a null
    // list there, so its last part is empty.
    walk.push_back(TextGroup(data.get(), 0) + "/" + TextGroup(data.get(), 8) + "/" +
                   TextGroup(FindGroup(data.get(), -3), 1000));
  } while (acdbEntNext(at, at) == RTNORM);
  EXPECT_EQ(walk, (std::vector<std::string>{"LINE/TREES/kept", "INSERT/TREES/", "ATTRIB/TREES/", "ATTRIB/TREES/",
                                            "SEQEND/TREES/"}));
  EXPECT_TRUE(RbList(acdbTblSearch("BLOCK", "PT", 0))) << "the nested block comes along";
  EXPECT_TRUE(RbList(acdbTblSearch("LAYER", "TREES", 0)));
  EXPECT_TRUE(RbList(acdbTblSearch("APPID", "X_APP", 0)));
  ads_name none;
  EXPECT_NE(acdbEntLast(none), RTNORM) << "nothing lands in model space";

  std::string path = ::testing::TempDir() + "/insert_" + std::to_string(getpid()) + ".dxf";
  std::string error;
  ASSERT_TRUE(db_->writeDxf(path, &error)) << error;
  AcDbDatabase reread(false);
  EXPECT_TRUE(reread.readDxf(path, &error)) << error;
  std::remove(path.c_str());
}

}  // namespace
