// The coordinate stores under load: creating a store of n points (in
// ascending order and shuffled), finding
// random identifiers in it, and walking every point; finds in the indexed and
// the new CRD stores at 10k, 100k and 1M points, beside the same lookup in an
// SQLite table with an index on the identifier.
//
// Run: build/bin/coordfile_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/host.h"
#include "coordfile/coord_handle.h"

namespace {

namespace fs = std::filesystem;

constexpr int FINDS = 10000;

// One scratch folder and one drawing for the whole run.
class BenchHost {
 public:
  BenchHost() {
    arx::SetOutputSink([](const std::string&) {});
    arx::SetAlertHandler([](const std::string&) {});
    arx::ActivateDocument(arx::NewDocument());
    std::string pattern = (fs::temp_directory_path() / "coordbench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    // The companions sit in lib/ beside bin/.
    std::string modules = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib").string() + "/";
    resbuf* value = acutNewString(modules.c_str());
    acedPutSym("lspdir$", value);
    acutRelRb(value);
  }
  ~BenchHost() {
    g_coordFile.CloseCoordFile();
    arx::CloseAllDocuments();
    arx::UnloadAllModules();
    fs::remove_all(folder_);
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

 private:
  fs::path folder_;
};

BenchHost& Host() {
  static BenchHost host;
  return host;
}

struct StoreKind {
  const char* name;
  const char* extension;
  int format;
  bool numericIds;  // identifiers are plain numbers from 1
};

const StoreKind NUMERIC_CRD = {"numeric_crd", "crd", COORD_FORMAT_NUMERIC_CRD, true};
const StoreKind NEW_CRD = {"new_crd", "crd", COORD_FORMAT_NEW_CRD, false};
const StoreKind INDEXED_KGC = {"indexed_kgc", "kgc", COORD_FORMAT_ISAM_KGC, false};
const StoreKind INDEXED_CRD = {"indexed_crd", "crd", COORD_FORMAT_ISAM_CRD, true};
const StoreKind ZAK = {"zak", "zak", COORD_FORMAT_ZAK, false};
const StoreKind POINT_MDB = {"point_mdb", "mdb", COORD_FORMAT_LDD, false};
const StoreKind DRAWING = {"drawing", "dwg", COORD_FORMAT_DWG, false};

// Identifiers that sort the same way as text and naturally, so a store built
// in their order is built by appending.
std::string IdOf(const StoreKind& kind, int n) {
  if (kind.numericIds) return std::to_string(n);
  char id[16];
  snprintf(id, sizeof id, "P%07d", n);
  return id;
}

std::vector<std::string> RandomIds(const StoreKind& kind, int count) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(1, count);
  std::vector<std::string> ids;
  for (int i = 0; i < FINDS; ++i) ids.push_back(IdOf(kind, pick(random)));
  return ids;
}

std::string PathOf(const StoreKind& kind, int count) {
  return Host().File(std::string(kind.name) + "_" + std::to_string(count) + "." + kind.extension);
}

// 1..count, or the same numbers shuffled (an import in no particular order).
std::vector<int> Numbers(int count, bool shuffled) {
  std::vector<int> numbers(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) numbers[static_cast<size_t>(n - 1)] = n;
  if (shuffled) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(4242));
  return numbers;
}

bool Fill(const StoreKind& kind, int count, bool shuffled = false) {
  bool drawing = kind.format == COORD_FORMAT_DWG;  // the open drawing is used, never created
  if (!g_coordFile.OpenCoordFile(drawing ? "bench.dwg" : PathOf(kind, count).c_str(), drawing ? 0 : 1, kind.format) ||
      !g_coordFile.IsCoordFileOpen())
    return false;
  if (kind.format == COORD_FORMAT_DWG) g_coordFile.Store()->RemoveAllPoints(&g_coordFile);
  for (int n : Numbers(count, shuffled)) {
    CoordPoint point(1000.0 + n, 5000.0 + n, 100.0, IdOf(kind, n).c_str(), "FENCE POST", "");
    if (!g_coordFile.WriteCoordPoint(&point, 1)) return false;
  }
  return true;
}

// Each store of each size is built once and then opened again.
bool OpenFilled(const StoreKind& kind, int count) {
  static std::map<std::string, bool> built;
  std::string path = PathOf(kind, count);
  if (kind.format != COORD_FORMAT_DWG && built[path])
    return g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE) && g_coordFile.IsCoordFileOpen();
  built[path] = Fill(kind, count);
  return built[path];
}

// Building a store from nothing, closing included (a store may finish its
// writes when it is closed).
void CreatePoints(benchmark::State& state, const StoreKind& kind, bool shuffled) {
  int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!Fill(kind, count, shuffled)) state.SkipWithError("the store could not be filled");
    g_coordFile.CloseCoordFile();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void FindPoints(benchmark::State& state, const StoreKind& kind) {
  int count = static_cast<int>(state.range(0));
  if (!OpenFilled(kind, count)) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  std::vector<std::string> ids = RandomIds(kind, count);
  CoordPoint point;
  size_t next = 0;
  for (auto _ : state) {
    if (!g_coordFile.FindCoordPoint(ids[next].c_str(), &point, 1)) {
      state.SkipWithError("a point was not found");
      break;
    }
    benchmark::DoNotOptimize(point.x);
    next = (next + 1) % ids.size();
  }
  state.SetItemsProcessed(state.iterations());
  g_coordFile.CloseCoordFile();
}

void WalkPoints(benchmark::State& state, const StoreKind& kind) {
  int count = static_cast<int>(state.range(0));
  if (!OpenFilled(kind, count)) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  CoordPoint point;
  for (auto _ : state) {
    int walked = 0;
    g_coordFile.SetPointRange(nullptr);
    while (g_coordFile.NextPointInRange(&point)) ++walked;
    if (walked != count) state.SkipWithError("the walk missed points");
  }
  state.SetItemsProcessed(state.iterations() * count);
  g_coordFile.CloseCoordFile();
}

// The same lookup in SQLite: a table of points with an index on the
// identifier, one prepared statement, the row's values read out.
void SqliteFind(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::string path = Host().File("sqlite_" + std::to_string(count) + ".db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS points(id TEXT NOT NULL, northing REAL, easting REAL, elevation REAL,"
               " description TEXT); CREATE UNIQUE INDEX IF NOT EXISTS points_by_id ON points(id);",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO points VALUES(?1, ?2, ?3, 100.0, 'FENCE POST')", -1, &insert, nullptr);
  for (int n = 1; n <= count; ++n) {
    std::string id = IdOf(INDEXED_KGC, n);
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, 5000.0 + n);
    sqlite3_bind_double(insert, 3, 1000.0 + n);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* find = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, northing, easting, elevation, description FROM points WHERE id = ?1", -1, &find,
                     nullptr);
  std::vector<std::string> ids = RandomIds(INDEXED_KGC, count);
  size_t next = 0;
  for (auto _ : state) {
    sqlite3_bind_text(find, 1, ids[next].c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(find) != SQLITE_ROW) {
      state.SkipWithError("a row was not found");
      break;
    }
    benchmark::DoNotOptimize(sqlite3_column_double(find, 2));
    benchmark::DoNotOptimize(sqlite3_column_text(find, 4));
    sqlite3_reset(find);
    next = (next + 1) % ids.size();
  }
  state.SetItemsProcessed(state.iterations());
  sqlite3_finalize(find);
  sqlite3_close(db);
}

// The sizes each store is measured at: the numeric formats hold at most 99999
// and 65535 points; the drawing store looks at every point for each find.
void Sizes(benchmark::internal::Benchmark* b, const StoreKind& kind) {
  if (&kind == &NUMERIC_CRD) b->Arg(10000)->Arg(99999);
  else if (&kind == &INDEXED_CRD) b->Arg(10000)->Arg(65535);
  else if (&kind == &DRAWING) b->Arg(100)->Arg(1000);
  else if (&kind == &ZAK || &kind == &POINT_MDB) b->Arg(10000)->Arg(100000);
  else b->Arg(10000)->Arg(100000)->Arg(1000000);
}

void RegisterAll() {
  for (const StoreKind* kind : {&NUMERIC_CRD, &NEW_CRD, &INDEXED_KGC, &INDEXED_CRD, &ZAK, &POINT_MDB, &DRAWING}) {
    int createSize = kind == &DRAWING ? 1000 : kind == &NUMERIC_CRD ? 99999 : kind == &INDEXED_CRD ? 65535 : 100000;
    benchmark::RegisterBenchmark((std::string("Create/") + kind->name).c_str(), CreatePoints, *kind, false)
        ->Arg(createSize)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The drawing is emptied point by point before each build: its shuffled
    // build would measure that.
    if (kind != &DRAWING)
      benchmark::RegisterBenchmark((std::string("CreateShuffled/") + kind->name).c_str(), CreatePoints, *kind, true)
          ->Arg(createSize)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    Sizes(benchmark::RegisterBenchmark((std::string("Find/") + kind->name).c_str(), FindPoints, *kind)
              ->Unit(benchmark::kMicrosecond),
          *kind);
    if (kind == &DRAWING) continue;  // the drawing's points are found, not walked
    benchmark::RegisterBenchmark((std::string("Walk/") + kind->name).c_str(), WalkPoints, *kind)
        ->Arg(createSize)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Find/sqlite_index", SqliteFind)
      ->Arg(10000)
      ->Arg(100000)
      ->Arg(1000000)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  Host();
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
