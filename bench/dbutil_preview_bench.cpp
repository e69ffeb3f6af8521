// A 100,000-line CSV previews and saves: the records an ASCII import makes of
// it (typed fields, one feature) fill the Preview/Edit Values grid in feature
// mode, which is then saved into a new feature table. The dialog runs in the
// scripted driver, and once in the window driver off-screen, to time the
// grid's picture of 200,000 rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/dialogs/module_resources.h"
#include "dao/dao.h"
#include "dbutil/note_records.h"
#include "dbutil/preview_grid.h"
#include "mfc/uidriver.h"
#include "res/resource.h"
#include "timing.h"
#include "ui/qt_driver.h"
#include "ui/scripted_driver.h"

namespace {

constexpr int LINES = 100000;
constexpr const char* FEATURE = "POINTS";

// The records as the import reads "id,northing,easting,elevation,code" lines.
void FillImportedRecords() {
  g_noteRecords.RemoveAll();
  g_asciiImportFields.RemoveAll();
  for (const char* field : {"NORTHING", "EASTING", "ELEVATION"}) g_asciiImportFields.SetAt(field, FIELD_TYPE_DOUBLE);
  g_asciiImportFields.SetAt("DESCRIPTION", FIELD_TYPE_TEXT);
  for (int i = 1; i <= LINES; ++i) {
    const std::string id = std::to_string(LINES + 1 - i);  // the grid sorts them back
    AppendNoteRecord(g_noteRecords, NoteRecord{FEATURE,
                                               id.c_str(),
                                               {{"NORTHING", CString(std::to_string(5000.0 + i * 0.25).c_str())},
                                                {"EASTING", CString(std::to_string(6000.0 + i * 0.5).c_str())},
                                                {"ELEVATION", "100.125"},
                                                {"DESCRIPTION", i % 2 ? "MH" : "CB"}}});
  }
}

std::string FreshDatabase() {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("dbutil_preview_bench_" + std::to_string(::getpid()) + ".mdb"))
          .string();
  std::filesystem::remove(path);
  CDaoDatabase database;
  database.Create(path.c_str());
  return path;
}

void RunGrid(const std::string& path) {
  CPreviewEditValuesDlg dialog;
  dialog.previewMode = PREVIEW_FEATURE;
  dialog.databasePath = path.c_str();
  dialog.tableName = FEATURE;
  dialog.tableMissing = TRUE;
  dialog.DoModal();
}

long StoredRows(const std::string& path) {
  CDaoDatabase database;
  database.Open(path.c_str());
  CDaoRecordset rows(&database);
  rows.Open(dbOpenSnapshot, "SELECT COUNT(*) FROM [POINTS]");
  return rows.GetFieldValue(0).ToLong();
}

void BM_PreviewFeatureOf100000Lines(benchmark::State& state) {
  CResourceHandleOverride resources(GetModuleInstance());
  FillImportedRecords();
  const std::string path = FreshDatabase();
  for (auto _ : state) {
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    driver.In(IDD_PREVIEW_EDIT_VALUES).Click(IDCANCEL);
    RunGrid(path);
    if (!driver.Errors().empty()) {
      std::fprintf(stderr, "%s\n", driver.ErrorText().c_str());
      std::exit(1);
    }
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}

void BM_PreviewAndSaveFeatureOf100000Lines(benchmark::State& state) {
  CResourceHandleOverride resources(GetModuleInstance());
  FillImportedRecords();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FreshDatabase();
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    driver.In(IDD_PREVIEW_EDIT_VALUES).Focus(IDOK).Click(IDOK);
    driver.In(IDD_ALERT).Click(IDOK);
    driver.In(IDD_INFORMATION).Wait(1000);
    driver.In(IDD_PREVIEW_EDIT_VALUES).Click(IDCANCEL);
    state.ResumeTiming();
    RunGrid(path);
    state.PauseTiming();
    if (!driver.Errors().empty() || StoredRows(path) != LINES) {
      std::fprintf(stderr, "not saved whole\n%s\n", driver.ErrorText().c_str());
      std::exit(1);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}

// From the start of the dialog to its first picture in the window driver;
// the counter gives the picture alone.
void BM_QtGridShows100000Lines(benchmark::State& state) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  CResourceHandleOverride resources(GetModuleInstance());
  FillImportedRecords();
  const std::string path = FreshDatabase();
  ui::QtDriver qt;
  CUiDriverScope scope(qt);
  for (auto _ : state) {
    double picture = 0;
    qt.SetShownHook([&](QWidget& window, CDialog& dialog) {
      picture = Seconds([&] { window.grab(); });
      dialog.EndDialog(IDCANCEL);
    });
    RunGrid(path);
    state.counters["picture_s"] = picture;
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}

}  // namespace

BENCHMARK(BM_PreviewFeatureOf100000Lines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewAndSaveFeatureOf100000Lines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QtGridShows100000Lines)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
