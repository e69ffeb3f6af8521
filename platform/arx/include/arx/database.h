// The drawing database: every object of a drawing kept as its DXF group-code
// list, addressed by handle; symbol tables, blocks, extended data, and ASCII
// DXF read and write.
#pragma once

#include <memory>
#include <string>

#include "arx/ads.h"

namespace arx::db {
struct Drawing;  // the database's contents (private to the drawing layer)
}
class AcDbBlockTable;
class AcDbObjectId;
class AcDbLayerTable;
namespace AcDb {
enum OpenMode : int;
}
namespace Acad {
enum ErrorStatus : int;
}

class AcDbDatabase {
 public:
  // With buildDefaultDrawing the database holds an empty drawing: layer "0",
  // the standard tables, model and paper space. Without it, it is empty until
  // readDxf fills it. noDocument is taken for the host's signature only.
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase();
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  // Replaces the contents by the drawing in an ASCII DXF file. On failure
  // *error says why (with the line number for a malformed file) and the
  // database is unchanged.
  bool readDxf(const std::string& path, std::string* error);
  // Writes the drawing as ASCII DXF; the file is replaced only when complete.
  bool writeDxf(const std::string& path, std::string* error) const;

  // The block table and the layer table, opened as object views (see
  // arx/dbobjects.h).
  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode);

  // Makes the model space of `source` a new block definition `blockName`
  // here (base point: the source's $INSBASE), with the layers, linetypes,
  // styles, applications and nested blocks it uses that this drawing lacks.
  // The source is always left as it was.
  Acad::ErrorStatus insert(AcDbObjectId& blockId, const char* blockName, AcDbDatabase* source,
                           bool preserveSourceDatabase = true);

  // The tag that entity names of this database carry; never reused.
  long tag() const { return tag_; }
  arx::db::Drawing& drawing() { return *drawing_; }
  const arx::db::Drawing& drawing() const { return *drawing_; }

 private:
  std::unique_ptr<arx::db::Drawing> drawing_;
  long tag_;
};

namespace arx {
// The entity nearest to `point` (in the XY plane) within `tolerance`, among the
// visible entities of model space; false when none is that close.
bool FindEntityNear(AcDbDatabase* database, const double point[3], double tolerance, ads_name out);
// Whether acedRedraw highlighted the entity (mode 3) and has not yet taken
// the highlight away (mode 4).
bool IsHighlighted(const ads_name entity);
}  // namespace arx
