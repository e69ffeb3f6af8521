// ExportShapefile: one shapefile set of one shape type from a selection, with
// an attribute row beside every shape.
#include <algorithm>
#include <cstdint>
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

bool IsExportShapeType(int shapeType) {
  return IsPointType(shapeType) || IsArcType(shapeType) || IsPolygonType(shapeType);
}

// The host's progress meter over the two passes of an export: reading the
// entities, then writing their shapes.
class ExportProgress {
 public:
  ExportProgress(const std::string& base, long count)
      : count_(count), total_(std::min(2 * count, long{INT32_MAX})), step_(std::max(1L, total_ / 100)) {
    std::string label = "Exporting " + base.substr(base.find_last_of("/\\") + 1) + ".shp";
    acedSetStatusBarProgressMeter(label.c_str(), 0, static_cast<int>(total_));
  }
  ~ExportProgress() { acedRestoreStatusBar(); }
  ExportProgress(const ExportProgress&) = delete;
  ExportProgress& operator=(const ExportProgress&) = delete;

  void Read(long done) { Show(done); }
  void Written(long done) { Show(count_ + done); }

 private:
  // Once a percent, so that the meter costs nothing beside the export.
  void Show(long position) {
    position = std::min(position, total_);
    if (position >= shown_ + step_ || position == total_) {
      acedSetStatusBarProgressMeterPos(static_cast<int>(position));
      shown_ = position;
    }
  }
  long count_, total_, step_;
  long shown_ = 0;
};

AcDbBlockReference* OpenBlockReference(const ads_name name) {
  AcDbObjectId id;
  AcDbBlockReference* block = nullptr;
  if (acdbGetObjectId(id, name) != Acad::eOk || acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) return nullptr;
  return block;
}

// The link key of one entity and its shape for the shape type; false when it
// gives no shape. Point blocks, the bulk of most drawings, are read through
// their view; other entities as their lists.
bool ReadEntity(int shapeType, const resbuf* applications, LinkKeyReader& links, ExportEntity& entity,
                ExportShape& shape) {
  if (AcDbBlockReference* block = OpenBlockReference(entity.name)) {
    resbuf* link = block->xData(GIS_LINK_APPLICATION);
    entity.linkKey = links.KeyOfLinkData(link);
    acutRelRb(link);
    bool built = BuildPointShape(shapeType, *block, shape);
    block->close();
    return built;
  }
  resbuf* definition = acdbEntGetX(entity.name, applications);
  if (!definition) return false;
  entity.linkKey = links.KeyOf(definition);
  bool built = BuildShape(shapeType, entity.name, definition, g_offsetCutoff, shape);
  acutRelRb(definition);
  return built;
}

// The entities of the selection with their link keys, and the shapes of
// those the shape type takes.
void ReadSelection(int shapeType, const ads_name selection, long length, ExportProgress& progress,
                   std::vector<ExportEntity>& entities, LinkKeyReader& links, std::vector<ExportShape>& shapes) {
  resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
  entities.reserve(static_cast<size_t>(length));
  for (long i = 0; i < length; ++i) {
    ExportEntity entity;
    if (acedSSName(selection, i, entity.name) != RTNORM) continue;
    ExportShape shape;
    shape.entity = entities.size();
    if (ReadEntity(shapeType, applications, links, entity, shape)) shapes.push_back(std::move(shape));
    entities.push_back(std::move(entity));
    progress.Read(i + 1);
  }
  acutRelRb(applications);
}

// The PT_ID cell of each shape, the link's key value, else a point block's
// number or the running number of the unlinked polylines; and the records of
// its link.
void ResolveShapes(int shapeType, const std::vector<ExportEntity>& entities, const LinkedRecords& records,
                   std::vector<ExportShape>& shapes) {
  long unlinked = 0;
  for (ExportShape& shape : shapes) {
    const std::string& linkKey = entities[shape.entity].linkKey;
    if (!linkKey.empty()) {
      shape.pointId = KeyValueOfLinkKey(linkKey);
      auto found = records.byKey.find(linkKey);
      if (found != records.byKey.end()) shape.records = &found->second;
    } else if (IsPointType(shapeType)) {
      shape.pointId = shape.pointNumber;
    } else {
      shape.pointId = std::to_string(++unlinked);
    }
  }
}

class AttributeWriter {
 public:
  AttributeWriter(DbfHandle* table, int shapeType, bool drawingValues, const std::vector<Column>& columns)
      : table_(table), shapeType_(shapeType), drawingValues_(drawingValues) {
    for (const Column& column : columns) {
      bySource_.emplace(column.source, &column);  // the first column of a source takes its values
      byName_.emplace(column.name, &column);
    }
    pointId_ = Named("PT_ID");
    gisKey_ = Named("GIS_KEY");
    northing_ = Named("NORTHING");
    easting_ = Named("EASTING");
    elevation_ = shapeType == 11 ? Named("ELEVATION") : nullptr;
    description_ = Named("DESCRIPTIO");
    measure_ = Named(IsArcType(shapeType) ? "LENGTH_DWG" : "AREA_DWG");
  }

  void Write(int record, const ExportShape& shape, bool linked) {
    // The row exists from its first cell on, so every shape gets one.
    DbfWriteStringAttribute(table_, record, pointId_ ? pointId_->field : 0, pointId_ ? shape.pointId.c_str() : "");
    if (drawingValues_) WriteDrawingValues(record, shape);
    if (!linked) {
      Text(record, gisKey_, UNLINKED_KEY);
      return;
    }
    if (!shape.records) return;
    // Walked from the last record read, so that the first one read decides.
    for (auto cached = shape.records->rbegin(); cached != shape.records->rend(); ++cached) {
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
      Number(record, northing_, shape.y.front());
      Number(record, easting_, shape.x.front());
      Number(record, elevation_, shape.z.front());
      Text(record, description_, shape.description);
    } else {
      Number(record, measure_, shape.measure);
    }
  }

  DbfHandle* table_;
  int shapeType_;
  bool drawingValues_;
  std::unordered_map<std::string, const Column*> bySource_, byName_;
  const Column *pointId_, *gisKey_, *northing_, *easting_, *elevation_, *description_, *measure_;
  std::unordered_map<const TableFieldList*, std::vector<const Column*>> tableColumns_;
};

// Throws away what a created table holds, leaving any old table as it was.
void DiscardTable(DbfHandle* table) {
  table->writeFailed = true;
  DbfClose(table);
}

void WriteShapes(ShpHandle* pair, int shapeType, const std::vector<ExportShape>& shapes,
                 const std::vector<ExportEntity>& entities, AttributeWriter& attributes, ExportProgress& progress) {
  for (const ExportShape& shape : shapes) {
    progress.Written(static_cast<long>(shape.entity) + 1);
    const int count = static_cast<int>(shape.x.size());
    ShpObject* object = ShpCreateObject(shapeType, -1, 0, nullptr, nullptr, count, shape.x.data(), shape.y.data(),
                                        shape.z.data(), nullptr);
    if (!object) continue;
    // Elevations without measures: readers show a Z layer, not a measured one.
    object->measuresWritten = false;
    int record = ShpWriteObject(pair, -1, object);
    ShpDestroyObject(object);
    if (record >= 0) attributes.Write(record, shape, !entities[shape.entity].linkKey.empty());
  }
}

bool WriteSet(const std::string& base, int shapeType, std::vector<Column>& columns,
              const std::vector<ExportShape>& shapes, const std::vector<ExportEntity>& entities,
              ExportProgress& progress) {
  DbfHandle* table = DbfCreateWithCodePage((base + ".dbf").c_str(), TableCodePage(columns, shapes));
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
  AttributeWriter attributes(table, shapeType, g_shpGeometryFields != 0, columns);
  WriteShapes(pair, shapeType, shapes, entities, attributes, progress);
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
  long length = 0;
  if (acedSSLength(selection, &length) != RTNORM) length = 0;
  ExportProgress progress(base, length);
  std::vector<ExportEntity> entities;
  LinkKeyReader links;
  std::vector<ExportShape> shapes;
  ReadSelection(shapeType, selection, length, progress, entities, links, shapes);
  LinkedRecords records;
  ReadLinkedTables(links.Tables(), records);
  ResolveShapes(shapeType, entities, records, shapes);
  std::vector<Column> columns = PlanColumns(shapeType, g_shpGeometryFields != 0, records, shapes);
  if (!WriteSet(base, shapeType, columns, shapes, entities, progress)) return 0;
  WriteProjectionFile(base);
  return 1;
}
