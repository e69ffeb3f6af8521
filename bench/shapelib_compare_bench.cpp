// Writing shapefile sets here against the installed shapefile C library: 10k
// ArcZ shapes of 100 vertices, and 100k PointZ records with a three-field
// table. The writers run in turns; the counter "x_anchor" is our time over
// the library's.
#include <benchmark/benchmark.h>

#include <string>

#include "sample_sets.h"
#include "timing.h"

void WriteArcsWithShapelib(const char* base, int count, int vertices);
void WritePointsWithShapelib(const char* base, int count);

namespace {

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
  Compare(
      state, [] { WriteArcs(ScratchBase("arcs"), 10000, 100); },
      [] { WriteArcsWithShapelib(ScratchBase("arcs_anchor").c_str(), 10000, 100); });
}
BENCHMARK(BM_WriteArcZ)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WritePointZWithTable(benchmark::State& state) {
  Compare(
      state, [] { WritePoints(ScratchBase("points"), 100000); },
      [] { WritePointsWithShapelib(ScratchBase("points_anchor").c_str(), 100000); });
}
BENCHMARK(BM_WritePointZWithTable)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
