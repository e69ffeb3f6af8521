// 100 000 records appended in one transaction: through CDaoRecordset, and as
// raw SQLite prepared inserts of the same rows into the same table (the
// engine's field rules run for both), and into a plain table without rules;
// then the first two in turns, as a ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dao/dao.h"
#include "timing.h"

namespace {

// Fills a table named POLES with the same generated rows by two routes, CDaoRecordset and prepared
// SQLite statements. CreateFeatureTable makes the table through the DAO classes, and RawInsert
// then writes to that file directly, which allows the two to be compared. Each iteration starts
// with a new file, so that no run appends to rows left by the one before. The first three
// benchmarks report rows per second, the last a ratio.
constexpr int RECORDS = 100000;

// The path is the same at each call with the same name, so a file left by an earlier iteration is
// deleted first.
std::string FreshPath(const char* name) {
  std::string path =
      (std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".mdb"))
          .string();
  std::filesystem::remove(path);
  return path;
}

// PT_ID and GIS_KEY as the feature tables have them, and three attributes.
void CreateFeatureTable(const std::string& path) {
  CDaoDatabase db;
  db.Create(path.c_str());
  CDaoTableDef def(&db);
  def.Create("POLES");
  def.CreateField("PT_ID", dbText, 255, dbVariableField | dbUpdatableField);
  def.CreateField("GIS_KEY", dbText, 255, dbVariableField | dbUpdatableField);
  // This field goes through CDaoFieldInfo because the short form of CreateField has no parameter
  // for allowing empty text.
  CDaoFieldInfo owner;
  owner.m_strName = "OWNER";
  owner.m_nType = dbText;
  owner.m_lSize = 255;
  owner.m_bAllowZeroLength = TRUE;
  def.CreateField(owner);
  def.CreateField("HEIGHT", dbDouble, 8, dbUpdatableField);
  def.CreateField("COUNT", dbLong, 4, dbUpdatableField);
  // The table is created in the database only here, so all fields must be defined before this.
  def.Append();
}

std::string KeyOf(int i) { return "P" + std::to_string(i); }

void RecordsetAppend(const std::string& path) {
  CDaoDatabase db;
  db.Open(path.c_str());
  CDaoRecordset rs(&db);
  rs.Open(dbOpenDynaset, "SELECT * FROM [POLES]");
  // One transaction around all records; otherwise each Update would be a commit of its own and
  // disk syncs would dominate the time.
  db.BeginTrans();
  for (int i = 0; i < RECORDS; ++i) {
    // AddNew starts an empty record and Update stores it; values set between them are lost without
    // the Update.
    rs.AddNew();
    rs.SetFieldValue("PT_ID", KeyOf(i).c_str());
    rs.SetFieldValue("GIS_KEY", "POLE");
    rs.SetFieldValue("OWNER", "O'Brien");
    rs.SetFieldValue("HEIGHT", COleVariant(i * 0.5));
    rs.SetFieldValue("COUNT", COleVariant(static_cast<long>(i)));
    rs.Update();
  }
  db.CommitTrans();
  // The recordset works on db, so it is closed first.
  rs.Close();
  db.Close();
}

void BM_RecordsetAppend(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = FreshPath("dao_bench_recordset");
    CreateFeatureTable(path);
    state.ResumeTiming();
    // The time includes opening and closing the file, as in the raw benchmark on the same table.
    RecordsetAppend(path);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RECORDS);
}

void RawInsert(sqlite3* db) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO POLES (PT_ID, GIS_KEY, OWNER, HEIGHT, COUNT) VALUES (?, ?, ?, ?, ?)", -1, &insert,
                     nullptr);
  for (int i = 0; i < RECORDS; ++i) {
    std::string key = KeyOf(i);
    // A binding stays in place after sqlite3_reset, while key ends with this pass, so SQLite is
    // told to copy it. The literals below last for the whole run and need no copy.
    sqlite3_bind_text(insert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, "POLE", 4, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, "O'Brien", 7, SQLITE_STATIC);
    sqlite3_bind_double(insert, 4, i * 0.5);
    sqlite3_bind_int64(insert, 5, i);
    if (sqlite3_step(insert) != SQLITE_DONE) std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_RawSqliteSameTable(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = FreshPath("dao_bench_raw");
    CreateFeatureTable(path);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    RawInsert(db);
    sqlite3_close(db);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RECORDS);
}

void BM_RawSqlitePlainTable(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = FreshPath("dao_bench_plain");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Has the same column names, so RawInsert works unchanged. Opening the file and creating the
    // table are outside the timed part here, while closing is inside.
    sqlite3_exec(db,
                 "CREATE TABLE POLES (PT_ID VARCHAR(255) COLLATE NOCASE, GIS_KEY VARCHAR(255) COLLATE NOCASE,"
                 " OWNER VARCHAR(255) COLLATE NOCASE, HEIGHT DOUBLE, COUNT INTEGER)",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    RawInsert(db);
    sqlite3_close(db);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RECORDS);
}

// The recordset and raw SQLite into the same table in turns, so that both
// meet the machine in the same state; "x_raw" is the recordset's time over
// the raw inserts'.
void BM_RecordsetOverRaw(benchmark::State& state) {
  double ours = 0, raw = 0;
  for (auto _ : state) {
    // The clock is not paused for the setup, so the time the framework prints includes creating
    // and deleting the files. Only the two sums taken by Seconds enter the ratio.
    std::string oursPath = FreshPath("dao_bench_turns"), rawPath = FreshPath("dao_bench_turns_raw");
    CreateFeatureTable(oursPath);
    CreateFeatureTable(rawPath);
    ours += Seconds([&] { RecordsetAppend(oursPath); });
    raw += Seconds([&] {
      sqlite3* db = nullptr;
      sqlite3_open(rawPath.c_str(), &db);
      RawInsert(db);
      sqlite3_close(db);
    });
    std::filesystem::remove(oursPath);
    std::filesystem::remove(rawPath);
  }
  // Both sums cover the same number of rounds, so they need no averaging: 6 s against 4 s gives
  // 1.5.
  state.counters["x_raw"] = ours / raw;
}

// A round writes 100,000 rows, so the number of rounds is fixed instead of being left to the
// framework to find.
BENCHMARK(BM_RecordsetAppend)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSqliteSameTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSqlitePlainTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecordsetOverRaw)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
