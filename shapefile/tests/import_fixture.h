// The import's tests: shapefile sets written here (or by other programs), an
// output and a template database, the engine's globals and what it left.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "arx/dbobjects.h"
#include "coordfile/coord_handle.h"
#include "coordfile/crd_chooser.h"
#include "core/dispatch.h"
#include "core/paths.h"
#include "dialog_fixture.h"
#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "shapefile/shp_import.h"

// Gives the import tests known globals, two new databases and helpers for both sides of an import.
// WriteSet builds a set and points the import at it, and AddPoints puts earlier points into the
// coordinate file; Points, Rows and ResultTexts read back what an import left. Helpers and engine
// meet in globals: Points and AddPoints open whatever g_importCrdPath names at that moment, so a
// test redirects them by setting it. Both share g_coordFile with the engine and close it after
// use, leaving it free for the next step.
struct ShapeRecord {
  std::vector<std::vector<std::array<double, 3>>> parts;  // one vertex for a point
  std::vector<std::string> values;                        // one per field
};

// The name is a borrowed pointer and must stay valid until WriteSet returns; the tests pass string
// literals.
struct DbfField {
  const char* name;
  int type;  // DbfAddField's: 0 text, 1 integer, 2 real
  int width;
  int decimals = 0;
};

class ImportFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    outputDb_ = PathOf("out.mdb");
    templateDb_ = PathOf("template.mdb");
    // A fatal failure in SetUp keeps the test body from running, so no test works on a missing
    // database.
    ASSERT_TRUE(dialog_test::MakeDatabase(outputDb_, false));
    ASSERT_TRUE(dialog_test::MakeDatabase(templateDb_, true));
    g_importTemplateDb = templateDb_.c_str();
    g_importOutputDb = outputDb_.c_str();
    // These globals outlive a test, so each is set again here; otherwise a table, layer or flag
    // from one test would steer the next.
    g_importTable = "ROADS";
    g_importLayer = "-";
    g_importCrdPath = PathOf("pts.crd").c_str();
    g_importOverwritePoints = 0;
    g_importReplaceCrd = 0;
    g_shpIdsAlphanumeric = 0;
    acutRelRb(g_shpImportList);
    // Cleared right after the release, because TearDown and the next SetUp release the list again
    // and would free it twice.
    g_shpImportList = nullptr;
    g_shpImportReturnList = 0;
  }
  void TearDown() override {
    // A test that stopped halfway may still have the coordinate file open, so it is closed here,
    // ahead of the base class's cleanup.
    g_coordFile.CloseCoordFile();
    acutRelRb(g_shpImportList);
    g_shpImportList = nullptr;
    DialogFixture::TearDown();
  }

  // Writes name.shp/.shx/.dbf of the shape type and points the import at it.
  void WriteSet(const std::string& name, int shapeType, const std::vector<DbfField>& fields,
                const std::vector<ShapeRecord>& records) {
    const std::string path = PathOf(name + ".shp");
    ShpHandle* shp = ShpCreate(path.c_str(), shapeType);
    DbfHandle* dbf = DbfCreate(PathOf(name + ".dbf").c_str());
    // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails on
    // its own checks.
    ASSERT_TRUE(shp && dbf);
    for (const DbfField& field : fields)
      ASSERT_GE(DbfAddField(dbf, field.name, field.type, field.width, field.decimals), 0);
    for (size_t r = 0; r < records.size(); ++r) {
      std::vector<int32_t> starts;
      std::vector<double> x, y, z;
      for (const auto& part : records[r].parts) {
        // Taken before the part's vertices are added, so it is the index of its first one: parts
        // of 4 and 3 vertices start at 0 and 4.
        starts.push_back(static_cast<int32_t>(x.size()));
        for (const auto& v : part) {
          x.push_back(v[0]);
          y.push_back(v[1]);
          z.push_back(v[2]);
        }
      }
      // Points have no parts, so they pass a part count of 0 and no start list, although the
      // record still holds its vertex as a part.
      const bool point = shapeType == SHPT_POINT || shapeType == SHPT_POINTZ;
      ShpObject* object = ShpCreateObject(shapeType, -1, point ? 0 : static_cast<int32_t>(starts.size()),
                                          point ? nullptr : starts.data(), nullptr, static_cast<int32_t>(x.size()),
                                          x.data(), y.data(), z.data(), nullptr);
      // The -1 appends, so shape r and table row r stay in step, which is all that joins a shape
      // to its attributes.
      ASSERT_GE(ShpWriteObject(shp, -1, object), 0);
      ShpDestroyObject(object);
      // Runs over the values given, not the fields, so a record with fewer values leaves its last
      // cells unwritten.
      for (size_t f = 0; f < records[r].values.size(); ++f)
        DbfWriteStringAttribute(dbf, static_cast<int32_t>(r), static_cast<int32_t>(f), records[r].values[f].c_str());
    }
    // Both files are closed before the import reads them, and the result is checked because
    // closing can still fail to write.
    ASSERT_EQ(ShpClose(shp), 1);
    ASSERT_EQ(DbfClose(dbf), 1);
    g_importShpPath = path.c_str();
    g_importShapeType = ShapeTypeName(shapeType);
  }

  // The points of the coordinate file by identifier.
  std::map<std::string, CoordPoint> Points() {
    std::map<std::string, CoordPoint> points;
    if (!g_coordFile.OpenCoordFile(g_importCrdPath, 0, COORD_FORMAT_NONE)) return points;
    // No range means the whole file.
    g_coordFile.SetPointRange(nullptr);
    // emplace keeps the first of several points with the same identifier, so the map's size counts
    // distinct identifiers, not stored points.
    for (CoordPoint point; g_coordFile.NextPointInRange(&point);) points.emplace(point.id, point);
    g_coordFile.CloseCoordFile();
    return points;
  }

  void AddPoints(const std::vector<const char*>& ids) {
    ASSERT_TRUE(g_coordFile.OpenCoordFile(g_importCrdPath, 0, COORD_FORMAT_NONE));
    for (const char* id : ids) {
      // The note OLD and the coordinates 1, 2, 3 let a test tell these points from imported ones.
      CoordPoint point(1, 2, 3, id, "OLD", "");
      ASSERT_EQ(g_coordFile.WriteCoordPoint(&point, 1), 1);
    }
    g_coordFile.CloseCoordFile();
  }

  // The texts of the result list.
  static std::vector<std::string> ResultTexts() {
    std::vector<std::string> texts;
    // An entry that is no text, or holds a null one, becomes "?", so it shows up as a mismatch in
    // the comparison and is never read as a string.
    for (const resbuf* item = g_shpImportList; item; item = item->rbnext)
      texts.push_back(item->restype == RTSTR && item->resval.rstring ? item->resval.rstring : "?");
    return texts;
  }

  // The rows of a table: column name to text, in PT_ID order.
  std::vector<std::map<std::string, std::string>> Rows(const std::string& database, const char* table) {
    std::vector<std::map<std::string, std::string>> rows;
    CDaoDatabase db;
    db.Open(database.c_str());
    CDaoRecordset records(&db);
    // The order makes row numbers predictable, but it also means that the table must have a PT_ID
    // column.
    records.Open(dbOpenDynaset, (std::string("SELECT * FROM [") + table + "] ORDER BY [PT_ID]").c_str());
    for (; !records.IsEOF(); records.MoveNext()) {
      std::map<std::string, std::string> row;
      for (int i = 0; i < records.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        records.GetFieldInfo(i, info);
        // Values are compared as text, so a test sees the content of a cell but not the type of
        // its column.
        row[info.m_strName.str()] = records.GetFieldValue(i).ToText();
      }
      rows.push_back(row);
    }
    // The recordset works through the database, so it is closed first.
    records.Close();
    db.Close();
    return rows;
  }

  std::string outputDb_, templateDb_;
};
