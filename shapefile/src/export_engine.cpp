// ExportShapefile: one shapefile set of one shape type from a selection, with
// an attribute row beside every shape.
#include <unordered_map>

#include "core/dispatch.h"
#include "core/link_data.h"
#include "core/lisp.h"
#include "export_internal.h"
#include "projection_file.h"
#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "shapefile/shp_export.h"

namespace shp_export {
namespace {

constexpr const char* UNLINKED_KEY = "UNKNOWN";

bool IsExportShapeType(int shapeType) { return IsPointType(shapeType) || IsArcType(shapeType) || IsPolygonType(shapeType); }

// The entities of the selection with their link keys, and the shapes of
// those the shape type takes.
void ReadSelection(int shapeType, const ads_name selection, std::vector<ExportEntity>& entities,
                   LinkKeyReader& links, std::vector<ExportShape>& shapes) {
  long length = 0;
  if (acedSSLength(selection, &length) != RTNORM) return;
  resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
  entities.reserve(static_cast<size_t>(length));
  for (long i = 0; i < length; ++i) {
    ExportEntity entity;
    if (acedSSName(selection, i, entity.name) != RTNORM) continue;
    resbuf* definition = acdbEntGetX(entity.name, applications);
    if (!definition) continue;
    entity.linkKey = links.KeyOf(definition);
    ExportShape shape;
    shape.entity = entities.size();
    if (BuildShape(shapeType, entity.name, definition, g_offsetCutoff, shape)) shapes.push_back(std::move(shape));
    acutRelRb(definition);
    entities.push_back(std::move(entity));
  }
  acutRelRb(applications);
}

// The PT_ID cell of each shape: the link's key value, else a point block's
// number or the running number of the unlinked polylines.
void NumberShapes(int shapeType, const std::vector<ExportEntity>& entities, std::vector<ExportShape>& shapes) {
  long unlinked = 0;
  for (ExportShape& shape : shapes) {
    const std::string& linkKey = entities[shape.entity].linkKey;
    if (!linkKey.empty()) shape.pointId = KeyValueOfLinkKey(linkKey);
    else if (IsPointType(shapeType)) shape.pointId = shape.pointNumber;
    else shape.pointId = std::to_string(++unlinked);
  }
}

class AttributeWriter {
 public:
  AttributeWriter(DbfHandle* table, int shapeType, bool drawingValues, const std::vector<Column>& columns,
                  const LinkedRecords& records)
      : table_(table), shapeType_(shapeType), drawingValues_(drawingValues), records_(records) {
    for (const Column& column : columns) {
      bySource_.emplace(column.source, &column);  // the first column of a source takes its values
      byName_.emplace(column.name, &column);
    }
  }

  void Write(int record, const ExportShape& shape, const std::string& linkKey) {
    // The row exists from its first cell on, so every shape gets one.
    const Column* key = Named("PT_ID");
    DbfWriteStringAttribute(table_, record, key ? key->field : 0, shape.pointId.c_str());
    if (drawingValues_) WriteDrawingValues(record, shape);
    if (linkKey.empty()) {
      Text(record, Named("GIS_KEY"), UNLINKED_KEY);
      return;
    }
    auto found = records_.byKey.find(linkKey);
    if (found == records_.byKey.end()) return;
    // Walked from the last record read, so that the first one read decides.
    for (auto cached = found->second.rbegin(); cached != found->second.rend(); ++cached) {
      const std::vector<const Column*>& columns = ColumnsOf(*cached->fields);
      for (size_t i = 0; i < columns.size(); ++i) Text(record, columns[i], cached->values[i]);
    }
  }

 private:
  const Column* Named(const char* name) const {
    auto found = byName_.find(name);
    return found == byName_.end() || found->second->field < 0 ? nullptr : found->second;
  }

  // A number column reads the text as the number it spells.
  void Text(int record, const Column* column, const std::string& value) {
    if (column && column->field >= 0) DbfWriteStringAttribute(table_, record, column->field, value.c_str());
  }

  // The column of each field of a table; null for a field without one.
  const std::vector<const Column*>& ColumnsOf(const TableFieldList& fields) {
    auto known = tableColumns_.find(&fields);
    if (known != tableColumns_.end()) return known->second;
    std::vector<const Column*> columns;
    for (const std::string& field : fields) {
      auto column = bySource_.find(field);
      bool fromRecords = column != bySource_.end() && !IsWrittenByShapeType(shapeType_, field);
      columns.push_back(fromRecords ? column->second : nullptr);
    }
    return tableColumns_.emplace(&fields, std::move(columns)).first->second;
  }

  void Number(int record, const Column* column, double value) {
    if (column) DbfWriteDoubleAttribute(table_, record, column->field, value);
  }

  void WriteDrawingValues(int record, const ExportShape& shape) {
    if (IsPointType(shapeType_)) {
      Number(record, Named("NORTHING"), shape.y.front());
      Number(record, Named("EASTING"), shape.x.front());
      if (shapeType_ == 11) Number(record, Named("ELEVATION"), shape.z.front());
      Text(record, Named("DESCRIPTIO"), shape.description);
    } else {
      Number(record, Named(IsArcType(shapeType_) ? "LENGTH_DWG" : "AREA_DWG"), shape.measure);
    }
  }

  DbfHandle* table_;
  int shapeType_;
  bool drawingValues_;
  const LinkedRecords& records_;
  std::unordered_map<std::string, const Column*> bySource_, byName_;
  std::unordered_map<const TableFieldList*, std::vector<const Column*>> tableColumns_;
};

// Throws away what a created table holds, leaving any old table as it was.
void DiscardTable(DbfHandle* table) {
  table->writeFailed = true;
  DbfClose(table);
}

void WriteShapes(ShpHandle* pair, int shapeType, const std::vector<ExportShape>& shapes,
                 const std::vector<ExportEntity>& entities, AttributeWriter& attributes) {
  for (const ExportShape& shape : shapes) {
    const int count = static_cast<int>(shape.x.size());
    ShpObject* object = ShpCreateObject(shapeType, -1, 0, nullptr, nullptr, count, shape.x.data(), shape.y.data(),
                                        shape.z.data(), nullptr);
    if (!object) continue;
    // Elevations without measures: readers show a Z layer, not a measured one.
    object->measuresWritten = false;
    int record = ShpWriteObject(pair, -1, object);
    ShpDestroyObject(object);
    if (record >= 0) attributes.Write(record, shape, entities[shape.entity].linkKey);
  }
}

bool WriteSet(const std::string& base, int shapeType, std::vector<Column>& columns,
              const std::vector<ExportShape>& shapes, const std::vector<ExportEntity>& entities,
              const LinkedRecords& records) {
  DbfHandle* table =
      DbfCreateWithCodePage((base + ".dbf").c_str(), TableCodePage(columns, records, shapes, entities));
  if (!table) {
    acutPrintf("Cannot create dbf file!");
    return false;
  }
  ShpHandle* pair = ShpCreate((base + ".shp").c_str(), shapeType);
  if (!pair) {
    DiscardTable(table);
    acutPrintf("Cannot create shp file!");
    return false;
  }
  for (Column& column : columns)
    column.field = DbfAddField(table, column.name.c_str(), column.type, column.width, column.decimals);
  AttributeWriter attributes(table, shapeType, g_shpGeometryFields != 0, columns, records);
  WriteShapes(pair, shapeType, shapes, entities, attributes);
  if (!ShpClose(pair)) {
    DiscardTable(table);
    acutPrintf("Cannot create shp file!");
    return false;
  }
  if (!DbfClose(table)) {
    acutPrintf("Cannot create dbf file!");
    return false;
  }
  return true;
}

}  // namespace
}  // namespace shp_export

int ExportShapefile(int shapeType, const char* fileName, const ads_name selection) {
  using namespace shp_export;
  if (!IsExportShapeType(shapeType) || !fileName || !*fileName) return 0;
  const std::string base = DropLastExtension(fileName);
  std::vector<ExportEntity> entities;
  LinkKeyReader links;
  std::vector<ExportShape> shapes;
  ReadSelection(shapeType, selection, entities, links, shapes);
  LinkedRecords records;
  ReadLinkedTables(links.Tables(), records);
  NumberShapes(shapeType, entities, shapes);
  std::vector<Column> columns = PlanColumns(shapeType, g_shpGeometryFields != 0, records, shapes);
  if (!WriteSet(base, shapeType, columns, shapes, entities, records)) return 0;
  WriteProjectionFile(base);
  return 1;
}
