// The two halves of ExportShapefile: the shapes built from the drawing and the
// attribute table built from the link data and the linked records.
#pragma once

#include <cstddef>
#include <string>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "arx/ads.h"
#include "arx/dbobjects.h"
#include "dao/variant.h"
#include "mfc/cstring.h"

namespace shp_export {

// ---- the selected entities ---------------------------------------------------------

struct ExportEntity {
  ads_name name;
  std::string linkKey;  // FEATURE + "$$" + key value; empty when unlinked
};

// An output-database table that some entity links to.
struct LinkedTable {
  std::string database;      // the path as the link stores it, trimmed
  std::string table;         // the feature, upper-cased
  std::string templatePath;  // of the first link to it: names the feature's table when it has another name
};

// The text of the link key after its first "$$".
std::string KeyValueOfLinkKey(const std::string& linkKey);

// Reads the link keys of entity lists read with their link data, and
// collects the tables they link to, each once, in order of first appearance.
class LinkKeyReader {
 public:
  // From an entity list with its extended data, or from the link data alone.
  std::string KeyOf(const resbuf* entity);
  std::string KeyOfLinkData(const resbuf* data);
  const std::vector<LinkedTable>& Tables() const { return tables_; }

 private:
  bool DatabaseExists(const std::string& path);
  // The table that the link texts name, "" for none; noted for the next
  // entity, which mostly links alike.
  const std::string& TableOf(const char* templatePath, const char* database, const char* feature, const char* keyField);

  struct LastLink {
    std::string database, feature, keyField, table;
    bool known = false;
  } last_;
  std::vector<LinkedTable> tables_;
  std::unordered_set<std::string> tableKeys_;            // upper-cased database "||" table
  std::unordered_map<std::string, bool> databaseFound_;  // by the path as linked
};

// ---- shapes --------------------------------------------------------------------------

struct ExportShape {
  size_t entity = 0;  // index into the entity list
  std::vector<double> x, y, z;
  double measure = 0.0;                                       // length of an arc, area of a polygon
  std::string pointId;                                        // what its PT_ID cell shows
  const std::vector<struct CachedRecord>* records = nullptr;  // of its link, first read first
  std::string pointNumber;                                    // point blocks: the PT# attribute
  std::string description;                                    // point blocks: the DESC2 attribute
};

// The shape of one entity for the shape type; false when the entity gives none.
bool BuildShape(int shapeType, const ads_name name, const resbuf* entity, double cutoff, ExportShape& shape);
// The same for a point block, read through its view.
bool BuildPointShape(int shapeType, const AcDbBlockReference& block, ExportShape& shape);

bool IsPointType(int shapeType);
bool IsArcType(int shapeType);
bool IsPolygonType(int shapeType);

// ---- linked records ------------------------------------------------------------------

enum class FieldKind { None, Text, Real, Integer };

// What the values of one field need of their column.
struct FieldStats {
  FieldKind kind = FieldKind::None;
  size_t textWidth = 0;   // longest value that is not a number
  size_t longest = 0;     // longest value of any kind
  int integerDigits = 0;  // widest integer part of a number, sign included
  int decimals = 0;       // most decimals of a number
  void Add(const std::string& value);

 private:
  // Values added already, which would change nothing: most fields repeat a
  // few values over thousands of records. Kept up to a bound.
  std::unordered_set<std::string> seen_;
};

// The cached fields of one table, in table order.
using TableFieldList = std::vector<std::string>;

struct CachedRecord {
  const TableFieldList* fields;
  std::vector<std::string> values;  // one per field
};

struct LinkedRecords {
  std::vector<std::unique_ptr<TableFieldList>> tableFields;
  // TABLE + "$$" + PT_ID: the records in the order read; the first one decides.
  std::unordered_map<std::string, std::vector<CachedRecord>> byKey;
  std::vector<std::string> extraFields;  // upper case, in order of first appearance
  std::unordered_map<std::string, FieldStats> fields;
};

// Reads the records of every linked table once. Without the database engine
// it prints why and reads nothing; a database error is shown and ends the
// reading with what was read so far.
void ReadLinkedTables(const std::vector<LinkedTable>& tables, LinkedRecords& records);

// The text a database value is cached as: integers in decimal, reals without
// trailing decimal zeros ("0", "0.5", "12"), texts as they are, others empty.
std::string ValueText(const COleVariant& value);

// ---- the table ----------------------------------------------------------------------

struct Column {
  std::string source;  // the field or standard name the column shows
  std::string name;    // at most 10 characters, unique in the table
  int type = 0;        // 0 text, 1 integer, 2 real (DbfAddField's types)
  int width = 0;
  int decimals = 0;
  int field = -1;  // the table's field, -1 when it could not be declared
};

// Names whose values the shape type writes from the drawing, never from records.
bool IsWrittenByShapeType(int shapeType, const std::string& name);

// Unique names of at most `limit` characters for `sources`, in order.
std::vector<std::string> UniqueColumnNames(const std::vector<std::string>& sources, size_t limit = 10);

// The columns of a table of the shape type, sized for `shapes` and `records`.
std::vector<Column> PlanColumns(int shapeType, bool drawingValues, const LinkedRecords& records,
                                const std::vector<ExportShape>& shapes);

// A number column of at least `width` and `decimals` that holds numbers of
// `integerDigits` (sign included) and `decimals` without losing a digit of the
// integer part; false when no number column can (it must be text).
bool SizeNumberColumn(int integerDigits, int decimals, int& width, int& columnDecimals);

// The code page of the table: Windows-1252, which every GIS program reads,
// unless some text of the table has characters it lacks; UTF-8 then.
const char* TableCodePage(const std::vector<Column>& columns, const std::vector<ExportShape>& shapes);

constexpr int NUMBER_WIDTH_LIMIT = 20;  // the widest dBASE number
constexpr int TEXT_WIDTH_LIMIT = 254;

}  // namespace shp_export
