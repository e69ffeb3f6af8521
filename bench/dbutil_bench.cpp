// A note file of 100 000 points: read and cut into records, and stored in a
// new feature table in one transaction, beside a raw SQLite bulk insert of
// the same rows into a table of the same layout and rules.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dao/dao.h"
#include "dbutil/maintenance.h"
#include "dbutil/note_file.h"
#include "dbutil/note_import.h"

namespace {

// The size of the generated note file, and the number of items each iteration is credited with.
constexpr int RECORDS = 100000;
constexpr const char* FEATURE = "POINTS";

// The process id in the name keeps two runs at the same time from writing each other's files.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string();
}

// The lambda initialises a static local, so the file is written once, on the first call, and later
// calls only return its path. The stream closes when the lambda ends, so the text is flushed to
// disk before a caller can read it.
const std::string& NoteFilePath() {
  static const std::string path = [] {
    const std::string file = TempPath("dbutil_bench") + ".vtt";
    std::ofstream out(file);
    for (int i = 1; i <= RECORDS; ++i) {
      // Each point is a block of four lines that differs from the others only in its number: point
      // 7 begins with PT_ID:7 and has 7 again in its Pt Data line.
      out << "PT_ID:" << i << "  GIS_FILE:points.gis\n"
          << "CEP:0.0120 SEP:0.0250 FIXED\n"
          << "Pt Data," << i << ",5000.123,6000.456,100.500,MH\n"
          << "Date,12/31/2025\n";
    }
    return file;
  }();
  return path;
}

std::vector<NoteRecord> ReadRecords() {
  std::vector<CString> lines;
  ReadNoteFileLines(NoteFilePath().c_str(), lines);
  return CutNoteBlocks(lines);
}

// Kept after the first call, so the insert benchmarks share one copy in memory and call this
// before their loops to leave the reading out of the timing.
const std::vector<NoteRecord>& Records() {
  static const std::vector<NoteRecord> records = ReadRecords();
  return records;
}

// Takes the fields of the first feature found; front() needs at least one feature, so the records
// must not be empty.
const std::vector<CString>& FileFields() {
  static const std::vector<CString> fields = NoteFeatures(Records()).front().fields;
  return fields;
}

std::string FreshDatabase(const char* name) {
  const std::string path = TempPath(name) + ".mdb";
  std::filesystem::remove(path);
  CDaoDatabase database;
  database.Create(path.c_str());
  return path;
}

void BM_ReadNoteFile(benchmark::State& state) {
  // Called for its side effect: the file is generated here, before the timed loop reads it.
  NoteFilePath();
  for (auto _ : state) benchmark::DoNotOptimize(ReadRecords());
  state.SetItemsProcessed(state.iterations() * RECORDS);
}

void BM_ImportNoteRecords(benchmark::State& state) {
  Records();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FreshDatabase("dbutil_bench_import");
    state.ResumeTiming();
    CDaoDatabase database;
    database.Open(path.c_str());
    RunInTransaction(database,
                     [&] { ImportFeatureRecords(database, FEATURE, FileFields(), Records(), false, nullptr); });
    database.Close();
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RECORDS);
}

// The same rows as raw prepared inserts, into the table the import makes.
void BM_RawSqliteInsert(benchmark::State& state) {
  Records();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FreshDatabase("dbutil_bench_raw");
    {
      // The inner block ends the DAO connection before SQLite opens the same file by itself.
      CDaoDatabase database;
      database.Open(path.c_str());
      // Importing a single record lets the import create the table; deleting the row afterwards
      // leaves the layout in place and the table empty.
      ImportFeatureRecords(database, FEATURE, FileFields(), {Records().front()}, false, nullptr);
      database.Execute("DELETE FROM [POINTS]");
    }
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO POINTS (PT_ID, GIS_KEY, HRMS_CEP, RTK_CONDITION, VRMS_SEP, NORTHING, EASTING,"
                       " DESCRIPTION, ELEVATION, DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (const NoteRecord& record : Records()) {
      sqlite3_bind_text(insert, 1, record.pointId.GetString(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, record.gisName.GetString(), -1, SQLITE_TRANSIENT);
      for (size_t i = 0; i < record.pairs.size(); ++i) {
        const CString& value = record.pairs[i].second;
        // Parameters count from 1, and the first two hold the point id and GIS name, so pair 0
        // goes to parameter 3 and pair 7 to parameter 10. Position alone picks the column: the
        // pairs must come in the order of the INSERT's column list.
        const int column = static_cast<int>(i) + 3;
        // The pair's name decides only the type bound: these three stay text, and the rest are
        // converted, so "0.0120" is stored as the number 0.012.
        if (record.pairs[i].first == "RTK_CONDITION" || record.pairs[i].first == "DESCRIPTION" ||
            record.pairs[i].first == "DATE") {
          sqlite3_bind_text(insert, column, value.GetString(), -1, SQLITE_TRANSIENT);
        } else {
          sqlite3_bind_double(insert, column, std::atof(value));
        }
      }
      if (sqlite3_step(insert) != SQLITE_DONE) std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
      // A reset readies the statement for the next row but keeps its bound values, so a record
      // with fewer pairs would repeat values of the one before it.
      sqlite3_reset(insert);
    }
    // The statement must be finalized before the close, because sqlite3_close refuses a connection
    // that still has one.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RECORDS);
}

BENCHMARK(BM_ReadNoteFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportNoteRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
