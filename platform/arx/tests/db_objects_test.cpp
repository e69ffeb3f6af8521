/*
 * Changes drawing objects through their opened C++ classes and checks the outcome through the
 * result-buffer calls, which read the same database. A test usually makes an entity from a list or
 * appends a new object to model space, changes it while it is open, closes it and then reads its
 * groups. Closing comes before reopening, because an open object can refuse other opens. Objects
 * the database has taken are closed, while those it refused are still the test's to delete.
 */
#include <cstring>

#include "arx/dbobjects.h"
#include "db_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

class ObjectViews : public DrawingTest {
 protected:
  AcDbObjectId IdOf(const ads_name name) {
    AcDbObjectId id;
    EXPECT_EQ(acdbGetObjectId(id, name), Acad::eOk);
    return id;
  }

  // The groups 1000 of an entity's data under KGIS_GIS_2000, in order.
  std::vector<std::string> LinkStrings(const ads_name entity) {
    RbList apps(acutBuildList(RTSTR, "KGIS_GIS_2000", 0));
    RbList data(acdbEntGetX(entity, apps.get()));
    std::vector<std::string> out;
    // Takes the application name (1001) and the braces (1002) along with the strings, so a test
    // sees the nesting too. An entity without this data gives an empty vector.
    for (const resbuf* rb = FindGroup(data.get(), -3); rb; rb = rb->rbnext)
      if (rb->restype == 1000 || rb->restype == 1001 || rb->restype == 1002) out.push_back(rb->resval.rstring);
    return out;
  }

  // Writes link data the way the module does: update in place or make new.
  void WriteLink(const ads_name entity, std::vector<const char*> values) {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(object, IdOf(entity), AcDb::kForRead), Acad::eOk);
    // The list returned here is the caller's: it is edited below, handed to setXData and released
    // at the end.
    resbuf* xdata = object->xData("KGIS_GIS_2000");
    if (xdata) {
      size_t next = 0;
      // Replaces the 1000 strings one by one and leaves the name and braces alone. The number of
      // groups stays as it was, so surplus values are dropped.
      for (resbuf* rb = xdata; rb && next < values.size(); rb = rb->rbnext) {
        if (rb->restype != 1000) continue;
        acad_free(rb->resval.rstring);
        rb->resval.rstring = acad_strdup(values[next++]);
      }
    } else {
      // setXData refuses data of an application that is not registered, so this precedes the first
      // write.
      acdbRegApp("KGIS_GIS_2000");
      // Reads values[0] to values[4], so the first write to an entity needs at least five values.
      xdata = acutBuildList(1001, "KGIS_GIS_2000", 1002, "{", 1000, values[0], 1000, values[1], 1000, values[2], 1000,
                            values[3], 1000, values[4], 1002, "}", 0);
    }
    // The object was opened for reading, and setXData answers eNotOpenForWrite until this upgrade
    // has succeeded.
    EXPECT_EQ(object->upgradeOpen(), Acad::eOk);
    EXPECT_EQ(object->setXData(xdata), Acad::eOk);
    EXPECT_EQ(object->close(), Acad::eOk);
    acutRelRb(xdata);
  }
};

TEST_F(ObjectViews, ExtendedDataThroughAnOpenedObject) {
  ads_point p{1, 2, 0};
  ads_name point;
  Make(acutBuildList(RTDXF0, "POINT", 10, p, 0), point);
  // Counted once the point exists, so an equal count after both writes means that the lists and
  // strings used in between were all released.
  long before = arx::LiveAllocationCount();
  WriteLink(point, {"t.mdb", "out.mdb", "TREE", "PT_ID", "12"});
  EXPECT_EQ(LinkStrings(point),
            (std::vector<std::string>{"KGIS_GIS_2000", "{", "t.mdb", "out.mdb", "TREE", "PT_ID", "12", "}"}));
  // This call finds data and takes the update branch. The longer path shows that a replaced string
  // is not bound to the length of the old one.
  WriteLink(point, {"t2.mdb", "a much longer output database path.mdb", "OAK", "PT_ID", "13"});
  EXPECT_EQ(LinkStrings(point),
            (std::vector<std::string>{"KGIS_GIS_2000", "{", "t2.mdb", "a much longer output database path.mdb", "OAK",
                                      "PT_ID", "13", "}"}));
  EXPECT_EQ(arx::LiveAllocationCount(), before);

  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, IdOf(point), AcDb::kForRead), Acad::eOk);
  resbuf* foreign = acutBuildList(1001, "NOT_REGISTERED", 1000, "x", 0);
  // The open state is tested before the application name, so the same list gives a different error
  // once the object is open for writing.
  EXPECT_EQ(object->setXData(foreign), Acad::eNotOpenForWrite);
  ASSERT_EQ(object->upgradeOpen(), Acad::eOk);
  EXPECT_EQ(object->setXData(foreign), Acad::eRegappIdNotFound);
  EXPECT_EQ(object->xData("NOT_REGISTERED"), nullptr);
  acutRelRb(foreign);
  object->close();
}

TEST_F(ObjectViews, OpenStates) {
  ads_point p{0, 0, 0};
  ads_name point;
  Make(acutBuildList(RTDXF0, "POINT", 10, p, 0), point);
  AcDbObjectId id = IdOf(point);
  AcDbObject *first = nullptr, *second = nullptr, *writer = nullptr;
  // Two readers may hold an object together, but a writer needs it alone. So the open for writing
  // fails, and `first` can be upgraded only after `second` has closed.
  ASSERT_EQ(acdbOpenAcDbObject(first, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenAcDbObject(second, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(acdbOpenAcDbObject(writer, id, AcDb::kForWrite), Acad::eWasOpenForRead);
  EXPECT_EQ(first->upgradeOpen(), Acad::eWasOpenForRead) << "another reader holds it";
  second->close();
  EXPECT_EQ(first->upgradeOpen(), Acad::eOk);
  // After the upgrade even a reader is turned away, with the status that names a writer as the
  // holder.
  EXPECT_EQ(acdbOpenAcDbObject(second, id, AcDb::kForRead), Acad::eWasOpenForWrite);
  first->close();
  ASSERT_EQ(acdbOpenAcDbObject(writer, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(writer->erase(), Acad::eOk);
  writer->close();
  // An erased entity keeps its name and id. Opening it is what fails, unless the last argument
  // asks for erased objects too.
  EXPECT_EQ(acdbGetObjectId(id, point), Acad::eOk);
  EXPECT_EQ(acdbOpenAcDbObject(first, id, AcDb::kForRead), Acad::eWasErased);
  ASSERT_EQ(acdbOpenAcDbObject(first, id, AcDb::kForRead, true), Acad::eOk);
  first->close();
  EXPECT_EQ(acdbOpenAcDbObject(first, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
  AcDbBlockReference* wrongKind = nullptr;
  // acdbEntDel toggles: the point is erased at this moment, so the call brings it back. Otherwise
  // the open below would stop at eWasErased and not get as far as the type.
  ASSERT_EQ(acdbEntDel(point), RTNORM);
  EXPECT_EQ(acdbOpenObject(wrongKind, id, AcDb::kForRead), Acad::eWrongObjectType);
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db_.get());
}

// Block references made from a definition's attribute definitions, turned
// by the block transform.
TEST_F(ObjectViews, BlockReferenceWithAttributesFromDefinitions) {
  // The second definition is made constant, so that the loop below has one to pass over.
  DefinePointBlock("PT", true);
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId blockId;
  ASSERT_EQ(table->getAt("pt", blockId), Acad::eOk);
  EXPECT_TRUE(table->has("PT"));
  EXPECT_FALSE(table->has("NOPE"));
  table->close();

  auto* reference = new AcDbBlockReference(AcGePoint3d(100, 200, 0), blockId);
  AcDbObjectId referenceId;
  // On success the reference belongs to the database but stays open, so the calls that follow can
  // still change it after model space is closed.
  ASSERT_EQ(model->appendAcDbEntity(referenceId, reference), Acad::eOk);
  model->close();
  ASSERT_EQ(reference->setRotation(kPi / 2), Acad::eOk);
  ASSERT_EQ(reference->setLayer("0", false), Acad::eOk);
  // An entity list creates the layer it names; setLayer refuses one that does not exist.
  EXPECT_EQ(reference->setLayer("MISSING"), Acad::eKeyNotFound);
  // Taken after the rotation but before the scale is set further down, so the attribute is turned
  // and moved but not enlarged. With the scale of 3 already in it, the point (2, 2) would land at
  // (94, 206) instead of (98, 202).
  AcGeMatrix3d transform = reference->blockTransform();

  AcDbBlockTableRecord* definition = nullptr;
  ASSERT_EQ(acdbOpenObject(definition, blockId, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(definition->hasAttributeDefinitions());
  AcDbBlockTableRecordIterator* it = nullptr;
  ASSERT_EQ(definition->newIterator(it), Acad::eOk);
  int made = 0;
  for (it->start(); !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(it->getEntity(entity, AcDb::kForRead), Acad::eOk);
    // The cast gives null for the circle, and a constant definition is passed over as well, so
    // TAG1 alone is left.
    if (auto* attdef = AcDbAttributeDefinition::cast(entity); attdef && !attdef->isConstant()) {
      auto* attribute = new AcDbAttribute();
      attribute->setPropertiesFrom(attdef);
      attribute->setHeight(attdef->height() * 2);
      attribute->setTag(attdef->tag().c_str());
      AcGePoint3d at = attdef->position();
      attribute->setPosition(AcGePoint3d(at.x * 2, at.y * 2, 0));
      // Has to follow setPosition, because it transforms the position the attribute has at that
      // time. It also turns the text, hence the 90 degrees in group 50 below.
      attribute->transformBy(transform);
      attribute->setTextString("value");
      ASSERT_EQ(reference->appendAttribute(attribute), Acad::eOk);
      attribute->close();
      ++made;
    }
    entity->close();
  }
  // The iterator comes from newIterator and is the caller's to delete.
  delete it;
  definition->close();
  ASSERT_EQ(reference->setScaleFactors(AcGeScale3d(3, 3, 1)), Acad::eOk);
  reference->close();
  EXPECT_EQ(made, 1) << "the constant definition makes no attribute";

  ads_name insert, attribute, end;
  ASSERT_EQ(acdbEntLast(insert), RTNORM);
  RbList data = Get(insert);
  EXPECT_EQ(FindGroup(data.get(), 66)->resval.rint, 1);
  EXPECT_NEAR(FindGroup(data.get(), 50)->resval.rreal, 90.0, 1e-9) << "DXF keeps degrees";
  EXPECT_DOUBLE_EQ(FindGroup(data.get(), 41)->resval.rreal, 3);
  // From an insert, acdbEntNext goes on to its attributes and then to the SEQEND that closes them,
  // while acdbEntLast above gave the insert itself.
  ASSERT_EQ(acdbEntNext(insert, attribute), RTNORM);
  RbList attributeData = Get(attribute);
  EXPECT_EQ(TextGroup(attributeData.get(), 0), "ATTRIB");
  EXPECT_EQ(TextGroup(attributeData.get(), 2), "TAG1");
  EXPECT_EQ(TextGroup(attributeData.get(), 1), "value");
  // The definition's height of 1.0 was doubled before the transform, which holds no scale.
  EXPECT_DOUBLE_EQ(FindGroup(attributeData.get(), 40)->resval.rreal, 2.0);
  // (1, 1) * 2 = (2, 2), turned a quarter about the insertion point (100, 200)
  EXPECT_NEAR(FindGroup(attributeData.get(), 10)->resval.rpoint[0], 98, 1e-9);
  EXPECT_NEAR(FindGroup(attributeData.get(), 10)->resval.rpoint[1], 202, 1e-9);
  EXPECT_NEAR(FindGroup(attributeData.get(), 50)->resval.rreal, 90.0, 1e-9);
  EXPECT_EQ(FindGroup(attributeData.get(), 330)->resval.rlname[0], insert[0]);
  ASSERT_EQ(acdbEntNext(attribute, end), RTNORM);
  EXPECT_EQ(TextGroup(Get(end).get(), 0), "SEQEND");

  AcDbBlockReference* reopened = nullptr;
  ASSERT_EQ(acdbOpenObject(reopened, referenceId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(reopened->blockTableRecord(), blockId);
  EXPECT_NEAR(reopened->rotation(), kPi / 2, 1e-12);
  AcDbObjectIterator* attributes = reopened->attributeIterator();
  int count = 0;
  for (attributes->start(); !attributes->done(); attributes->step()) {
    AcDbAttribute* a = nullptr;
    // The iterator hands out ids, not objects, so each attribute is opened and closed by itself.
    ASSERT_EQ(acdbOpenObject(a, attributes->objectId(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(a->tag(), "TAG1");
    a->close();
    ++count;
  }
  delete attributes;
  EXPECT_EQ(count, 1);
  // The reference is open for reading and refuses the attribute, which therefore stays with the
  // test and is deleted here.
  AcDbAttribute* stray = new AcDbAttribute();
  EXPECT_EQ(reopened->appendAttribute(stray), Acad::eNotOpenForWrite);
  delete stray;
  reopened->close();
}

TEST_F(ObjectViews, BlockTransformHoldsBasePointRotationAndScale) {
  ads_point base{5, 5, 0};
  RbList begin(acutBuildList(RTDXF0, "BLOCK", 2, "B", 10, base, 70, 0, 0));
  ASSERT_EQ(acdbEntMake(begin.get()), RTNORM);
  RbList line(acutBuildList(RTDXF0, "LINE", 10, base, 11, base, 0));
  ASSERT_EQ(acdbEntMake(line.get()), RTNORM);
  RbList end(acutBuildList(RTDXF0, "ENDBLK", 0));
  ASSERT_EQ(acdbEntMake(end.get()), RTNORM);
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db_->getBlockTable(table, AcDb::kForRead), Acad::eOk);
  AcDbObjectId id;
  table->getAt("B", id);
  table->close();
  // Lives on the stack and is not appended to any block: the transform needs just the id, for the
  // base point of the definition, and the values set here.
  AcDbBlockReference reference(AcGePoint3d(10, 0, 0), id);
  reference.setRotation(kPi / 2);
  reference.setScaleFactors(AcGeScale3d(2, 2, 1));
  AcGePoint3d p(6, 5, 0);  // one unit right of the base point
  p.transformBy(reference.blockTransform());
  // The point lies (1, 0) from the base point (5, 5). Scaled by 2 that is (2, 0), turned a quarter
  // (0, 2), and moved to the insertion point (10, 0) it gives (10, 2).
  EXPECT_NEAR(p.x, 10, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
}

// Polylines made with their vertices before they join model space, on a new
// layer, with link data set beforehand.
TEST_F(ObjectViews, PolylinesLayersAndLinkData) {
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db_->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto* bad = new AcDbLayerTableRecord();
  EXPECT_NE(bad->setName("A:B"), Acad::eOk) << "a colon is refused";
  // The refused name left the record without one, so the table rejects it and it has to be deleted
  // here.
  EXPECT_NE(layers->add(bad), Acad::eOk) << "a record without a name";
  delete bad;
  auto* layer = new AcDbLayerTableRecord();
  ASSERT_EQ(layer->setName("PARCELS"), Acad::eOk);
  AcCmColor colour;
  colour.setColorIndex(3);
  layer->setColor(colour);
  ASSERT_EQ(layers->add(layer), Acad::eOk);
  layer->close();
  auto* twice = new AcDbLayerTableRecord();
  twice->setName("parcels");
  // Names are compared without regard to case, so "parcels" collides with PARCELS.
  EXPECT_EQ(layers->add(twice), Acad::eDuplicateKey);
  delete twice;
  layers->close();
  RbList record(acdbTblSearch("LAYER", "PARCELS", 0));
  ASSERT_TRUE(record);
  EXPECT_EQ(FindGroup(record.get(), 62)->resval.rint, 3);

  // Must come before setXData on the polyline below, which accepts registered applications only.
  ASSERT_EQ(acdbRegApp("KGIS_GIS_2000"), RTNORM);
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db_->getBlockTable(table, AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite), Acad::eOk);
  table->close();

  auto* flat = new AcDb2dPolyline(AcDb::k2dSimplePoly, nullptr, 0.0, true);
  ASSERT_EQ(flat->setLayer("PARCELS"), Acad::eOk);
  for (double x : {0.0, 10.0, 10.0}) {
    // Gives the points (0, 0), (10, 5) and (10, 5). The last two coincide and must both be kept,
    // as the walk below expects three vertices.
    auto* vertex = new AcDb2dVertex(AcGePoint3d(x, x == 10.0 ? 5.0 : 0.0, 0));
    vertex->setLayer("PARCELS");
    ASSERT_EQ(flat->appendVertex(vertex), Acad::eOk);
    vertex->close();
  }
  resbuf* link = acutBuildList(1001, "KGIS_GIS_2000", 1002, "{", 1000, "P7", 1002, "}", 0);
  // The polyline is in no block yet, and its data has to survive the append. The list can be
  // released right after the call.
  ASSERT_EQ(flat->setXData(link), Acad::eOk);
  acutRelRb(link);
  ASSERT_EQ(model->appendAcDbEntity(flat), Acad::eOk);
  flat->close();

  AcGePoint3dArray points;
  points.append(AcGePoint3d(0, 0, 101.25)).append(AcGePoint3d(3, 4, 101.25));
  auto* spatial = new AcDb3dPolyline(AcDb::k3dSimplePoly, &points, false);
  ASSERT_EQ(model->appendAcDbEntity(spatial), Acad::eOk);
  auto* last = new AcDb3dPolylineVertex(AcGePoint3d(6, 8, 1));
  // The polyline starts with two points from the array and gets its third after joining model
  // space, so both ways of adding vertices are covered.
  ASSERT_EQ(spatial->appendVertex(last), Acad::eOk);
  last->close();
  AcDbObjectIterator* vertices = spatial->vertexIterator();
  int count = 0;
  for (vertices->start(); !vertices->done(); vertices->step()) ++count;
  delete vertices;
  EXPECT_EQ(count, 3);
  spatial->close();
  model->close();

  std::vector<std::string> walk;
  ads_name e;
  // The walk enters a polyline: the header comes first, then its vertices and the SEQEND.
  for (int rc = acdbEntNext(nullptr, e); rc == RTNORM; rc = acdbEntNext(e, e)) {
    RbList data = Get(e);
    std::string line = TextGroup(data.get(), 0) + "/" + TextGroup(data.get(), 8);
    // SEQEND has no group 70, so its text ends after the layer.
    if (const resbuf* flags = FindGroup(data.get(), 70)) line += "/" + std::to_string(flags->resval.rint);
    walk.push_back(line);
  }
  // In group 70 of a POLYLINE 1 means closed and 8 a 3D polyline; 32 marks a VERTEX of a 3D
  // polyline. The second polyline was made open, so it shows 8 and not 9.
  EXPECT_EQ(walk, (std::vector<std::string>{"POLYLINE/PARCELS/1", "VERTEX/PARCELS/0", "VERTEX/PARCELS/0",
                                            "VERTEX/PARCELS/0", "SEQEND/PARCELS", "POLYLINE/0/8", "VERTEX/0/32",
                                            "VERTEX/0/32", "VERTEX/0/32", "SEQEND/0"}));
  ads_name first;
  ASSERT_EQ(acdbEntNext(nullptr, first), RTNORM);
  RbList apps(acutBuildList(RTSTR, "KGIS_GIS_2000", 0));
  RbList linked(acdbEntGetX(first, apps.get()));
  EXPECT_EQ(TextGroup(FindGroup(linked.get(), -3), 1000), "P7");
}

TEST_F(ObjectViews, LightweightPolyline) {
  auto* polyline = new AcDbPolyline();
  polyline->addVertexAt(0, AcGePoint2d(0, 0), 0.5);
  polyline->addVertexAt(1, AcGePoint2d(10, 0));
  // Inserting at index 1 pushes (10, 0) to index 2, so the order becomes (0, 0), (5, 5), (10, 0).
  polyline->addVertexAt(1, AcGePoint2d(5, 5));
  polyline->setElevation(5);
  polyline->setClosed(true);
  EXPECT_EQ(polyline->numVerts(), 3u);
  AcGePoint3d second;
  ASSERT_EQ(polyline->getPointAt(1, second), Acad::eOk);
  // The vertices are stored in the plane, and the third coordinate comes from the elevation of 5.
  EXPECT_EQ(second, AcGePoint3d(5, 5, 5));
  double bulge = 0;
  ASSERT_EQ(polyline->getBulgeAt(0, bulge), Acad::eOk);
  EXPECT_DOUBLE_EQ(bulge, 0.5);
  // Three vertices have the indices 0 to 2, so 3 is the first one refused.
  EXPECT_EQ(polyline->getBulgeAt(3, bulge), Acad::eInvalidIndex);
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db_->getBlockTable(table, AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite), Acad::eOk);
  table->close();
  ASSERT_EQ(model->appendAcDbEntity(polyline), Acad::eOk);
  model->close();
  polyline->close();
  ads_name last;
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  RbList data = Get(last);
  EXPECT_EQ(FindGroup(data.get(), 90)->resval.rlong, 3);
  EXPECT_EQ(FindGroup(data.get(), 70)->resval.rint, 1);
  EXPECT_DOUBLE_EQ(FindGroup(data.get(), 38)->resval.rreal, 5);
  // FindGroup counts occurrences from 0, so 2 asks for the third vertex, the one that was pushed
  // back by the insertion.
  EXPECT_DOUBLE_EQ(FindGroup(data.get(), 10, 2)->resval.rpoint[0], 10);
}

TEST_F(ObjectViews, LayerStatesAreSeenByTheTables) {
  ads_point p{0, 0, 0};
  ads_name e;
  // Naming layer L in group 8 creates it, which is why it can be opened below.
  Make(acutBuildList(RTDXF0, "POINT", 8, "L", 10, p, 0), e);
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db_->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(layers->getAt("l", layer, AcDb::kForWrite), Acad::eOk);
  layers->close();
  layer->setIsOff(true);
  layer->setIsFrozen(true);
  layer->setIsLocked(true);
  EXPECT_TRUE(layer->isOff());
  // Turning a layer off leaves its colour at 7 in this view. In the table's list the same state
  // shows as a negative number, -7 in group 62.
  EXPECT_EQ(layer->color().colorIndex(), 7);
  layer->close();
  RbList record(acdbTblSearch("LAYER", "L", 0));
  EXPECT_EQ(FindGroup(record.get(), 62)->resval.rint, -7);
  // Frozen is the bit 1 and locked the bit 4, together 5. Off is not among them, as it is held in
  // the sign of the colour.
  EXPECT_EQ(FindGroup(record.get(), 70)->resval.rint, 1 | 4);
  ads_point a{-1, -1, 0}, b{1, 1, 0};
  ads_name ss;
  // The point at (0, 0) lies inside the window from (-1, -1) to (1, 1), so an empty result can
  // come only from the state of its layer.
  EXPECT_NE(acedSSGet("C", a, b, nullptr, ss), RTNORM) << "hidden from crossing selection";
}

TEST_F(ObjectViews, TextsThroughTheirView) {
  ads_point p{1, 1, 0};
  ads_name e;
  Make(acutBuildList(RTDXF0, "TEXT", 10, p, 40, 2.0, 1, "old", 0), e);
  AcDbText* text = nullptr;
  ASSERT_EQ(acdbOpenObject(text, IdOf(e), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(text->textString(), "old");
  text->setTextString("new");
  // A quarter turn about the origin takes (1, 1) to (-1, 1) and the angle from 0 to 90 degrees.
  // The height stays at 2.0.
  text->transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis));
  EXPECT_EQ(text->layer(), "0");
  EXPECT_TRUE(text->textStyle().isValid()) << "the standard style";
  text->close();
  RbList data = Get(e);
  EXPECT_EQ(TextGroup(data.get(), 1), "new");
  EXPECT_NEAR(FindGroup(data.get(), 10)->resval.rpoint[0], -1, 1e-12);
  EXPECT_NEAR(FindGroup(data.get(), 50)->resval.rreal, 90, 1e-9);
  EXPECT_DOUBLE_EQ(FindGroup(data.get(), 40)->resval.rreal, 2.0);
}

TEST_F(ObjectViews, NewBlockDefinitionThroughTheTable) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db_->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
  auto* record = new AcDbBlockTableRecord();
  record->setName("TAVPNO1");
  AcDbObjectId id;
  ASSERT_EQ(table->add(id, record), Acad::eOk);
  // The new record stays open after the table is closed, and its contents are added afterwards.
  table->close();
  auto* attdef = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), "", "PT#", "Point number");
  ASSERT_EQ(record->appendAcDbEntity(attdef), Acad::eOk);
  attdef->close();
  record->close();
  RbList block(acdbTblSearch("BLOCK", "TAVPNO1", 0));
  ASSERT_TRUE(block);
  // The record was not told about this flag: bit 2 follows from the attribute definition appended
  // to it. The mask ignores other bits.
  EXPECT_EQ(FindGroup(block.get(), 70)->resval.rint & 2, 2);
  const resbuf* first = FindGroup(block.get(), -2);
  ASSERT_NE(first, nullptr);
  ads_name definition{first->resval.rlname[0], first->resval.rlname[1]};
  RbList data = Get(definition);
  EXPECT_EQ(TextGroup(data.get(), 0), "ATTDEF");
  EXPECT_EQ(TextGroup(data.get(), 2), "PT#");
  EXPECT_EQ(TextGroup(data.get(), 3), "Point number");
}

}  // namespace
