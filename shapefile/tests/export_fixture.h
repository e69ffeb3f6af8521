// The export's tests: a drawing of point blocks, lines and polylines, linked
// or not to the records of output databases, and what GDAL and shpdump make
// of the sets written.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "core/dispatch.h"
#include "core/link_data.h"
#include "core/paths.h"
#include "dao/dao.h"
#include "dialog_fixture.h"
#include "shapefile/shp_export.h"

// The defaults let a test write {x, y} for a straight, flat vertex. Only Heavy uses z; Lightweight
// takes one elevation for the whole polyline.
struct PolylineVertex {
  double x;
  double y;
  double z = 0.0;
  double bulge = 0.0;
};

// A record of a test table: values by column, "" for null.
using Row = std::vector<COleVariant>;

// Helpers that draw an entity also add it to selection_, and LinkLast acts on the newest one, so a
// link must follow its entity before the next is drawn. Export or a command then works on the
// whole selection, and the reading helpers turn the files into lines to compare.
class ExportFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // The export options are globals that outlive a test, so each test starts by resetting them.
    g_shpGeometryFields = 0;
    g_offsetCutoff = DEFAULT_OFFSET_CUTOFF;
    g_exportIncludeZ = 0;
    // Without an entity or a source set, this call creates a new empty selection set, which
    // TearDown must free.
    acedSSAdd(nullptr, nullptr, selection_);
  }
  void TearDown() override {
    acedSSFree(selection_);
    g_exportEntityList.RemoveAll();
    DialogFixture::TearDown();
  }

  // A point block with its PT# and DESC2 attributes (none for null).
  void Point(double x, double y, double z, const char* number = nullptr, const char* description = nullptr) {
    // The block definition is made once per drawing. A successful search returns a result buffer
    // that the caller has to release.
    if (resbuf* block = acdbTblSearch("BLOCK", "TAVPNO1", 0)) {
      acutRelRb(block);
    } else {
      ads_point origin = {0, 0, 0};
      MakeAll({acutBuildList(RTDXF0, "BLOCK", 2, "TAVPNO1", 70, 2, 10, origin, 0), acutBuildList(RTDXF0, "ENDBLK", 0)});
    }
    ads_point at = {x, y, z};
    bool attributes = number || description;
    // Group 66 announces that attributes follow. The insert is then complete only after its
    // SEQEND, which is why that record is made under the same condition.
    Make(acutBuildList(RTDXF0, "INSERT", 2, "TAVPNO1", 10, at, 66, attributes ? 1 : 0, 0));
    if (number) Make(acutBuildList(RTDXF0, "ATTRIB", 10, at, 40, 1.0, 1, number, 2, "PT#", 70, 0, 0));
    if (description) Make(acutBuildList(RTDXF0, "ATTRIB", 10, at, 40, 1.0, 1, description, 2, "DESC2", 70, 0, 0));
    if (attributes) Make(acutBuildList(RTDXF0, "SEQEND", 0));
    SelectLast();  // the block, once its attributes are made
  }

  void Line(std::array<double, 3> from, std::array<double, 3> to) {
    ads_point a = {from[0], from[1], from[2]}, b = {to[0], to[1], to[2]};
    Make(acutBuildList(RTDXF0, "LINE", 10, a, 11, b, 0));
    SelectLast();
  }

  void Lightweight(const std::vector<PolylineVertex>& vertices, int flags = 0, double elevation = 0.0) {
    resbuf* list =
        acutBuildList(RTDXF0, "LWPOLYLINE", 90, static_cast<int>(vertices.size()), 70, flags, 38, elevation, 0);
    // The vertices are chained onto the header's last buffer, so the polyline is made from one
    // list and Make releases all of it at once.
    resbuf* tail = list;
    while (tail->rbnext) tail = tail->rbnext;
    for (const PolylineVertex& v : vertices) {
      ads_point at = {v.x, v.y, 0.0};
      // The walk after each append moves tail past both new buffers, the point and its bulge;
      // stopping earlier would cut off the bulge at the next vertex.
      tail->rbnext = acutBuildList(10, at, 42, v.bulge, 0);
      while (tail->rbnext) tail = tail->rbnext;
    }
    Make(list);
    SelectLast();
  }

  // An old-style 3D polyline with its VERTEX entities.
  void Heavy(const std::vector<PolylineVertex>& vertices, int flags = 0) {
    ads_point origin = {0, 0, 0};
    // Bit 8 marks a 3D polyline and is added to the caller's flags, so 1 for closed becomes 9.
    Make(acutBuildList(RTDXF0, "POLYLINE", 66, 1, 10, origin, 70, flags | 8, 0));
    for (const PolylineVertex& v : vertices) {
      ads_point at = {v.x, v.y, v.z};
      Make(acutBuildList(RTDXF0, "VERTEX", 10, at, 42, v.bulge, 70, 32, 0));
    }
    // The polyline and its vertices form one entity only once SEQEND is made, so selecting comes
    // after it.
    Make(acutBuildList(RTDXF0, "SEQEND", 0));
    SelectLast();
  }

  // Links the entity selected last.
  void LinkLast(const std::string& database, const char* feature, const char* key, const char* keyField = "PT_ID",
                const std::string& templatePath = "template.mdb") {
    ads_name entity;
    long length = 0;
    acedSSLength(selection_, &length);
    // Selection set indexes start at 0, so the newest entity is at length - 1. At least one entity
    // must have been selected before.
    acedSSName(selection_, length - 1, entity);
    ASSERT_EQ(WriteGisXData(entity, templatePath.c_str(), database.c_str(), feature, keyField, key), RTNORM);
  }

  // A database file holding `table` with `fields` (name and DAO type) and `rows`.
  void MakeTable(const std::string& path, const char* table, const std::vector<std::pair<const char*, short>>& fields,
                 const std::vector<Row>& rows) {
    CDaoDatabase database;
    // An existing file is opened rather than created again, so several calls can put their tables
    // into one database.
    if (FileExists(path.c_str())) database.Open(path.c_str());
    else database.Create(path.c_str(), dbLangGeneral, dbVersion40);
    CDaoTableDef definition(&database);
    definition.Create(table);
    // Both texts grow in step so that each column has its mark: fields A and B give "[A], [B]" and
    // "?, ?". The values of a row must therefore follow the order of the fields.
    std::string columns, marks;
    for (const auto& [name, type] : fields) {
      definition.CreateField(name, type, type == dbText ? 255 : 0, type == dbText ? 0x22 : 0x1);
      columns += std::string(columns.empty() ? "" : ", ") + "[" + name + "]";
      marks += std::string(marks.empty() ? "" : ", ") + "?";
    }
    // The table enters the database only here, so all fields come before this call and all rows
    // after it.
    definition.Append();
    for (const Row& row : rows)
      database.Execute(("INSERT INTO [" + std::string(table) + "] (" + columns + ") VALUES (" + marks + ")").c_str(),
                       row);
  }

  // Calls the writer directly with a shape type, without the dialog or its sorting into sets.
  int Export(int shapeType, const std::string& name) {
    return ExportShapefile(shapeType, PathOf(name).c_str(), selection_);
  }

  // GDAL's reading of the set, one fact a line (see read_with_gdal.py).
  static std::string ReadWithGdal(const std::string& shp) {
    // The single quotes keep spaces in the path together for the shell, so the path itself must
    // not hold one. Error output is merged in and shows up among the lines.
    return Run("/usr/bin/python3 " SHAPEFILE_TEST_DIR "/read_with_gdal.py '" + shp + "' 2>&1");
  }
  // The lines of GDAL's reading that start with `prefix`.
  static std::vector<std::string> GdalLines(const std::string& shp, const std::string& prefix) {
    std::vector<std::string> lines;
    std::string text = ReadWithGdal(shp);
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      // Only the rest of the line is returned: with the prefix "type ", the line "type Point"
      // gives "Point".
      if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
      // A last line without a newline has been taken in full by now, since substr stops at the end
      // of the text.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
  // What shpdump -validate says of problems: its lines that are not the dump.
  static std::string ValidationComplaints(const std::string& shp) {
    std::string text = Run("shpdump -validate '" + shp + "' 2>&1");
    std::string complaints;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      // These are the beginnings of ordinary dump lines. What matches none of them is kept as a
      // complaint, including an error message from the shell, so an empty result means that
      // nothing unexpected was printed.
      bool dump = line.rfind("0 object", 0) == 0 || line.empty() || line.rfind("Shapefile Type", 0) == 0 ||
                  line.rfind("File Bounds", 0) == 0 || line.rfind("         to", 0) == 0 ||
                  line.rfind("Shape:", 0) == 0 || line.rfind("  Bounds", 0) == 0 || line.rfind("      to", 0) == 0 ||
                  line.find("(") == 0 || line.rfind("   ", 0) == 0 || line.rfind("  +", 0) == 0;
      if (!dump) complaints += line + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return complaints;
  }
  static std::string Run(const std::string& command) {
    std::string output;
    // When the pipe cannot be opened the result is empty, just as for a command that prints
    // nothing.
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
      pclose(pipe);
    }
    return output;
  }

  ads_name selection_ = {0, 0};

 private:
  // Takes over the list and releases it once the entity is made, so callers must not use it
  // afterwards.
  static void Make(resbuf* list) {
    ASSERT_EQ(acdbEntMake(list), RTNORM);
    acutRelRb(list);
  }
  static void MakeAll(std::initializer_list<resbuf*> lists) {
    for (resbuf* list : lists) Make(list);
  }
  void SelectLast() {
    ads_name entity;
    // Returns the last main entity, not an attribute or vertex, so after a SEQEND it is the insert
    // or polyline itself.
    acdbEntLast(entity);
    Select(entity);
  }
  // The same set is source and result, so the entity is added in place.
  void Select(const ads_name entity) { acedSSAdd(entity, selection_, selection_); }
};
