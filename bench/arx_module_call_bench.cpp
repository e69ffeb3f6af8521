// Operation 19 (append one record to the database file named) called through
// kf:gis_smart_prompting of the loaded module, as a surveyor's LISP routine
// calls it, against raw SQLite opening the same file, inserting the same row
// and closing it. The databases hold 0, 400 or 800 other tables. The counter
// "x_raw" is the call's time over the raw open-insert-close.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "arx/ads.h"
#include "arx/host.h"
#include "dao/dao.h"
#include "timing.h"

namespace {

std::string Folder() {
  static std::string folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("arx_module_call_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

// POLES (PT_ID, NOTE) and `others` tables of one field.
std::string MakeDatabase(const char* name, int others) {
  std::string path = Folder() + "/" + name + std::to_string(others) + ".mdb";
  std::filesystem::remove(path);
  CDaoDatabase db;
  db.Create(path.c_str(), dbLangGeneral, dbVersion40);
  auto table = [&](const std::string& table, std::initializer_list<const char*> fields) {
    CDaoTableDef def(&db);
    def.Create(table.c_str());
    for (const char* field : fields) def.CreateField(field, dbText, 255, 0x22);
    def.Append();
  };
  for (int i = 0; i < others / 2; ++i) table("OTHER" + std::to_string(i), {"X"});
  table("POLES", {"PT_ID", "NOTE"});
  for (int i = others / 2; i < others; ++i) table("OTHER" + std::to_string(i), {"X"});
  return path;
}

void LoadModuleOnce() {
  static bool loaded = [] {
    arx::NewDocument();
    resbuf* folder = acutNewString((Folder() + "/").c_str());
    acedPutSym("usrdir$", folder);
    acutRelRb(folder);
    std::string error;
    if (!arx::LoadModule(GEOATT_MODULE_PATH, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return true;
  }();
  (void)loaded;
}

void CallOperation19(const std::string& path) {
  resbuf* arguments = acutBuildList(RTSHORT, 19, RTSTR, path.c_str(), RTSHORT, 1, RTSTR, "POLES", RTSTR, "PT_ID", RTSTR,
                                    "17", RTSTR, "NOTE", RTSTR, "new pole", 0);
  resbuf* value = nullptr;
  if (arx::CallModuleFunction("kf:gis_smart_prompting", arguments, &value) != RTNORM || !value ||
      value->restype != RTREAL || value->resval.rreal != 1.0) {
    std::fprintf(stderr, "operation 19 failed\n");
    std::exit(1);
  }
  acutRelRb(arguments);
  acutRelRb(value);
}

void RawOpenInsertClose(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO POLES (PT_ID, NOTE) VALUES (?, ?)", -1, &insert, nullptr);
  sqlite3_bind_text(insert, 1, "17", -1, SQLITE_STATIC);
  sqlite3_bind_text(insert, 2, "new pole", -1, SQLITE_STATIC);
  if (sqlite3_step(insert) != SQLITE_DONE) std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// The two run in turns, so that both meet the disk in the same state.
void BM_Operation19(benchmark::State& state) {
  LoadModuleOnce();
  int others = static_cast<int>(state.range(0));
  std::string ours = MakeDatabase("op19_", others), raw = MakeDatabase("raw_", others);
  double ourSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    ourSeconds += Seconds([&] { CallOperation19(ours); });
    state.PauseTiming();
    rawSeconds += Seconds([&] { RawOpenInsertClose(raw); });
    state.ResumeTiming();
  }
  state.counters["raw_ms"] = rawSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_raw"] = ourSeconds / rawSeconds;
}
BENCHMARK(BM_Operation19)->Arg(0)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  arx::UnloadAllModules();
  arx::CloseAllDocuments();
  std::filesystem::remove_all(Folder());
  return 0;
}
