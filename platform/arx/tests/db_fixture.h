// A drawing made current for the duration of a test, and small helpers for
// result-buffer lists.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "arx/ads.h"
#include "arx/database.h"
#include "arx/host.h"

struct RbDeleter {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using RbList = std::unique_ptr<resbuf, RbDeleter>;

inline const resbuf* FindGroup(const resbuf* list, int code, int occurrence = 0) {
  for (; list; list = list->rbnext)
    if (list->restype == code && occurrence-- == 0) return list;
  return nullptr;
}

inline std::string TextGroup(const resbuf* list, int code) {
  const resbuf* rb = FindGroup(list, code);
  return rb && rb->resval.rstring ? rb->resval.rstring : "";
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { arx::SetCurrentDatabase(db_.get()); }
  void TearDown() override { arx::SetCurrentDatabase(nullptr); }

  // Makes an entity from a list and returns its name (the last entity).
  void Make(resbuf* list, ads_name name) {
    RbList owned(list);
    ASSERT_EQ(acdbEntMake(list), RTNORM);
    ASSERT_EQ(acdbEntLast(name), RTNORM);
  }
  RbList Get(const ads_name name) { return RbList(acdbEntGet(name)); }

  // A block "PT" with two attribute definitions TAG1 and TAG2 (one constant
  // when asked) and a circle.
  void DefinePointBlock(const char* name = "PT", bool secondConstant = false) {
    ads_point origin{0, 0, 0}, offset{1, 1, 0};
    RbList begin(acutBuildList(RTDXF0, "BLOCK", 2, name, 10, origin, 70, 0, 0));
    ASSERT_EQ(acdbEntMake(begin.get()), RTNORM);
    RbList circle(acutBuildList(RTDXF0, "CIRCLE", 8, "0", 10, origin, 40, 0.5, 0));
    ASSERT_EQ(acdbEntMake(circle.get()), RTNORM);
    RbList first(
        acutBuildList(RTDXF0, "ATTDEF", 8, "0", 10, offset, 40, 1.0, 1, "def1", 3, "First?", 2, "TAG1", 70, 0, 0));
    ASSERT_EQ(acdbEntMake(first.get()), RTNORM);
    RbList second(acutBuildList(RTDXF0, "ATTDEF", 8, "0", 10, offset, 40, 1.0, 1, "def2", 3, "Second?", 2, "TAG2", 70,
                                secondConstant ? 2 : 0, 0));
    ASSERT_EQ(acdbEntMake(second.get()), RTNORM);
    RbList end(acutBuildList(RTDXF0, "ENDBLK", 0));
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
  }

  // An insert of block "PT" at `at` with attributes TAG1=v1 and TAG2=v2.
  void MakePointInsert(const ads_point at, const char* v1, const char* v2, ads_name name, const char* layer = "0") {
    RbList insert(acutBuildList(RTDXF0, "INSERT", 8, layer, 2, "PT", 10, at, 66, 1, 0));
    ASSERT_EQ(acdbEntMake(insert.get()), RTNORM);
    RbList a1(acutBuildList(RTDXF0, "ATTRIB", 8, layer, 10, at, 40, 1.0, 1, v1, 2, "TAG1", 70, 0, 0));
    ASSERT_EQ(acdbEntMake(a1.get()), RTNORM);
    RbList a2(acutBuildList(RTDXF0, "ATTRIB", 8, layer, 10, at, 40, 1.0, 1, v2, 2, "TAG2", 70, 0, 0));
    ASSERT_EQ(acdbEntMake(a2.get()), RTNORM);
    RbList end(acutBuildList(RTDXF0, "SEQEND", 8, layer, 0));
    ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
    ASSERT_EQ(acdbEntLast(name), RTNORM);
  }

  std::unique_ptr<AcDbDatabase> db_ = std::make_unique<AcDbDatabase>(true);
};
