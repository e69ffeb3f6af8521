// Vertex lists and rings written as tables, and a fresh drawing with
// polylines and layers for the tests that read entities.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/database.h"
#include "arx/dbobjects.h"
#include "arx/host.h"
#include "core/geometry/vertex_list.h"

// The defaults let a table give a plane corner as {x, y}, while {60, 0, 0, 1} puts a bulge of 1 on
// a vertex at z 0.
struct Vertex {
  double x;
  double y;
  double z = 0.0;
  double bulge = 0.0;
};

// Builds the list by inserting after the last node, so the nodes keep the table's order. An empty
// table gives null, and the caller frees the result with FreeVertexList.
inline VertexNode* MakeVertexList(const std::vector<Vertex>& vertices) {
  VertexNode* head = nullptr;
  VertexNode* tail = nullptr;
  for (const Vertex& v : vertices) {
    tail = InsertVertexAfter(tail, v.x, v.y, v.z, v.bulge);
    if (!head) head = tail;
  }
  return head;
}

inline std::vector<Vertex> VerticesOf(const VertexNode* list) {
  std::vector<Vertex> out;
  for (; list; list = list->next) out.push_back({list->x, list->y, list->z, list->bulge});
  return out;
}

// Every link agrees with its neighbour's.
inline ::testing::AssertionResult LinksAreConsistent(const VertexNode* list) {
  // An empty list passes. Otherwise the head must have no prev, and the loop then compares the
  // prev of each following node with the node before it.
  if (list && list->prev) return ::testing::AssertionFailure() << "the head has a predecessor";
  for (int index = 0; list; list = list->next, ++index)
    if (list->next && list->next->prev != list)
      return ::testing::AssertionFailure() << "node " << index + 1 << " does not point back";
  return ::testing::AssertionSuccess();
}

// Result-buffer lists built item by item, for entities of any shape.
class GroupList {
 public:
  // Group 0 is appended first because the data given to acdbEntMake starts with the entity type.
  explicit GroupList(const char* type) { Text(0, type); }
  // The object keeps its buffers after Make, so they are released here whether or not the entity
  // was made.
  ~GroupList() { acutRelRb(head_); }
  GroupList& Text(int code, const std::string& text) {
    resbuf* rb = Append(code);
    // The text is duplicated on the host's heap because acutRelRb releases the strings of a list
    // along with its buffers.
    rb->resval.rstring = acad_strdup(text.c_str());
    return *this;
  }
  GroupList& Real(int code, double value) {
    Append(code)->resval.rreal = value;
    return *this;
  }
  GroupList& Short(int code, int value) {
    Append(code)->resval.rint = static_cast<short>(value);
    return *this;
  }
  GroupList& Point(int code, double x, double y, double z = 0.0) {
    resbuf* rb = Append(code);
    rb->resval.rpoint[0] = x;
    rb->resval.rpoint[1] = y;
    rb->resval.rpoint[2] = z;
    return *this;
  }
  int Make() const { return acdbEntMake(head_); }

 private:
  // The link that the next buffer goes into is held in tail_: head_ at first, then the rbnext of
  // the last buffer. The first item therefore needs no case of its own.
  resbuf* Append(int code) {
    resbuf* rb = acutNewRb(code);
    *tail_ = rb;
    tail_ = &rb->rbnext;
    return rb;
  }
  resbuf* head_ = nullptr;
  resbuf** tail_ = &head_;
};

// Bits of a polyline's group 70, combined with |.
constexpr int POLYLINE_CLOSED = 1;
constexpr int POLYLINE_3D = 8;

class DrawingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = arx::NewDocument();
    arx::ClearTranscript();
  }
  void TearDown() override {
    // The input source is a member of the derived fixtures and dies with the test, so the host
    // lets go of it before the documents close.
    arx::SetInputSource(nullptr);
    arx::CloseAllDocuments();
  }

  // A lightweight polyline; `elevation` NaN leaves out group 38.
  static void MakeLightweight(const std::vector<Vertex>& vertices, int flags, ads_name entity, double elevation = 0.0,
                              const char* layer = "0") {
    GroupList list("LWPOLYLINE");
    list.Text(8, layer).Short(70, flags);
    // NaN is the one value that differs from itself, so this comparison is false for it alone.
    if (elevation == elevation) list.Real(38, elevation);
    // Group 42 comes after its group 10, since a reader gives the bulge to the point before it.
    for (const Vertex& v : vertices) list.Point(10, v.x, v.y).Real(40, 0.0).Real(41, 0.0).Real(42, v.bulge);
    ASSERT_EQ(list.Make(), RTNORM);
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
  }

  // An old-style polyline with its VERTEX entities and SEQEND.
  static void MakeHeavy(const std::vector<Vertex>& vertices, int flags, ads_name entity, const char* layer = "0") {
    GroupList head("POLYLINE");
    // Group 66 set to 1 announces the VERTEX entities that follow, which SEQEND has to close.
    head.Text(8, layer).Short(66, 1).Point(10, 0, 0).Short(70, flags);
    ASSERT_EQ(head.Make(), RTNORM);
    for (const Vertex& v : vertices) {
      GroupList vertex("VERTEX");
      // In a VERTEX, bit 32 of group 70 marks a vertex of a 3D polyline.
      vertex.Text(8, layer).Point(10, v.x, v.y, v.z).Real(42, v.bulge).Short(70, flags & POLYLINE_3D ? 32 : 0);
      ASSERT_EQ(vertex.Make(), RTNORM);
    }
    GroupList end("SEQEND");
    end.Text(8, layer);
    ASSERT_EQ(end.Make(), RTNORM);
    // acdbEntLast returns the last main entity, which is the POLYLINE and not its vertices or
    // SEQEND.
    ASSERT_EQ(acdbEntLast(entity), RTNORM);
  }

  // Sets the layer's colour sign (off) and its flags, creating it when missing.
  static void SetLayer(const char* name, bool off, int flags) {
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(arx::CurrentDatabase()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    AcDbLayerTableRecord* record = nullptr;
    if (layers->getAt(name, record, AcDb::kForWrite) != Acad::eOk) {
      record = new AcDbLayerTableRecord();
      record->setName(name);
      ASSERT_EQ(layers->add(record), Acad::eOk);
    }
    // The table can close before the record is changed, as the record has its own open state and
    // stays open for write until its close below.
    layers->close();
    record->setIsOff(off);
    // Bit 1 freezes and bit 4 locks, so flags of 5 do both.
    record->setIsFrozen(flags & 1);
    record->setIsLocked(flags & 4);
    record->close();
  }

  arx::Document* document_ = nullptr;
};
