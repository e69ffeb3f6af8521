// An ASCII file of 100 000 lines, as a spreadsheet exports it (CR LF, one
// quoted value with a comma in each line, Windows-1252 bytes): read, decoded
// and cut into the records that the grid is handed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dbutil/ascii_import.h"
#include "dbutil/note_import.h"

namespace {

constexpr int LINES = 100000;

const std::string& AsciiFilePath() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("dbutil_ascii_bench_" + std::to_string(::getpid()) + ".csv"))
            .string();
    std::ofstream out(file, std::ios::binary);
    for (int i = 1; i <= LINES; ++i)
      out << i
          << ",MH,5000.123,6000.456,100.5,\"Stra\xDF"
             "e "
          << i % 97 << ", Nord\"\r\n";
    return file;
  }();
  return path;
}

const std::vector<AsciiFieldDefinition> DEFINITIONS = {
    {"PT_ID", FIELD_TYPE_TEXT, true},        {"CODE", FIELD_TYPE_TEXT, false},
    {"NORTHING", FIELD_TYPE_DOUBLE, false},  {"EASTING", FIELD_TYPE_DOUBLE, false},
    {"ELEVATION", FIELD_TYPE_DOUBLE, false}, {"STREET", FIELD_TYPE_TEXT, false}};

void BM_ReadAsciiFileIntoRecords(benchmark::State& state) {
  const CString path = AsciiFilePath().c_str();
  for (auto _ : state) {
    std::vector<CString> lines;
    ReadAsciiFileLines(path, AsciiEncoding::Automatic, lines);
    const std::vector<NoteRecord> records = AsciiRecords(lines, DEFINITIONS, "POINTS", ",", "");
    if (records.size() != LINES) state.SkipWithError("not every line became a record");
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_ReadAsciiFileIntoRecords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::remove(AsciiFilePath().c_str());
  return 0;
}
