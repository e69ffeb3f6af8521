// The polyline pass of the import: one 2D or 3D polyline per shape part on
// the chosen layer, each linked to its record.
#include <cmath>
#include <cstdlib>

#include "arx/ads.h"
#include "arx/dbobjects.h"
#include "core/drawing_names.h"
#include "core/link_data.h"
#include "import_internal.h"
#include "shapefile/shp_import.h"

namespace shp_import {
namespace {

// Parts this long are closed by a last vertex, not by the polyline's flag.
constexpr int32_t LONG_RING_VERTICES = 32000;
// Ends closer together than this count as one vertex, so the start is not added again.
constexpr double SAME_VERTEX = 1e-6;
constexpr const char* ARC_PADDING = "                                                                   ";
constexpr const char* POLYGON_PADDING = "                                                                    ";

// Settled once for the whole pass, except elevation, which RunPolylinePass refreshes per record
// when a field is chosen.
struct PartShape {
  bool closed = false;
  bool threeD = false;
  bool shapeZ = false;  // z from the shape, else `elevation`
  double elevation = 0.0;
};

// Returns model space open for write, or null on failure; the caller must close it. The block
// table can be closed at once, since the record stays open by itself.
AcDbBlockTableRecord* OpenModelSpace() {
  AcDbBlockTable* blocks = nullptr;
  if (acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk)
    return nullptr;
  AcDbBlockTableRecord* model = nullptr;
  if (blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite) != Acad::eOk) model = nullptr;
  blocks->close();
  return model;
}

// Builds one part from the vertices from up to, but not including, to. The 2D and 3D classes offer
// the same calls, so one template serves both. The new entity belongs to the caller until a
// database accepts it.
template <class Polyline, class Vertex>
AcDbEntity* BuildPart(const ShpObject& shape, int32_t from, int32_t to, const PartShape& kind, const CString& layer,
                      bool closeByVertex) {
  auto* polyline = new Polyline();
  if (kind.closed) polyline->makeClosed();
  polyline->setLayer(layer);
  auto add = [&](int32_t i) {
    auto* vertex =
        new Vertex(AcGePoint3d(shape.x[i], shape.y[i], kind.shapeZ && shape.z ? shape.z[i] : kind.elevation));
    vertex->setLayer(layer);
    polyline->appendVertex(vertex);
    vertex->close();
  };
  for (int32_t i = from; i < to; ++i) add(i);
  if (closeByVertex) {
    // Measures the gap between last and first vertex, with z counted just when the shape supplies
    // it. A ring ending on its start has distance 0 and gains nothing; one ending 5 units away
    // gets the start appended.
    const double dz = kind.shapeZ && shape.z ? shape.z[to - 1] - shape.z[from] : 0.0;
    if (std::sqrt(std::pow(shape.x[to - 1] - shape.x[from], 2) + std::pow(shape.y[to - 1] - shape.y[from], 2) +
                  dz * dz) >= SAME_VERTEX)
      add(from);
  }
  return polyline;
}

void DrawPart(AcDbBlockTableRecord* model, const ShpObject& shape, int32_t from, int32_t to, PartShape kind,
              const CString& layer, const resbuf* link) {
  const bool longRing = kind.closed && to - from >= LONG_RING_VERTICES;
  // kind is a copy, so dropping the flag affects this part alone.
  if (longRing) kind.closed = false;
  AcDbEntity* polyline = kind.threeD
                             ? BuildPart<AcDb3dPolyline, AcDb3dPolylineVertex>(shape, from, to, kind, layer, longRing)
                             : BuildPart<AcDb2dPolyline, AcDb2dVertex>(shape, from, to, kind, layer, longRing);
  polyline->setXData(link);
  AcDbObjectId id;
  // Once appended, the entity belongs to the database and is merely closed; a refused one is still
  // owned here and must be deleted.
  if (model->appendAcDbEntity(id, polyline) == Acad::eOk) polyline->close();
  else delete polyline;
}

void DrawShape(AcDbBlockTableRecord* model, const ShpObject& shape, const PartShape& kind, const std::string& key) {
  // These strings must outlive the values array, which holds pointers into them.
  const std::string templateDb = g_importTemplateDb.str(), outputDb = g_importOutputDb.str();
  const std::string table = g_importTable.str();
  const char* const values[GIS_LINK_TEXT_COUNT] = {templateDb.c_str(), outputDb.c_str(), table.c_str(), "PT_ID",
                                                   key.c_str()};
  resbuf* link = BuildGisLinkData(nullptr, values);
  for (int32_t part = 0; part < shape.partCount; ++part) {
    // A part ends where the next begins, the last at the vertex count: starts 0 and 5 with 9
    // vertices give 0-4 and 5-8. Empty or out-of-range parts are skipped so the coordinate arrays
    // are not overrun.
    const int32_t from = shape.partStarts[part];
    const int32_t to = part + 1 < shape.partCount ? shape.partStarts[part + 1] : shape.vertexCount;
    if (from >= 0 && from < to && to <= shape.vertexCount) DrawPart(model, shape, from, to, kind, g_importLayer, link);
  }
  acutRelRb(link);
}

}  // namespace

// Draws each readable record's parts and stores in state.keys the same key that goes into their
// link data, which ties the entities to the rows written later. Returning early leaves the keys
// unset, so no rows follow.
void RunPolylinePass(ImportState& state, int createLayer) {
  if (createLayer && CreateLayer(g_importLayer) != Acad::eOk) {
    acutPrintf("\nError: cannot create the layer %s.", g_importLayer.GetString());
    return;
  }
  AcDbBlockTableRecord* model = OpenModelSpace();
  if (!model) return;
  // Extended data is accepted just for a registered application name, so this comes before the
  // first setXData.
  acdbRegApp(GIS_LINK_APPLICATION);
  const CString& type = g_importShapeType;
  PartShape kind;
  kind.closed = type == "POLYGON" || type == "POLYGONZ";
  kind.shapeZ = type == "ARCZ" || type == "POLYGONZ";
  // A chosen elevation field makes even plain ARC and POLYGON shapes 3D.
  kind.threeD = kind.shapeZ || state.elevationField != -1;
  const char* padding = kind.closed ? POLYGON_PADDING : ARC_PADDING;
  for (int32_t record = 0; record < state.recordCount; ++record) {
    ShpObject* shape = DbfIsRecordDeleted(state.dbf, record) ? nullptr : ShpReadObject(state.shp, record);
    if (shape) {
      // The cell is used at full length here; an empty one takes the next running number.
      std::string key = state.keyField < 0 ? std::string() : CellText(state.dbf, record, state.keyField);
      if (key.empty()) key = std::to_string(state.runningNumber++);
      if (state.elevationField != -1)
        kind.elevation = std::atof(CellText(state.dbf, record, state.elevationField).c_str());
      DrawShape(model, *shape, kind, key);
      state.keys[record] = key;
      ShpDestroyObject(shape);
    }
    acutPrintf("\rCreating polyline : %d%s", state.recordCount - record, padding);
  }
  model->close();
}

}  // namespace shp_import
