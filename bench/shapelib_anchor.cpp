// The anchor of the shapefile benchmark: the same sets written by the
// installed shapefile C library (a translation unit of its own, since its
// names of the shape types are ours too).
#include <shapefil.h>

#include <string>
#include <vector>

void WriteArcsWithShapelib(const char* base, int count, int vertices) {
  SHPHandle shp = SHPCreate(base, SHPT_ARCZ);
  std::vector<double> x(vertices), y(vertices), z(vertices);
  for (int i = 0; i < count; ++i) {
    for (int v = 0; v < vertices; ++v) x[v] = i + 0.1 * v, y[v] = i - 0.1 * v, z[v] = v;
    SHPObject* arc =
        SHPCreateObject(SHPT_ARCZ, -1, 0, nullptr, nullptr, vertices, x.data(), y.data(), z.data(), nullptr);
    SHPWriteObject(shp, -1, arc);
    SHPDestroyObject(arc);
  }
  SHPClose(shp);
}

void WritePointsWithShapelib(const char* base, int count) {
  SHPHandle shp = SHPCreate(base, SHPT_POINTZ);
  DBFHandle dbf = DBFCreate(base);
  DBFAddField(dbf, "PT_ID", FTString, 32, 0);
  DBFAddField(dbf, "ELEVATION", FTDouble, 12, 4);
  DBFAddField(dbf, "CODE", FTInteger, 8, 0);
  for (int i = 0; i < count; ++i) {
    double x = 1000.0 + i, y = 2000.0 + 0.5 * i, z = 0.01 * i;
    SHPObject* point = SHPCreateObject(SHPT_POINTZ, -1, 0, nullptr, nullptr, 1, &x, &y, &z, nullptr);
    int record = SHPWriteObject(shp, -1, point);
    SHPDestroyObject(point);
    DBFWriteStringAttribute(dbf, record, 0, std::to_string(i).c_str());
    DBFWriteDoubleAttribute(dbf, record, 1, z);
    DBFWriteIntegerAttribute(dbf, record, 2, i % 1000);
  }
  SHPClose(shp);
  DBFClose(dbf);
}
