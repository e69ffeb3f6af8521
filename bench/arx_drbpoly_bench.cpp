// The polyline builder kf:drbpoly on a street-block grid of 2,500 cells with
// one label point each, called as the text-label links call it: every cell
// gets one closed polyline. The grid is drawn two ways: 51 + 51 street lines
// running past the crossings (arg 0), or every block as a rectangle of four
// lines, so that neighbours' sides lie on one another (arg 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "arx/ads.h"
#include "arx/host.h"

namespace {

// Times one acedInvoke per iteration on a document built from scratch, because the call adds
// polylines that the next round's "X" selection would otherwise pick up. With the clock paused,
// the loop draws the lines, selects them and chains the argument list. With the clock paused again
// it counts the new entities and ends the program on a wrong result. The module is loaded once,
// before the first iteration, and main unloads it after the last.
constexpr int CELLS_PER_SIDE = 50;
constexpr int CELLS = CELLS_PER_SIDE * CELLS_PER_SIDE;
constexpr double BLOCK = 100.0, X = 500000.0, Y = 4000000.0;

void LoadBuilderOnce() {
  static bool loaded = [] {
    std::string error;
    if (!arx::LoadModule(DRBPOLY_MODULE_PATH, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return true;
  }();
  (void)loaded;
}

// Adds one LINE to layer STREETS and frees the list; a failure ends the program, so a grid with
// gaps is not timed.
void Line(double x1, double y1, double x2, double y2) {
  ads_point from{x1, y1, 0}, to{x2, y2, 0};
  resbuf* list = acutBuildList(RTDXF0, "LINE", 8, "STREETS", 10, from, 11, to, 0);
  if (acdbEntMake(list) != RTNORM) {
    std::fprintf(stderr, "acdbEntMake failed\n");
    std::exit(1);
  }
  acutRelRb(list);
}

void StreetLines() {
  // With a block of 100 the overshoot is 10 and far is 5010, so each line is 5020 long and crosses
  // the outermost streets instead of ending on them.
  double overshoot = BLOCK / 10, far = CELLS_PER_SIDE * BLOCK + overshoot;
  for (int i = 0; i <= CELLS_PER_SIDE; ++i) {
    Line(X - overshoot, Y + i * BLOCK, X + far, Y + i * BLOCK);
    Line(X + i * BLOCK, Y - overshoot, X + i * BLOCK, Y + far);
  }
}

void BlockRectangles() {
  for (int row = 0; row < CELLS_PER_SIDE; ++row)
    for (int column = 0; column < CELLS_PER_SIDE; ++column) {
      // An inner side is drawn twice, once by each neighbour and in opposite directions; 2,500
      // blocks give 10,000 lines.
      double x0 = X + column * BLOCK, y0 = Y + row * BLOCK, x1 = x0 + BLOCK, y1 = y0 + BLOCK;
      Line(x0, y0, x1, y0);
      Line(x1, y0, x1, y1);
      Line(x1, y1, x0, y1);
      Line(x0, y1, x0, y0);
    }
}

// (kf:drbpoly 1 <every line> <one point in each cell>...)
resbuf* Arguments(const ads_name selection) {
  resbuf* args = acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, RTPICKS, selection, 0);
  // The list starts with three nodes, so this is the last one, and each label is linked on behind
  // it without walking the list again.
  resbuf* tail = args->rbnext->rbnext;
  for (int row = 0; row < CELLS_PER_SIDE; ++row)
    for (int column = 0; column < CELLS_PER_SIDE; ++column) {
      // The label lies off centre but inside its cell: the first one is at 500030, 4000060.
      ads_point label{X + (column + 0.3) * BLOCK, Y + (row + 0.6) * BLOCK, 0};
      tail = tail->rbnext = acutBuildList(RT3DPOINT, label, 0);
    }
  return args;
}

long EntitiesAfter(const ads_name last) {
  long count = 0;
  ads_name current = {last[0], last[1]}, next;
  while (acdbEntNext(current, next) == RTNORM) {
    ++count;
    acdbNameSet(next, current);
  }
  return count;
}

void BM_PolylinesAroundLabels(benchmark::State& state) {
  LoadBuilderOnce();
  long added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    arx::Document* document = arx::NewDocument();
    state.range(0) == 0 ? StreetLines() : BlockRectangles();
    ads_name selection, last;
    acedSSGet("X", nullptr, nullptr, nullptr, selection);
    // Marks the end of the drawing before the call, so that EntitiesAfter counts just what the
    // call appended.
    acdbEntLast(last);
    resbuf* args = Arguments(selection);
    resbuf* value = nullptr;
    state.ResumeTiming();
    acedInvoke(args, &value);
    state.PauseTiming();
    added = EntitiesAfter(last);
    if (added != CELLS || !value || value->restype != RTSHORT || value->resval.rint != CELLS) {
      std::fprintf(stderr, "%ld polylines were added, not %d\n", added, CELLS);
      std::exit(1);
    }
    acutRelRb(value);
    acutRelRb(args);
    acedSSFree(selection);
    arx::CloseDocument(document);
    state.ResumeTiming();
  }
  state.counters["polylines"] = static_cast<double>(added);
}
BENCHMARK(BM_PolylinesAroundLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  arx::SetOutputSink([](const std::string&) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  arx::UnloadAllModules();
  arx::CloseAllDocuments();
  return 0;
}
