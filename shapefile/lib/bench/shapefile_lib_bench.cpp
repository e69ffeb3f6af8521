// Writing and reading shapefile sets: 100k PointZ records with a three-field
// table, and 10k arcs of 100 vertices.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_sets.h"
#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"

namespace {

double ReadShapes(const std::string& base) {
  ShpHandle* shp = ShpOpen(base.c_str(), "rb");
  double sum = 0;
  for (int32_t i = 0; i < shp->recordCount; ++i) {
    ShpObject* object = ShpReadObject(shp, i);
    // Taking the last vertex requires at least one per record; the sets read here have 1 or 100.
    sum += object->x[object->vertexCount - 1];
    ShpDestroyObject(object);
  }
  ShpClose(shp);
  return sum;
}

// The text of a cell lasts only until the next read, so its length is added at once.
size_t ReadTable(const std::string& base) {
  DbfHandle* dbf = DbfOpen(base.c_str(), "rb");
  size_t length = 0;
  for (int32_t r = 0; r < dbf->recordCount; ++r)
    for (int32_t f = 0; f < dbf->fieldCount; ++f) length += strlen(DbfReadStringAttribute(dbf, r, f));
  DbfClose(dbf);
  return length;
}

void WritePointZWithTable(benchmark::State& state) {
  // Every pass writes the same base name, so the time includes closing the set and, from the
  // second pass on, replacing the old files.
  for (auto _ : state) WritePoints(ScratchBase("points"), 100000);
}

void ReadPointZWithTable(benchmark::State& state) {
  // Written ahead of the state loop and therefore not timed. The separate name lets this benchmark
  // run alone or in any order.
  WritePoints(ScratchBase("points_read"), 100000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadShapes(ScratchBase("points_read")));
    benchmark::DoNotOptimize(ReadTable(ScratchBase("points_read")));
  }
}

void WriteArcsOf100Vertices(benchmark::State& state) {
  // One pass writes 10,000 x 100 = 1,000,000 vertices and no table.
  for (auto _ : state) WriteArcs(ScratchBase("arcs"), 10000, 100);
}

void ReadArcsOf100Vertices(benchmark::State& state) {
  WriteArcs(ScratchBase("arcs_read"), 10000, 100);
  // DoNotOptimize keeps the sum in use, so the compiler cannot drop the reading as dead code.
  for (auto _ : state) benchmark::DoNotOptimize(ReadShapes(ScratchBase("arcs_read")));
}

BENCHMARK(WritePointZWithTable)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPointZWithTable)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteArcsOf100Vertices)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadArcsOf100Vertices)->Unit(benchmark::kMillisecond);

}  // namespace
