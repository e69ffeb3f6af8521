#include <cstring>
#include <functional>

#include "db_fixture.h"

namespace {

struct KindCase {
  const char* type;
  std::function<resbuf*()> build;
  const char* subclass;  // the marker the stored entity gets after AcDbEntity
  int probeCode;         // a group that must come back
};

ads_point p1{1, 2, 0}, p2{5, 6, 0};

std::vector<KindCase> SimpleKinds() {
  return {
      {"LINE", [] { return acutBuildList(RTDXF0, "LINE", 8, "L1", 10, p1, 11, p2, 0); }, "AcDbLine", 11},
      {"POINT", [] { return acutBuildList(RTDXF0, "POINT", 8, "L1", 10, p1, 0); }, "AcDbPoint", 10},
      {"CIRCLE", [] { return acutBuildList(RTDXF0, "CIRCLE", 8, "L1", 10, p1, 40, 3.0, 0); }, "AcDbCircle", 40},
      {"ARC", [] { return acutBuildList(RTDXF0, "ARC", 8, "L1", 10, p1, 40, 3.0, 50, 0.0, 51, 1.5, 0); }, "AcDbCircle",
       51},
      {"TEXT", [] { return acutBuildList(RTDXF0, "TEXT", 8, "L1", 10, p1, 40, 2.0, 1, "hello", 72, 1, 11, p2, 0); },
       "AcDbText", 1},
      {"MTEXT", [] { return acutBuildList(RTDXF0, "MTEXT", 8, "L1", 10, p1, 40, 2.0, 1, "a\\Pb", 0); }, "AcDbMText", 1},
      {"LWPOLYLINE", [] { return acutBuildList(RTDXF0, "LWPOLYLINE", 8, "L1", 70, 1, 10, p1, 42, 0.5, 10, p2, 0); },
       "AcDbPolyline", 42},
  };
}

class EntityKinds : public DrawingTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EntityKinds, MakeGetModifyWalkDelete) {
  const KindCase& kind = GetParam();
  ads_name before{0, 0}, made;
  bool hadLast = acdbEntLast(before) == RTNORM;
  Make(kind.build(), made);
  RbList data = Get(made);
  ASSERT_TRUE(data);
  EXPECT_EQ(TextGroup(data.get(), 0), kind.type);
  EXPECT_EQ(TextGroup(data.get(), 8), "L1");
  EXPECT_NE(FindGroup(data.get(), kind.probeCode), nullptr);
  EXPECT_STREQ(FindGroup(data.get(), 100, 1)->resval.rstring, kind.subclass);
  EXPECT_FALSE(TextGroup(data.get(), 5).empty());
  EXPECT_TRUE(RbList(acdbTblSearch("LAYER", "L1", 0))) << "a missing layer is created";

  // modify the layer with a partial list
  RbList change(acutBuildList(-1, made, 8, "L2", 0));
  ASSERT_EQ(acdbEntMod(change.get()), RTNORM);
  EXPECT_EQ(TextGroup(Get(made).get(), 8), "L2");
  // the full list with a changed value goes back as well
  RbList full = Get(made);
  resbuf* layer = const_cast<resbuf*>(FindGroup(full.get(), 8));
  acad_free(layer->resval.rstring);
  layer->resval.rstring = acad_strdup("L3");
  ASSERT_EQ(acdbEntMod(full.get()), RTNORM);
  EXPECT_EQ(TextGroup(Get(made).get(), 8), "L3");

  // walking: the first entity, or the one after the previous last, is it
  ads_name next;
  ASSERT_EQ(acdbEntNext(hadLast ? before : nullptr, next), RTNORM);
  EXPECT_EQ(next[0], made[0]);
  EXPECT_NE(acdbEntNext(made, next), RTNORM);

  // delete, then undelete
  ASSERT_EQ(acdbEntDel(made), RTNORM);
  EXPECT_EQ(acdbEntGet(made), nullptr);
  EXPECT_NE(acdbEntLast(next), RTNORM);
  ASSERT_EQ(acdbEntDel(made), RTNORM);
  EXPECT_TRUE(Get(made));
}

INSTANTIATE_TEST_SUITE_P(AllKinds, EntityKinds, ::testing::ValuesIn(SimpleKinds()),
                         [](const auto& info) { return std::string(info.param.type); });

using Entities = DrawingTest;

TEST_F(Entities, BlockDefinitionWithAttributeDefinitions) {
  DefinePointBlock();
  RbList block(acdbTblSearch("BLOCK", "pt", 0));
  ASSERT_TRUE(block);
  EXPECT_EQ(TextGroup(block.get(), 2), "PT");
  EXPECT_EQ(FindGroup(block.get(), 70)->resval.rint & 2, 2) << "has attribute definitions";
  const resbuf* first = FindGroup(block.get(), -2);
  ASSERT_NE(first, nullptr);
  ads_name walk{first->resval.rlname[0], first->resval.rlname[1]};
  std::vector<std::string> types, tags;
  do {
    RbList data = Get(walk);
    types.push_back(TextGroup(data.get(), 0));
    if (types.back() == "ATTDEF") tags.push_back(TextGroup(data.get(), 2));
  } while (acdbEntNext(walk, walk) == RTNORM);
  EXPECT_EQ(types, (std::vector<std::string>{"CIRCLE", "ATTDEF", "ATTDEF"}));
  EXPECT_EQ(tags, (std::vector<std::string>{"TAG1", "TAG2"}));
  ads_name none;
  EXPECT_NE(acdbEntLast(none), RTNORM) << "block entities are not in model space";
}

TEST_F(Entities, InsertWithAttributesWalksIntoSubEntities) {
  DefinePointBlock();
  ads_name line, insert, after;
  Make(acutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 0), line);
  ads_point at{10, 20, 0};
  MakePointInsert(at, "12", "oak", insert);
  Make(acutBuildList(RTDXF0, "POINT", 10, p1, 0), after);

  std::vector<std::string> walk;
  ads_name e;
  ASSERT_EQ(acdbEntNext(nullptr, e), RTNORM);
  do walk.push_back(TextGroup(Get(e).get(), 0) + ":" + TextGroup(Get(e).get(), 1));
  while (acdbEntNext(e, e) == RTNORM);
  EXPECT_EQ(walk, (std::vector<std::string>{"LINE:", "INSERT:", "ATTRIB:12", "ATTRIB:oak", "SEQEND:", "POINT:"}));

  RbList data = Get(insert);
  EXPECT_EQ(FindGroup(data.get(), 66)->resval.rint, 1);
  EXPECT_EQ(TextGroup(data.get(), 2), "PT");
  // an attribute's value changes through acdbEntMod; acdbEntUpd accepts it
  ads_name attribute;
  ASSERT_EQ(acdbEntNext(insert, attribute), RTNORM);
  RbList value(acutBuildList(-1, attribute, 1, "13", 0));
  ASSERT_EQ(acdbEntMod(value.get()), RTNORM);
  EXPECT_EQ(acdbEntUpd(insert), RTNORM);
  EXPECT_EQ(TextGroup(Get(attribute).get(), 1), "13");
  RbList sequenceEnd = Get(attribute);
  const resbuf* owner = FindGroup(sequenceEnd.get(), 330);
  EXPECT_EQ(owner->resval.rlname[0], insert[0]) << "attributes belong to their insert";
  EXPECT_NE(acdbEntDel(attribute), RTNORM) << "a sub-entity is deleted with its insert only";

  // deleting the insert hides its attributes from the walk
  ASSERT_EQ(acdbEntDel(insert), RTNORM);
  ASSERT_EQ(acdbEntNext(line, e), RTNORM);
  EXPECT_EQ(TextGroup(Get(e).get(), 0), "POINT");
}

TEST_F(Entities, PolylinesTwoAndThreeDimensional) {
  for (int flags : {1, 8 | 1}) {
    RbList head(acutBuildList(RTDXF0, "POLYLINE", 8, "P", 66, 1, 70, flags, 0));
    ASSERT_EQ(acdbEntMake(head.get()), RTNORM);
    for (double x : {0.0, 10.0, 10.0}) {
      ads_point v{x, x * 2, 3};
      RbList vertex(acutBuildList(RTDXF0, "VERTEX", 8, "P", 10, v, 42, 0.25, 70, (flags & 8) ? 32 : 0, 0));
      ASSERT_EQ(acdbEntMake(vertex.get()), RTNORM);
    }
    ads_name none;
    RbList end(acutBuildList(RTDXF0, "SEQEND", 0));
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
    ads_name polyline, vertex;
    ASSERT_EQ(acdbEntLast(polyline), RTNORM);
    RbList data = Get(polyline);
    EXPECT_EQ(TextGroup(data.get(), 0), "POLYLINE");
    EXPECT_STREQ(FindGroup(data.get(), 100, 1)->resval.rstring, (flags & 8) ? "AcDb3dPolyline" : "AcDb2dPolyline");
    int vertices = 0;
    ASSERT_EQ(acdbEntNext(polyline, vertex), RTNORM);
    for (;; acdbEntNext(vertex, vertex)) {
      RbList v = Get(vertex);
      if (TextGroup(v.get(), 0) != "VERTEX") break;
      ++vertices;
      EXPECT_DOUBLE_EQ(FindGroup(v.get(), 10)->resval.rpoint[2], 3);
      EXPECT_STREQ(FindGroup(v.get(), 100, 2)->resval.rstring, (flags & 8) ? "AcDb3dPolylineVertex" : "AcDb2dVertex");
    }
    EXPECT_EQ(vertices, 3);
    EXPECT_EQ(TextGroup(Get(vertex).get(), 0), "SEQEND");
    EXPECT_NE(acdbEntNext(vertex, none), RTNORM);
  }
}

TEST_F(Entities, MakeRefusesBadLists) {
  struct Case {
    const char* why;
    std::function<resbuf*()> build;
  } cases[] = {
      {"line without end point", [] { return acutBuildList(RTDXF0, "LINE", 10, p1, 0); }},
      {"circle without radius", [] { return acutBuildList(RTDXF0, "CIRCLE", 10, p1, 0); }},
      {"insert of an unknown block", [] { return acutBuildList(RTDXF0, "INSERT", 8, "GHOST", 2, "NOPE", 10, p1, 0); }},
      {"attribute without insert", [] { return acutBuildList(RTDXF0, "ATTRIB", 10, p1, 2, "T", 1, "v", 0); }},
      {"attribute definition outside a block", [] { return acutBuildList(RTDXF0, "ATTDEF", 10, p1, 2, "T", 0); }},
      {"empty layer name", [] { return acutBuildList(RTDXF0, "POINT", 8, "", 10, p1, 0); }},
      {"unknown kind", [] { return acutBuildList(RTDXF0, "SPACESHIP", 10, p1, 0); }},
  };
  for (const auto& c : cases) {
    RbList list(c.build());
    EXPECT_NE(acdbEntMake(list.get()), RTNORM) << c.why;
  }
  ads_name none;
  EXPECT_NE(acdbEntLast(none), RTNORM) << "nothing was made";
  EXPECT_FALSE(RbList(acdbTblSearch("LAYER", "GHOST", 0))) << "nor a layer for it";
}

TEST_F(Entities, UnfinishedComplexEntityIsDropped) {
  DefinePointBlock();
  RbList insert(acutBuildList(RTDXF0, "INSERT", 2, "PT", 10, p1, 66, 1, 0));
  ASSERT_EQ(acdbEntMake(insert.get()), RTNORM);
  ads_name none;
  EXPECT_NE(acdbEntLast(none), RTNORM) << "not there before its SEQEND";
  RbList line(acutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 0));
  EXPECT_NE(acdbEntMake(line.get()), RTNORM);
  ASSERT_EQ(acdbEntMake(line.get()), RTNORM);
  ads_name last;
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  EXPECT_EQ(TextGroup(Get(last).get(), 0), "LINE");
  ASSERT_EQ(acdbEntNext(nullptr, last), RTNORM);
  EXPECT_EQ(TextGroup(Get(last).get(), 0), "LINE") << "the dropped insert never appears";
}

TEST_F(Entities, ModifyRefusesWhatCannotBe) {
  DefinePointBlock();
  ads_name line;
  Make(acutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 0), line);
  RbList retype(acutBuildList(-1, line, RTDXF0, "CIRCLE", 0));
  EXPECT_NE(acdbEntMod(retype.get()), RTNORM);
  RbList noName(acutBuildList(8, "X", 0));
  EXPECT_NE(acdbEntMod(noName.get()), RTNORM);
  ads_name insert;
  Make(acutBuildList(RTDXF0, "INSERT", 2, "PT", 10, p1, 0), insert);
  RbList badBlock(acutBuildList(-1, insert, 2, "MISSING", 0));
  EXPECT_NE(acdbEntMod(badBlock.get()), RTNORM);
  EXPECT_EQ(TextGroup(Get(insert).get(), 2), "PT") << "a refused change leaves the entity as it was";
  ASSERT_EQ(acdbEntDel(line), RTNORM);
  RbList erased(acutBuildList(-1, line, 8, "X", 0));
  EXPECT_NE(acdbEntMod(erased.get()), RTNORM);
}

TEST_F(Entities, HighlightIsRemembered) {
  ads_name line;
  Make(acutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 0), line);
  EXPECT_FALSE(arx::IsHighlighted(line));
  ASSERT_EQ(acedRedraw(line, 3), RTNORM);
  EXPECT_TRUE(arx::IsHighlighted(line));
  ASSERT_EQ(acedRedraw(line, 4), RTNORM);
  EXPECT_FALSE(arx::IsHighlighted(line));
  EXPECT_EQ(acedRedraw(nullptr, 1), RTNORM) << "the whole drawing";
  EXPECT_NE(acedRedraw(line, 9), RTNORM);
  ads_name bogus{999999, line[1]};
  EXPECT_NE(acedRedraw(bogus, 3), RTNORM);
}

TEST_F(Entities, HandlesFindEntities) {
  ads_name line, found;
  Make(acutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 0), line);
  std::string handle = TextGroup(Get(line).get(), 5);
  ASSERT_EQ(acdbHandEnt(handle.c_str(), found), RTNORM);
  EXPECT_EQ(found[0], line[0]);
  EXPECT_EQ(found[1], line[1]);
  EXPECT_NE(acdbHandEnt("FFFFFF", found), RTNORM);
  EXPECT_NE(acdbHandEnt("not hex", found), RTNORM);
}

TEST_F(Entities, NamesOfAnotherOrDeletedDatabaseAreRefused) {
  ads_name line;
  Make(acutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 0), line);
  db_ = std::make_unique<AcDbDatabase>(true);
  arx::SetCurrentDatabase(db_.get());
  EXPECT_EQ(acdbEntGet(line), nullptr);
  EXPECT_NE(acdbEntDel(line), RTNORM);
}

TEST_F(Entities, TableWalkAndSearch) {
  for (const char* name : {"ON", "OFF", "FROZEN", "LOCKED"}) {
    ads_name e;
    Make(acutBuildList(RTDXF0, "POINT", 8, name, 10, p1, 0), e);
    RbList layer(acdbTblSearch("LAYER", name, 0));
    ASSERT_TRUE(layer);
    EXPECT_EQ(FindGroup(layer.get(), 70)->resval.rint, 0);
    EXPECT_EQ(FindGroup(layer.get(), 62)->resval.rint, 7);
  }
  std::vector<std::string> names;
  for (RbList entry(acdbTblNext("LAYER", 1)); entry; entry.reset(acdbTblNext("LAYER", 0)))
    names.push_back(TextGroup(entry.get(), 2));
  EXPECT_EQ(names, (std::vector<std::string>{"0", "ON", "OFF", "FROZEN", "LOCKED"}));
  RbList searched(acdbTblSearch("LAYER", "off", 1));
  RbList afterSearch(acdbTblNext("LAYER", 0));
  EXPECT_EQ(TextGroup(afterSearch.get(), 2), "FROZEN") << "setNext moves the walk past the found entry";
}

TEST_F(Entities, GetAndReleaseKeepAllocatorBalanced) {
  DefinePointBlock();
  ads_name insert;
  ads_point at{1, 1, 0};
  acdbRegApp("APP");
  MakePointInsert(at, "1", "2", insert);
  RbList apps(acutBuildList(RTSTR, "*", 0));
  RbList change(acutBuildList(-1, insert, 8, "Z", -3, 1001, "APP", 1000, "x", 0));
  long before = arx::LiveAllocationCount();
  for (int i = 0; i < 3; ++i) {
    acutRelRb(acdbEntGet(insert));
    acutRelRb(acdbEntGetX(insert, apps.get()));
    acutRelRb(acdbTblSearch("BLOCK", "PT", 0));
    acutRelRb(acdbTblNext("LAYER", 1));
  }
  ASSERT_EQ(acdbEntMod(change.get()), RTNORM);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

}  // namespace

namespace {

// Failures tell why through ERRNO of the current document.
TEST(EntityErrno, FailuresSetErrno) {
  arx::Document* document = arx::NewDocument();
  arx::ActivateDocument(document);
  auto errnoValue = [] {
    resbuf value{};
    acedGetVar("ERRNO", &value);
    return value.resval.rint;
  };
  ads_name line, none;
  RbList make(acutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 0));
  ASSERT_EQ(acdbEntMake(make.get()), RTNORM);
  ASSERT_EQ(acdbEntLast(line), RTNORM);
  struct Case {
    const char* what;
    std::function<int()> call;
    int errnoCode;
  } cases[] = {
      {"type change", [&] { return acdbEntMod(RbList(acutBuildList(-1, line, RTDXF0, "ARC", 0)).get()); }, 24},
      {"mandatory group", [] { return acdbEntMake(RbList(acutBuildList(RTDXF0, "CIRCLE", 10, p1, 0)).get()); }, 47},
      {"bad block", [] { return acdbEntMake(RbList(acutBuildList(RTDXF0, "INSERT", 2, "X", 10, p1, 0)).get()); }, 39},
      {"bad handle", [&] { return acdbHandEnt("ZZZ", none); }, 13},
      {"end of the drawing", [&] { return acdbEntNext(line, none); }, 8},
      {"unregistered application",
       [&] { return acdbEntMod(RbList(acutBuildList(-1, line, -3, 1001, "NOPE", 0)).get()); }, 50},
      {"modify deleted",
       [&] {
         acdbEntDel(line);
         int rc = acdbEntMod(RbList(acutBuildList(-1, line, 8, "X", 0)).get());
         acdbEntDel(line);
         return rc;
       },
       31},
  };
  for (const auto& c : cases) {
    EXPECT_NE(c.call(), RTNORM) << c.what;
    EXPECT_EQ(errnoValue(), c.errnoCode) << c.what;
  }
  EXPECT_EQ(acdbTblSearch("NOSUCHTABLE", "x", 0), nullptr);
  EXPECT_EQ(errnoValue(), 18);
  arx::CloseDocument(document);
}

}  // namespace
