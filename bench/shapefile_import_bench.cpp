// The import of a 100,000-point shapefile set into a coordinate file and an
// output database, against reading the same set with the shapefile library
// and inserting its rows into SQLite in one transaction. The aim: the import
// costs at most twice the plain reading and inserting. Beside them the
// import writes every point into the coordinate file and looks each row up
// by PT_ID before it writes it, so that a second import updates the rows.
//
// Run: build/bin/shapefile_import_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "arx/ads.h"
#include "arx/host.h"
#include "dao/dao.h"
#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "shapefile/shp_import.h"
#include "ui/scripted_driver.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 100000;

class BenchSet {
 public:
  BenchSet() {
    arx::SetOutputSink([](const std::string&) {});
    arx::SetAlertHandler([](const std::string&) {});
    std::string pattern = (fs::temp_directory_path() / "shpimport-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    ::setenv("GEOATT_REGISTRY_FILE", File("registry.reg").c_str(), 1);
    arx::ActivateDocument(arx::NewDocument());
    ShpHandle* shp = ShpCreate(File("pts.shp").c_str(), SHPT_POINT);
    DbfHandle* dbf = DbfCreate(File("pts.dbf").c_str());
    DbfAddField(dbf, "PT_ID", 0, 10, 0);
    DbfAddField(dbf, "CODE", 0, 10, 0);
    DbfAddField(dbf, "DEPTH", 2, 10, 2);
    for (int i = 0; i < kPoints; ++i) {
      const double x = 1000.0 + i, y = 2000.0 + i % 977;
      ShpObject* point = ShpCreateObject(SHPT_POINT, -1, 0, nullptr, nullptr, 1, &x, &y, nullptr, nullptr);
      ShpWriteObject(shp, -1, point);
      ShpDestroyObject(point);
      DbfWriteStringAttribute(dbf, i, 0, std::to_string(i + 1).c_str());
      DbfWriteStringAttribute(dbf, i, 1, i % 2 ? "TREE" : "POLE");
      DbfWriteDoubleAttribute(dbf, i, 2, i % 100 * 0.25);
    }
    ShpClose(shp);
    DbfClose(dbf);
  }
  ~BenchSet() { fs::remove_all(folder_); }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  // A fresh output database and no coordinate file.
  void Reset() const {
    fs::remove(File("out.mdb"));
    fs::remove(File("pts.crd"));
    fs::remove(File("out.sqlite"));
    CDaoDatabase database;
    database.Create(File("out.mdb").c_str());
    database.Close();
  }

 private:
  fs::path folder_;
};

BenchSet& Set() {
  static BenchSet set;
  return set;
}

void BM_ImportPoints(benchmark::State& state) {
  ui::ScriptedDriver driver;
  CUiDriverScope scope(driver);
  for (auto _ : state) {
    state.PauseTiming();
    Set().Reset();
    g_importShpPath = Set().File("pts.shp").c_str();
    g_importShapeType = "POINT";
    g_importCrdPath = Set().File("pts.crd").c_str();
    g_importOutputDb = Set().File("out.mdb").c_str();
    g_importTable = "POINTS";
    g_importTemplateDb.Empty();
    driver.AnswerMessageBox(IDNO);
    state.ResumeTiming();
    ImportShapefile(-1, 0);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_ReadAndInsertIntoSqlite(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Set().Reset();
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(Set().File("out.sqlite").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE POINTS (PT_ID TEXT, GIS_KEY TEXT, CODE TEXT, DEPTH TEXT, X REAL, Y REAL)", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO POINTS VALUES (?, 'POINTS', ?, ?, ?, ?)", -1, &insert, nullptr);
    ShpHandle* shp = ShpOpen(Set().File("pts.shp").c_str(), "rb");
    DbfHandle* dbf = DbfOpen(Set().File("pts.dbf").c_str(), "rb");
    for (int i = 0; i < kPoints; ++i) {
      ShpObject* point = ShpReadObject(shp, i);
      for (int field = 0; field < 3; ++field)
        sqlite3_bind_text(insert, field + 1, DbfReadStringAttribute(dbf, i, field), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 4, point->x[0]);
      sqlite3_bind_double(insert, 5, point->y[0]);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      ShpDestroyObject(point);
    }
    DbfClose(dbf);
    ShpClose(shp);
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_ImportPoints)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAndInsertIntoSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
