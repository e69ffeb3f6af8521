// Writing shapefile sets here against the installed shapefile C library: 10k
// ArcZ shapes of 100 vertices, and 100k PointZ records with a three-field
// table. The writers run in turns; the counter "x_anchor" is our time over
// the library's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"

void WriteArcsWithShapelib(const char* base, int count, int vertices);
void WritePointsWithShapelib(const char* base, int count);

namespace {

std::string ScratchBase(const char* name) {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "shpcompare_XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) abort();
    std::atexit([] { std::filesystem::remove_all(ScratchBase("").substr(0, ScratchBase("").size() - 1)); });
    return path;
  }();
  return folder + "/" + name;
}

void WriteArcs(const std::string& base, int count, int vertices) {
  ShpHandle* shp = ShpCreate(base.c_str(), SHPT_ARCZ);
  std::vector<double> x(vertices), y(vertices), z(vertices);
  for (int i = 0; i < count; ++i) {
    for (int v = 0; v < vertices; ++v) x[v] = i + 0.1 * v, y[v] = i - 0.1 * v, z[v] = v;
    ShpObject* arc = ShpCreateObject(SHPT_ARCZ, -1, 0, nullptr, nullptr, vertices, x.data(), y.data(), z.data(), nullptr);
    ShpWriteObject(shp, -1, arc);
    ShpDestroyObject(arc);
  }
  ShpClose(shp);
}

void WritePoints(const std::string& base, int count) {
  ShpHandle* shp = ShpCreate(base.c_str(), SHPT_POINTZ);
  DbfHandle* dbf = DbfCreate(base.c_str());
  DbfAddField(dbf, "PT_ID", 0, 32, 0);
  DbfAddField(dbf, "ELEVATION", 2, 12, 4);
  DbfAddField(dbf, "CODE", 1, 8, 0);
  for (int i = 0; i < count; ++i) {
    double x = 1000.0 + i, y = 2000.0 + 0.5 * i, z = 0.01 * i;
    ShpObject* point = ShpCreateObject(SHPT_POINTZ, -1, 0, nullptr, nullptr, 1, &x, &y, &z, nullptr);
    int32_t record = ShpWriteObject(shp, -1, point);
    ShpDestroyObject(point);
    DbfWriteStringAttribute(dbf, record, 0, std::to_string(i).c_str());
    DbfWriteDoubleAttribute(dbf, record, 1, z);
    DbfWriteIntegerAttribute(dbf, record, 2, i % 1000);
  }
  ShpClose(shp);
  DbfClose(dbf);
}

template <typename Work>
double Seconds(Work work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Ours, typename Anchor>
void Compare(benchmark::State& state, Ours ours, Anchor anchor) {
  double ourSeconds = 0, anchorSeconds = 0;
  for (auto _ : state) {
    ourSeconds += Seconds(ours);
    state.PauseTiming();
    anchorSeconds += Seconds(anchor);
    state.ResumeTiming();
  }
  state.counters["anchor_ms"] = anchorSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_anchor"] = ourSeconds / anchorSeconds;
}

void BM_WriteArcZ(benchmark::State& state) {
  Compare(state, [] { WriteArcs(ScratchBase("arcs"), 10000, 100); },
          [] { WriteArcsWithShapelib(ScratchBase("arcs_anchor").c_str(), 10000, 100); });
}
BENCHMARK(BM_WriteArcZ)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WritePointZWithTable(benchmark::State& state) {
  Compare(state, [] { WritePoints(ScratchBase("points"), 100000); },
          [] { WritePointsWithShapelib(ScratchBase("points_anchor").c_str(), 100000); });
}
BENCHMARK(BM_WritePointZWithTable)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
