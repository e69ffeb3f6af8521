// Lookups of table records and blocks by name through renames, erasures,
// additions and a reload from a file.
#include <unistd.h>

#include <string>
#include <vector>

#include "arx/dbobjects.h"
#include "db_fixture.h"

namespace {

// Looks names up in two ways, by the result-buffer search (Listed) and through the opened table
// (IdIn), so that a test can check that both agree. The members are public because the tests are
// derived classes and form pointers such as &NameLookups::RenameBySetName, which C++ refuses for a
// protected member named through its base.
class NameLookups : public DrawingTest {
 public:
  // The id of a record of the table the database opens with `open`.
  template <typename Table>
  AcDbObjectId IdIn(Acad::ErrorStatus (AcDbDatabase::*open)(Table*&, AcDb::OpenMode), const char* name) {
    // Table is deduced from the method passed as `open`, so one body serves layers and blocks.
    Table* table = nullptr;
    // EXPECT_ and not ASSERT_, here and in the other helpers that return a value: a failing
    // ASSERT_ returns without a value, which compiles only in a void function.
    EXPECT_EQ((db_.get()->*open)(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId id;
    // The status is dropped on purpose of the callers: a name that is not found shows as an id
    // that is still null.
    table->getAt(name, id);
    table->close();
    return id;
  }
  AcDbObjectId LayerId(const char* name) { return IdIn(&AcDbDatabase::getLayerTable, name); }

  AcDbObjectId AddLayer(const char* name) {
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(db_->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), Acad::eOk);
    // Once added, the record belongs to the database, so it is closed and not deleted.
    layer->close();
    layers->close();
    return id;
  }

  // The list from the search is owned by a temporary and released before the function returns.
  static bool Listed(const char* table, const char* name) { return RbList(acdbTblSearch(table, name, 0)) != nullptr; }

  // Has the same signature as RenameByEntMod, so that a test can loop over pointers to both.
  void RenameBySetName(AcDbObjectId id, const char* name) {
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(layer->setName(name), Acad::eOk);
    layer->close();
  }

  // Renames by the list route: reads the record's groups, replaces the string of group 2 and hands
  // the whole list back. A failed ASSERT_ leaves this helper only, and the calling test goes on.
  void RenameByEntMod(AcDbObjectId id, const char* name) {
    ads_name record;
    ASSERT_EQ(acdbGetAdsName(record, id), Acad::eOk);
    RbList list(acdbEntGet(record));
    ASSERT_TRUE(list);
    for (resbuf* rb = list.get(); rb; rb = rb->rbnext)
      if (rb->restype == 2) {
        // The list owns its strings and acutRelRb releases them with it, so the old one is freed
        // first and the new one must come from acad_strdup, not point at `name`.
        acad_free(rb->resval.rstring);
        rb->resval.rstring = acad_strdup(name);
      }
    ASSERT_EQ(acdbEntMod(list.get()), RTNORM);
  }

  // A definition is made in steps: BLOCK opens it, the entities that follow go into it, and ENDBLK
  // completes it. Without the last step the next entity would still be meant for this block.
  void MakeBlock(const std::string& name) {
    ads_point origin{0, 0, 0};
    RbList begin(acutBuildList(RTDXF0, "BLOCK", 2, name.c_str(), 10, origin, 70, 0, 0));
    ASSERT_EQ(acdbEntMake(begin.get()), RTNORM);
    RbList circle(acutBuildList(RTDXF0, "CIRCLE", 10, origin, 40, 1.0, 0));
    ASSERT_EQ(acdbEntMake(circle.get()), RTNORM);
    RbList end(acutBuildList(RTDXF0, "ENDBLK", 0));
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
  }
};

TEST_F(NameLookups, RenamedRecordIsFoundByItsNewNameOnly) {
  for (auto rename : {&NameLookups::RenameBySetName, &NameLookups::RenameByEntMod}) {
    SCOPED_TRACE(rename == &NameLookups::RenameBySetName ? "setName" : "entmod");
    // A new database for each way of renaming, so that ROADS and RIVERS can be added again. The
    // one made current in SetUp is destroyed by this assignment, hence the call on the next line.
    db_ = std::make_unique<AcDbDatabase>(true);
    arx::SetCurrentDatabase(db_.get());
    AcDbObjectId roads = AddLayer("ROADS");
    AddLayer("RIVERS");
    ASSERT_TRUE(roads.isValid());
    (this->*rename)(roads, "Streets");
    // The old name has to vanish from both lookups, and the new one has to lead to the same id as
    // before.
    EXPECT_FALSE(Listed("LAYER", "ROADS"));
    EXPECT_FALSE(LayerId("roads").isValid());
    EXPECT_TRUE(Listed("LAYER", "STREETS"));
    EXPECT_EQ(LayerId("streets"), roads);
    // The search ignores case, but the record keeps the spelling it was given: asking for
    // "sTrEeTs" returns "Streets".
    EXPECT_EQ(TextGroup(RbList(acdbTblSearch("LAYER", "sTrEeTs", 0)).get(), 2), "Streets");
    EXPECT_TRUE(LayerId("RIVERS").isValid()) << "the other records keep their names";

    AcDbObjectId again = AddLayer("roads");
    ASSERT_TRUE(again.isValid()) << "the old name is free";
    EXPECT_NE(again, roads);
    // Two records now exist: the renamed one, and a new one that answers to the name the first
    // gave up.
    EXPECT_EQ(LayerId("ROADS"), again);

    (this->*rename)(roads, "STREETS2");
    (this->*rename)(roads, "STREETS");
    // The second rename returns to a name the record held one step earlier. An entry left behind
    // for STREETS would block it, and one left for STREETS2 would make the next check fail.
    EXPECT_EQ(LayerId("Streets"), roads) << "renamed back and forth";
    EXPECT_FALSE(LayerId("STREETS2").isValid());
  }
}

TEST_F(NameLookups, RenameToATakenNameIsRefused) {
  AcDbObjectId roads = AddLayer("ROADS");
  AcDbObjectId rivers = AddLayer("RIVERS");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, rivers, AcDb::kForWrite), Acad::eOk);
  // "roads" differs from the taken "ROADS" in case alone, and that still counts as a duplicate.
  // The checks below show that the refusal changes neither record.
  EXPECT_EQ(layer->setName("roads"), Acad::eDuplicateKey);
  layer->close();
  EXPECT_EQ(LayerId("ROADS"), roads);
  EXPECT_EQ(LayerId("RIVERS"), rivers);
}

TEST_F(NameLookups, ErasedRecordIsNotFoundUntilUnerased) {
  AcDbObjectId roads = AddLayer("ROADS");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, roads, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(layer->erase(true), Acad::eOk);
  layer->close();
  EXPECT_FALSE(Listed("LAYER", "ROADS"));
  EXPECT_FALSE(LayerId("ROADS").isValid());

  // The id still leads to the erased record, but opening it needs the last argument true;
  // otherwise the open fails and erase(false) can't be reached.
  ASSERT_EQ(acdbOpenObject(layer, roads, AcDb::kForWrite, true), Acad::eOk);
  ASSERT_EQ(layer->erase(false), Acad::eOk);
  layer->close();
  EXPECT_TRUE(Listed("LAYER", "roads"));
  EXPECT_EQ(LayerId("ROADS"), roads);
}

TEST_F(NameLookups, ErasedRecordsNameCanBeTakenAgain) {
  AcDbObjectId old = AddLayer("ROADS");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, old, AcDb::kForWrite), Acad::eOk);
  layer->erase(true);
  layer->close();
  // Spelled differently from the erased "ROADS", so the text read back at the end tells which of
  // the two records was found.
  AcDbObjectId fresh = AddLayer("Roads");
  ASSERT_TRUE(fresh.isValid());
  EXPECT_EQ(LayerId("ROADS"), fresh);
  EXPECT_EQ(TextGroup(RbList(acdbTblSearch("LAYER", "roads", 0)).get(), 2), "Roads");
}

// Layers made by entities, many blocks, and the walk and search of both,
// before and after a round trip through a file.
TEST_F(NameLookups, ManyBlocksAndLayersAreFoundBeforeAndAfterAReload) {
  // The blocks are B0 to B299, which makes B300 the first name that must not be found.
  constexpr int kBlocks = 300;
  for (int i = 0; i < kBlocks; ++i) MakeBlock("B" + std::to_string(i));
  ads_point at{1, 2, 0};
  for (int i = 0; i < kBlocks; i += 7) {
    std::string block = "b" + std::to_string(i), layer = "L" + std::to_string(i);
    // The layer has not been made before: naming it in group 8 creates it, and the layer checks
    // below depend on that. The block name is in lower case and must still find its upper-case
    // definition. Steps of 7 from 0 to 294 give 43 inserts.
    RbList insert(acutBuildList(RTDXF0, "INSERT", 8, layer.c_str(), 2, block.c_str(), 10, at, 0));
    ASSERT_EQ(acdbEntMake(insert.get()), RTNORM) << block;
  }
  // Unlike a layer, a block is not created by being named, so this insert is refused. The BLOCK
  // after it is refused too, because "b5" is the same name as B5.
  RbList unknown(acutBuildList(RTDXF0, "INSERT", 2, "NOSUCH", 10, at, 0));
  EXPECT_NE(acdbEntMake(unknown.get()), RTNORM);
  RbList duplicate(acutBuildList(RTDXF0, "BLOCK", 2, "b5", 10, at, 70, 0, 0));
  EXPECT_NE(acdbEntMake(duplicate.get()), RTNORM);

  // Works on whichever database is current when it is called, so the same checks run on the
  // drawing as made and as reloaded. A failing ASSERT_ inside returns from the lambda, not from
  // the test.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int i = 0; i < kBlocks; ++i) {
      std::string name = "b" + std::to_string(i);
      ASSERT_TRUE(Listed("BLOCK", name.c_str())) << name;
      ASSERT_EQ(TextGroup(RbList(acdbTblSearch("BLOCK", name.c_str(), 0)).get(), 2), "B" + std::to_string(i));
    }
    for (int i = 0; i < kBlocks; i += 7) EXPECT_TRUE(Listed("LAYER", ("l" + std::to_string(i)).c_str()));
    EXPECT_FALSE(Listed("BLOCK", "*Model_Space")) << "layout blocks are not listed";
    EXPECT_FALSE(Listed("BLOCK", "B300"));
    int walked = 0;
    // The argument 1 starts the walk at the first record and 0 moves it on. Records are expected
    // in the order they were made, not sorted: B10 comes after B9, where a sorted walk would put
    // it after B1.
    for (RbList entry(acdbTblNext("BLOCK", 1)); entry; entry.reset(acdbTblNext("BLOCK", 0)))
      EXPECT_EQ(TextGroup(entry.get(), 2), "B" + std::to_string(walked++));
    EXPECT_EQ(walked, kBlocks);
    // With 1 as its last argument the search also places the walk at the record it found, so the
    // next step from B41 is B42. The searches above pass 0.
    RbList found(acdbTblSearch("BLOCK", "B41", 1));
    EXPECT_EQ(TextGroup(RbList(acdbTblNext("BLOCK", 0)).get(), 2), "B42") << "the walk goes on after a search";
  };
  check("made");
  std::string path = ::testing::TempDir() + "/names_" + std::to_string(getpid()) + ".dxf";
  std::string error;
  ASSERT_TRUE(db_->writeDxf(path, &error)) << error;
  // The argument false leaves out the default contents, since readDxf fills the database from the
  // file. It has to be current before `check` runs, because the searches there take no database.
  db_ = std::make_unique<AcDbDatabase>(false);
  arx::SetCurrentDatabase(db_.get());
  ASSERT_TRUE(db_->readDxf(path, &error)) << error;
  std::remove(path.c_str());
  check("reloaded");
}

// Block records added through the block table get their own block, and an
// entity appended to one of them goes into that block only.
TEST_F(NameLookups, EntitiesAppendedToBlockRecordsGoToTheirBlocks) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db_->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
  std::vector<AcDbObjectId> ids;
  for (int i = 0; i < 40; ++i) {
    auto* record = new AcDbBlockTableRecord();
    record->setName(("R" + std::to_string(i)).c_str());
    AcDbObjectId id;
    ASSERT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    ids.push_back(id);
  }
  table->close();
  // Out of order and with 39 twice, so an entity must follow the record it is appended to and not
  // the record added last. Block 39 ends up with two lines, 0 and 17 with one.
  for (int i : {39, 0, 17, 39}) {
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, ids[i], AcDb::kForWrite), Acad::eOk);
    // The x coordinate is the number of the block, which lets the loop below prove from group 10
    // that a line is in the right place.
    auto* line = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0));
    ASSERT_EQ(record->appendAcDbEntity(line), Acad::eOk);
    line->close();
    record->close();
  }
  for (int i = 0; i < 40; ++i) {
    RbList block(acdbTblSearch("BLOCK", ("r" + std::to_string(i)).c_str(), 0));
    ASSERT_TRUE(block) << i;
    const resbuf* first = FindGroup(block.get(), -2);
    // Group -2 names the first entity of a block and is absent when the block is empty, as 37 of
    // the 40 are.
    EXPECT_EQ(first != nullptr, i == 39 || i == 0 || i == 17) << i;
    if (!first) continue;
    int count = 0;
    ads_name e;
    acdbNameSet(first->resval.rlname, e);
    // acdbEntNext stays within the definition and fails after its last entity, which ends the
    // count.
    do {
      RbList line(acdbEntGet(e));
      EXPECT_EQ(FindGroup(line.get(), 10)->resval.rpoint[0], i);
      ++count;
    } while (acdbEntNext(e, e) == RTNORM);
    EXPECT_EQ(count, i == 39 ? 2 : 1) << i;
  }
}

TEST_F(NameLookups, WalkSkipsErasedRecords) {
  AddLayer("A");
  AcDbObjectId b = AddLayer("B");
  AddLayer("C");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, b, AcDb::kForWrite), Acad::eOk);
  layer->erase(true);
  layer->close();
  std::string names;
  for (RbList entry(acdbTblNext("LAYER", 1)); entry; entry.reset(acdbTblNext("LAYER", 0)))
    names += TextGroup(entry.get(), 2) + ",";
  // Layer "0" comes first because the database is built with its default contents. B is left out
  // although it lies between two live records.
  EXPECT_EQ(names, "0,A,C,");
}

// A block renamed through its record carries its new name in its BLOCK, in
// every insert of it (also inserts inside other blocks) and in the saved file.
class BlockRenames : public NameLookups {
 protected:
  // Leaves two inserts of PT, one in model space and one inside OUTER that spells the name "pt".
  // The base SetUp must run first, because it makes db_ current for the calls below.
  void SetUp() override {
    NameLookups::SetUp();
    DefinePointBlock("PT");
    ads_point at{5, 5, 0};
    ads_name insert;
    MakePointInsert(at, "1", "OAK", insert);
    RbList begin(acutBuildList(RTDXF0, "BLOCK", 2, "OUTER", 10, at, 70, 0, 0));
    ASSERT_EQ(acdbEntMake(begin.get()), RTNORM);
    RbList nested(acutBuildList(RTDXF0, "INSERT", 2, "pt", 10, at, 0));
    ASSERT_EQ(acdbEntMake(nested.get()), RTNORM);
    RbList end(acutBuildList(RTDXF0, "ENDBLK", 0));
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
  }

  AcDbObjectId RecordId(const char* name) { return IdIn(&AcDbDatabase::getBlockTable, name); }

  // Hands the status back so that a test can expect a refusal. The record is closed first, also
  // after a failure, or the next open of it would be refused.
  Acad::ErrorStatus SetBlockName(AcDbObjectId id, const char* name) {
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, id, AcDb::kForWrite), Acad::eOk);
    Acad::ErrorStatus status = record->setName(name);
    record->close();
    return status;
  }

  // The block names of the model-space insert and of the insert in OUTER.
  static std::string InsertNames() {
    // A null name asks for the first entity of model space, which is the insert made in SetUp.
    ads_name e;
    EXPECT_EQ(acdbEntNext(nullptr, e), RTNORM);
    std::string names = TextGroup(RbList(acdbEntGet(e)).get(), 2);
    RbList outer(acdbTblSearch("BLOCK", "OUTER", 0));
    const resbuf* first = outer ? FindGroup(outer.get(), -2) : nullptr;
    // A "?" makes the caller's comparison fail with a readable text when OUTER or its insert can't
    // be found, instead of reading through a null pointer.
    if (!first) return names + ",?";
    return names + "," + TextGroup(RbList(acdbEntGet(first->resval.rlname)).get(), 2);
  }

  // Compares exact spelling, so the insert that said "pt" must have been rewritten too: after a
  // rename to TREE, InsertNames has to give "TREE,TREE".
  void ExpectNamed(const char* name, const char* was) {
    EXPECT_TRUE(Listed("BLOCK", name));
    EXPECT_FALSE(Listed("BLOCK", was));
    EXPECT_EQ(TextGroup(RbList(acdbTblSearch("BLOCK", name, 0)).get(), 2), name);
    EXPECT_EQ(InsertNames(), std::string(name) + "," + name);
    EXPECT_FALSE(RecordId(name).isNull());
    EXPECT_TRUE(RecordId(was).isNull());
  }
};

TEST_F(BlockRenames, SetNameAndEntModRenameTheBlockEverywhere) {
  // The passes depend on each other: the first renames PT to TREE and leaves the reloaded drawing
  // in db_, and the second renames TREE to SHRUB in that drawing.
  for (bool bySetName : {true, false}) {
    SCOPED_TRACE(bySetName ? "setName" : "entmod");
    const char* name = bySetName ? "TREE" : "SHRUB";
    const char* was = bySetName ? "PT" : "TREE";
    if (bySetName) ASSERT_EQ(SetBlockName(RecordId(was), name), Acad::eOk);
    else RenameByEntMod(RecordId(was), name);
    ExpectNamed(name, was);
    std::string path = ::testing::TempDir() + "/renamed_" + std::to_string(getpid()) + ".dxf";
    std::string error;
    ASSERT_TRUE(db_->writeDxf(path, &error)) << error;
    auto reloaded = std::make_unique<AcDbDatabase>(false);
    ASSERT_TRUE(reloaded->readDxf(path, &error)) << error;
    std::remove(path.c_str());
    // The move destroys the old database, so the reloaded one has to be made current before
    // ExpectNamed searches it.
    db_ = std::move(reloaded);
    arx::SetCurrentDatabase(db_.get());
    ExpectNamed(name, was);
  }
}

TEST_F(BlockRenames, RenamesThatWouldBreakTheDrawingAreRefused) {
  EXPECT_EQ(SetBlockName(RecordId("PT"), "OUTER"), Acad::eDuplicateKey);
  EXPECT_EQ(SetBlockName(RecordId("*Model_Space"), "MODEL"), Acad::eNotApplicable);
  struct Case {
    const char* record;
    const char* name;
  };
  // The list route reports RTERROR for each case, where setName gives a separate status. The third
  // case tries to give an ordinary block the name of a layout block.
  for (const Case& c : {Case{"PT", "OUTER"}, Case{"*Model_Space", "MODEL"}, Case{"PT", "*Paper_Space"}}) {
    SCOPED_TRACE(c.name);
    ads_name record;
    ASSERT_EQ(acdbGetAdsName(record, RecordId(c.record)), Acad::eOk);
    RbList list(acdbEntGet(record));
    for (resbuf* rb = list.get(); rb; rb = rb->rbnext)
      if (rb->restype == 2) {
        acad_free(rb->resval.rstring);
        rb->resval.rstring = acad_strdup(c.name);
      }
    EXPECT_EQ(acdbEntMod(list.get()), RTERROR);
  }
  EXPECT_TRUE(Listed("BLOCK", "PT"));
  EXPECT_FALSE(RecordId("*Model_Space").isNull());
  EXPECT_TRUE(RecordId("MODEL").isNull());
  // Each insert still has the spelling it was made with, so the refused renames did not touch the
  // inserts.
  EXPECT_EQ(InsertNames(), "PT,pt");
}

}  // namespace
