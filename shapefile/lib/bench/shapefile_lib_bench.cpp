// Writing and reading shapefile sets: 100k PointZ records with a three-field
// table, and 10k arcs of 100 vertices.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"

namespace {

// A folder of its own for the run, removed at exit.
struct ScratchFolder {
  ScratchFolder() {
    path = (std::filesystem::temp_directory_path() / "shpbench_XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) abort();
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

std::string ScratchBase(const char* name) {
  static const ScratchFolder folder;
  return folder.path + "/" + name;
}

void WritePoints(const std::string& base, int count) {
  ShpHandle* shp = ShpCreate(base.c_str(), SHPT_POINTZ);
  DbfHandle* dbf = DbfCreate(base.c_str());
  DbfAddField(dbf, "PT_ID", 0, 32, 0);
  DbfAddField(dbf, "ELEVATION", 2, 12, 4);
  DbfAddField(dbf, "CODE", 1, 8, 0);
  for (int i = 0; i < count; ++i) {
    double x = 1000.0 + i, y = 2000.0 + 0.5 * i, z = 0.01 * i;
    ShpObject* point =
        ShpCreateObject(SHPT_POINTZ, -1, 0, nullptr, nullptr, 1, &x, &y, &z, nullptr);
    int32_t record = ShpWriteObject(shp, -1, point);
    ShpDestroyObject(point);
    DbfWriteStringAttribute(dbf, record, 0, std::to_string(i).c_str());
    DbfWriteDoubleAttribute(dbf, record, 1, z);
    DbfWriteIntegerAttribute(dbf, record, 2, i % 1000);
  }
  ShpClose(shp);
  DbfClose(dbf);
}

void WriteArcs(const std::string& base, int count, int vertices) {
  ShpHandle* shp = ShpCreate(base.c_str(), SHPT_ARCZ);
  std::vector<double> x(vertices), y(vertices), z(vertices);
  for (int i = 0; i < count; ++i) {
    for (int v = 0; v < vertices; ++v) x[v] = i + 0.1 * v, y[v] = i - 0.1 * v, z[v] = v;
    ShpObject* arc = ShpCreateObject(SHPT_ARCZ, -1, 0, nullptr, nullptr, vertices, x.data(),
                                     y.data(), z.data(), nullptr);
    ShpWriteObject(shp, -1, arc);
    ShpDestroyObject(arc);
  }
  ShpClose(shp);
}

double ReadShapes(const std::string& base) {
  ShpHandle* shp = ShpOpen(base.c_str(), "rb");
  double sum = 0;
  for (int32_t i = 0; i < shp->recordCount; ++i) {
    ShpObject* object = ShpReadObject(shp, i);
    sum += object->x[object->vertexCount - 1];
    ShpDestroyObject(object);
  }
  ShpClose(shp);
  return sum;
}

size_t ReadTable(const std::string& base) {
  DbfHandle* dbf = DbfOpen(base.c_str(), "rb");
  size_t length = 0;
  for (int32_t r = 0; r < dbf->recordCount; ++r)
    for (int32_t f = 0; f < dbf->fieldCount; ++f)
      length += strlen(DbfReadStringAttribute(dbf, r, f));
  DbfClose(dbf);
  return length;
}

void WritePointZWithTable(benchmark::State& state) {
  for (auto _ : state) WritePoints(ScratchBase("points"), 100000);
}

void ReadPointZWithTable(benchmark::State& state) {
  WritePoints(ScratchBase("points_read"), 100000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadShapes(ScratchBase("points_read")));
    benchmark::DoNotOptimize(ReadTable(ScratchBase("points_read")));
  }
}

void WriteArcsOf100Vertices(benchmark::State& state) {
  for (auto _ : state) WriteArcs(ScratchBase("arcs"), 10000, 100);
}

void ReadArcsOf100Vertices(benchmark::State& state) {
  WriteArcs(ScratchBase("arcs_read"), 10000, 100);
  for (auto _ : state) benchmark::DoNotOptimize(ReadShapes(ScratchBase("arcs_read")));
}

BENCHMARK(WritePointZWithTable)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPointZWithTable)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteArcsOf100Vertices)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadArcsOf100Vertices)->Unit(benchmark::kMillisecond);

}  // namespace
