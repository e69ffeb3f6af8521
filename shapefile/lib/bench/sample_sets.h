// The sets the shapefile benchmarks write: 100k PointZ records with a
// three-field table, and arcs of many vertices, in a scratch folder of the run.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"

// A folder of its own for the run, removed at exit.
struct ScratchFolder {
  ScratchFolder() {
    // mkdtemp replaces the six X's inside path's own buffer, so afterwards path holds the name of
    // the folder really made.
    path = (std::filesystem::temp_directory_path() / "shpbench_XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) abort();
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

inline std::string ScratchBase(const char* name) {
  // Made on the first call and shared by all later ones, so a set written under a name is found
  // again by that name; its destructor removes the folder at exit.
  static const ScratchFolder folder;
  return folder.path + "/" + name;
}

// Point i = 250 lies at (1250, 2125, 2.5), and its row holds "250", 2.5 and 250.
inline void WritePoints(const std::string& base, int count) {
  ShpHandle* shp = ShpCreate(base.c_str(), SHPT_POINTZ);
  DbfHandle* dbf = DbfCreate(base.c_str());
  // Fields come before the first row, since DbfAddField returns -1 once the table has records.
  DbfAddField(dbf, "PT_ID", 0, 32, 0);
  DbfAddField(dbf, "ELEVATION", 2, 12, 4);
  DbfAddField(dbf, "CODE", 1, 8, 0);
  for (int i = 0; i < count; ++i) {
    double x = 1000.0 + i, y = 2000.0 + 0.5 * i, z = 0.01 * i;
    ShpObject* point = ShpCreateObject(SHPT_POINTZ, -1, 0, nullptr, nullptr, 1, &x, &y, &z, nullptr);
    // The index of the appended shape picks the table row, which keeps shape and attributes
    // paired; row recordCount starts a new record.
    int32_t record = ShpWriteObject(shp, -1, point);
    ShpDestroyObject(point);
    DbfWriteStringAttribute(dbf, record, 0, std::to_string(i).c_str());
    DbfWriteDoubleAttribute(dbf, record, 1, z);
    DbfWriteIntegerAttribute(dbf, record, 2, i % 1000);
  }
  ShpClose(shp);
  DbfClose(dbf);
}

inline void WriteArcs(const std::string& base, int count, int vertices) {
  ShpHandle* shp = ShpCreate(base.c_str(), SHPT_ARCZ);
  std::vector<double> x(vertices), y(vertices), z(vertices);
  for (int i = 0; i < count; ++i) {
    // Vertex 3 of arc 2 is (2.3, 1.7, 3).
    for (int v = 0; v < vertices; ++v) x[v] = i + 0.1 * v, y[v] = i - 0.1 * v, z[v] = v;
    ShpObject* arc =
        ShpCreateObject(SHPT_ARCZ, -1, 0, nullptr, nullptr, vertices, x.data(), y.data(), z.data(), nullptr);
    ShpWriteObject(shp, -1, arc);
    ShpDestroyObject(arc);
  }
  ShpClose(shp);
}
