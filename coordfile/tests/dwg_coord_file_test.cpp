/*
 * Tests the store that keeps its points as TAVPNO1 block inserts in the open drawing. The fixture
 * inserts two blocks through plain entity calls and then opens the drawing through g_coordFile, so
 * reading starts from data the store did not write. Later tests change points through the handle,
 * through the automation objects or behind the store's back, and check that these views agree.
 * Automation calls share the global g_autoWrapError, which makes further wrapped calls fail until
 * it is reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arx/automation.h"
#include "arx/automation_points.h"
#include "coordfile/coord_handle.h"
#include "coordfile/dwg_coord_file.h"
#include "mfc/uidriver.h"
#include "test_support.h"
#include "test_support/box_recorder.h"

namespace {

// A point block as another program leaves it: the block with only its "PT#"
// attribute, inserted by hand.
void InsertForeignPoint(const char* name, double x, double y, double z) {
  // The block is defined once per drawing and reused by later inserts. The search returns a list
  // that the caller has to release.
  if (resbuf* block = acdbTblSearch("BLOCK", "TAVPNO1", 0)) {
    acutRelRb(block);
  } else {
    // A block definition is built by several calls in a fixed order: BLOCK, its attribute
    // definition, then ENDBLK to complete it. Flag 70 with value 2 says that the block has
    // attributes.
    ads_point origin = {0, 0, 0};
    for (resbuf* list : {acutBuildList(RTDXF0, "BLOCK", 2, "TAVPNO1", 70, 2, 10, origin, 0),
                         acutBuildList(RTDXF0, "ATTDEF", 10, origin, 40, 1.0, 1, "", 3, "Point", 2, "PT#", 70, 0, 0),
                         acutBuildList(RTDXF0, "ENDBLK", 0)}) {
      ASSERT_EQ(acdbEntMake(list), RTNORM);
      acutRelRb(list);
    }
  }
  ads_point at = {x, y, z};
  // Group 66 with value 1 announces that attributes follow, so the insert is complete only after
  // SEQEND. The point's name is the attribute's text, in group 1.
  for (resbuf* list : {acutBuildList(RTDXF0, "INSERT", 2, "TAVPNO1", 10, at, 66, 1, 0),
                       acutBuildList(RTDXF0, "ATTRIB", 10, at, 40, 1.0, 1, name, 2, "PT#", 70, 0, 0),
                       acutBuildList(RTDXF0, "SEQEND", 0)}) {
    ASSERT_EQ(acdbEntMake(list), RTNORM);
    acutRelRb(list);
  }
}

// Starts each test with the points 1 and P2 already in the drawing, entered without the store's
// help.
class DwgStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InsertForeignPoint("1", 100, 200, 10);
    InsertForeignPoint("P2", 110, 210, 11);
    ASSERT_TRUE(g_coordFile.OpenCoordFile("site.dwg", 0, COORD_FORMAT_NONE));
  }
  CCoordFile& Store() { return *g_coordFile.Store(); }
  HostSession host;
  CoordPoint point;
};

TEST_F(DwgStoreTest, ReadsThePointBlocksOfTheDrawing) {
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_DWG);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 2);
  EXPECT_STREQ(g_coordFile.GetLowId(), "1");
  EXPECT_STREQ(g_coordFile.GetHighId(), "P2");
  ASSERT_TRUE(g_coordFile.FindCoordPoint("P2", &point, 1));
  EXPECT_EQ(point.x, 110.0);
  EXPECT_EQ(point.y, 210.0);
  EXPECT_EQ(point.z, 11.0);
  // The foreign block carries just the PT# attribute, and the missing description reads as empty
  // text, not as an error.
  EXPECT_STREQ(point.description, "");
  EXPECT_FALSE(g_coordFile.FindCoordPoint("P3", &point, 1));
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
}

TEST_F(DwgStoreTest, WritingAddsOrReplacesByIdentifier) {
  CoordPoint added(5, 6, 7, "P3", "Manhole", "");
  ASSERT_TRUE(g_coordFile.WriteCoordPoint(&added, 0));
  // P2 exists already, so this write must change that point: two points plus the new P3 make
  // three.
  CoordPoint moved(50, 60, 70, "P2", "Moved", "");
  ASSERT_TRUE(g_coordFile.WriteCoordPoint(&moved, 0));
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 3);  // P2 was replaced, not doubled
  ASSERT_TRUE(g_coordFile.FindCoordPoint("P2", &point, 1));
  EXPECT_EQ(point.x, 50.0);
  EXPECT_EQ(point.z, 70.0);
  ASSERT_TRUE(g_coordFile.FindCoordPoint("P3", &point, 1));
  EXPECT_STREQ(point.description, "Manhole");
  EXPECT_STREQ(g_coordFile.GetHighId(), "P3");
}

TEST_F(DwgStoreTest, PointObjectsFollowTheirBlocks) {
  // The store returns a bare pointer; shared_from_this adds an owner, so the object stays alive
  // during the calls below.
  auto points = static_cast<arx::automation::Object*>(Store().GetPointsObject())->shared_from_this();
  arx::automation::Variant value;
  ASSERT_EQ(points->callMethod("Add", {1.0, 2.0, 3.0}, value), arx::automation::Status::Ok);
  // This local hides the fixture's CoordPoint of the same name for the rest of the test.
  arx::automation::ObjectPtr point = value.object();
  ASSERT_EQ(point->putProperty("Name", "P7"), arx::automation::Status::Ok);
  ASSERT_EQ(point->putProperty("Easting", 11.0), arx::automation::Status::Ok);
  ASSERT_EQ(point->getProperty("Number", value), arx::automation::Status::Ok);
  long number = value.integer();
  EXPECT_GE(number, 1);
  // The point is fetched again by number, so that the values come from the collection and not from
  // the object that was just changed.
  ASSERT_EQ(points->callMethod("Find", {number}, value), arx::automation::Status::Ok);
  arx::automation::Variant name, easting;
  value.object()->getProperty("Name", name);
  value.object()->getProperty("Easting", easting);
  EXPECT_EQ(name.text(), "P7");
  EXPECT_EQ(easting.real(), 11.0);
  // The block's attributes moved with it.
  ads_name insert, attribute;
  // The block just added is the last main entity, and the entity after it is its first attribute.
  // Group 10 is that attribute's position, which must have moved to the new easting of 11.
  ASSERT_EQ(acdbEntLast(insert), RTNORM);
  ASSERT_EQ(acdbEntNext(insert, attribute), RTNORM);
  resbuf* list = acdbEntGet(attribute);
  for (resbuf* rb = list; rb; rb = rb->rbnext)
    if (rb->restype == 10) {
      EXPECT_EQ(rb->resval.rpoint[0], 11.0);
    }
  acutRelRb(list);
  ASSERT_EQ(points->callMethod("Remove", {number}, value), arx::automation::Status::Ok);
  // The number is no longer valid after removal, and the count is back to the fixture's two
  // points.
  EXPECT_NE(points->callMethod("Find", {number}, value), arx::automation::Status::Ok);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 2);
}

TEST_F(DwgStoreTest, IdentifierRulesAndRemoval) {
  struct Case {
    const char* id;
    int code;
  };
  // Seven characters is the limit: 1234567 passes and 12345678 gives 14. An underscore is allowed,
  // a dot is not, and an empty identifier has its own code.
  for (const Case& c : {Case{"P_10", 0}, Case{"12345678", 14}, Case{"A.1", 14}, Case{"", 2}, Case{"1234567", 0}})
    EXPECT_EQ(Store().ValidateId(c.id), c.code) << c.id;
  CoordPoint refused(1, 1, 1, "A.1", "", "");
  EXPECT_FALSE(g_coordFile.WriteCoordPoint(&refused, 0));
  EXPECT_EQ(Store().lastError, COORD_ERR_DWG_BAD_ID);
  ASSERT_TRUE(Store().RemovePoint("1", &g_coordFile));
  EXPECT_EQ(Store().RemovePoint("1", &g_coordFile), 0);
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
  CoordPoint three(1, 1, 1, "P3", "TREE", "");
  ASSERT_TRUE(g_coordFile.WriteCoordPoint(&three, 0));
  // With 1 removed, P2 and P3 are both in the range. P2 has no description, so the filter TREE
  // takes just P3 and one point is left.
  EXPECT_EQ(Store().RemovePoints("P1-P9", "TREE", &g_coordFile), 1);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 1);
  ASSERT_EQ(Store().RemoveAllPoints(&g_coordFile), 1);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 0);
}

TEST_F(DwgStoreTest, OneFailedCallDoesNotDisableTheNext) {
  // Needs no owner of its own here, since each call below takes one through shared_from_this.
  auto points = static_cast<arx::automation::Object*>(Store().GetPointsObject());
  ASSERT_NE(points, nullptr);
  arx::automation::Variant ignored;
  // A failing call sets the flag; the next operation starts afresh.
  EXPECT_NE(
      DRAutoWrap(DISPATCH_METHOD, &ignored, points->shared_from_this(), "Find", {arx::automation::Variant(999999L)}),
      0);
  // The flag stays set after a failure, so the next wrapped call returns failure without running,
  // even for the existing property Count. FindCoordPoint clears it at its start, which is why one
  // bad call does not block the store.
  EXPECT_EQ(g_autoWrapError, 1);
  EXPECT_NE(DRAutoWrap(DISPATCH_PROPERTYGET, &ignored, points->shared_from_this(), "Count"), 0);  // skipped: a failure
  ASSERT_TRUE(g_coordFile.FindCoordPoint("P2", &point, 1));
  EXPECT_EQ(g_autoWrapError, 0);
}

using test_support::BoxRecorder;

TEST_F(DwgStoreTest, UnknownMembersAreReported) {
  BoxRecorder recorder;
  // Routes message boxes to the recorder for the length of this scope, so the test can read their
  // text and no box waits for an answer.
  CUiDriverScope scope(recorder);
  auto points = static_cast<arx::automation::Object*>(Store().GetPointsObject())->shared_from_this();
  // The output is compared as a whole below, so anything printed earlier has to go.
  arx::ClearTranscript();
  EXPECT_NE(DRAutoWrap(DISPATCH_METHOD, nullptr, points, "NoSuchMember"), 0);
  EXPECT_EQ(host.Output(), "\nDRAutoWrap error: DISP_E_UNKNOWNNAME");
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_STREQ(recorder.boxes[0].caption, "DRAutoWrap()");
  EXPECT_STREQ(recorder.boxes[0].text, "IDispatch::GetIDsOfNames(\"NoSuchMember\") failed w/err 0x80020006");
  // Reset by hand because the failed call above left the flag set and GetAutoObject is called
  // directly, without a store operation that would clear it.
  g_autoWrapError = 0;
  EXPECT_EQ(GetAutoObject(points, "Nothing"), nullptr);
  EXPECT_STREQ(recorder.boxes.back().text, "Unable to Get Pointer to Object");
  EXPECT_EQ(recorder.boxes.back().flags, MB_ICONERROR | MB_SETFOREGROUND);
}

// Stands outside the fixture because the fixture's SetUp expects the open to succeed, and here it
// has to fail.
TEST(DwgStoreOpen, NoApplicationObject) {
  HostSession host;
  // The application object is global, so it is kept and put back right after the attempt, ahead of
  // the assertions, one of which could end the test early.
  arx::automation::ObjectPtr application = arx::automation::HostApplication();
  arx::automation::SetHostApplication(nullptr);
  arx::ClearAlerts();
  EXPECT_FALSE(g_coordFile.OpenCoordFile("site.dwg", 0, COORD_FORMAT_NONE));
  arx::automation::SetHostApplication(application);
  ASSERT_EQ(arx::Alerts().size(), 1u);
  EXPECT_EQ(arx::Alerts()[0], "no active instance");
  EXPECT_NE(host.Output().find("Could not open file: site.dwg"), std::string::npos);
}

// The store's index of names follows the drawing: a point that other code
// erased while the store is open is not found, and the rest still are.
TEST_F(DwgStoreTest, APointErasedByOtherCodeIsNotFound) {
  ASSERT_TRUE(g_coordFile.FindCoordPoint("P2", &point, 1));  // the index is built
  ads_name entity;
  // A null start gives the first entity in the drawing. The loop then goes through it entity by
  // entity, attributes included.
  ASSERT_EQ(acdbEntNext(nullptr, entity), RTNORM);
  bool erased = false;
  do {
    resbuf* list = acdbEntGet(entity);
    // Position alone does not settle it: the attribute of P2 also lies at x = 110. The entity must
    // be an INSERT as well, or the attribute could be taken for the block.
    bool isP2Insert = false;
    for (resbuf* rb = list; rb; rb = rb->rbnext)
      if (rb->restype == 10 && rb->resval.rpoint[0] == 110.0) isP2Insert = true;
    bool insert = false;
    for (resbuf* rb = list; rb; rb = rb->rbnext)
      if (rb->restype == 0 && std::string(rb->resval.rstring) == "INSERT") insert = true;
    acutRelRb(list);
    // Erased by a direct entity call, so the store gets no word of it and its index still lists
    // P2.
    if (insert && isP2Insert) erased = acdbEntDel(entity) == RTNORM;
  } while (!erased && acdbEntNext(entity, entity) == RTNORM);
  ASSERT_TRUE(erased);
  // The stale index entry must lead to not found rather than to the erased block, and point 1 must
  // still be reached.
  EXPECT_FALSE(g_coordFile.FindCoordPoint("P2", &point, 1));
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
  ASSERT_TRUE(g_coordFile.FindCoordPoint("1", &point, 1));
  EXPECT_EQ(point.x, 100.0);
  CoordPoint again(5, 6, 7, "P2", "back", "");
  // With the old block erased, this write has to add a new one. The count of 2 is point 1 and the
  // new P2.
  ASSERT_TRUE(g_coordFile.WriteCoordPoint(&again, 1));
  ASSERT_TRUE(g_coordFile.FindCoordPoint("P2", &point, 1));
  EXPECT_STREQ(point.description, "back");
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 2);
}

}  // namespace
