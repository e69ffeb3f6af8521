// Links from text labels on a street-block grid of 2,500 cells with one label
// each, end to end: the polyline builder companion, the label search and the
// records and links. Every cell must end with one closed polyline and one link.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "arx/ads.h"
#include "arx/host.h"
#include "core/db/dbcheck.h"
#include "core/dispatch.h"
#include "core/link_data.h"
#include "dao/dao.h"
#include "links/text_links.h"
#include "mfc/uidriver.h"
#include "ui/scripted_driver.h"

namespace {

// Cells along one side of the square grid; the number of streets, labels and expected links
// follows from it.
constexpr int CELLS_PER_SIDE = 50;
constexpr int CELLS = CELLS_PER_SIDE * CELLS_PER_SIDE;
constexpr double BLOCK = 100.0, X = 500000.0, Y = 4000000.0;
constexpr int TEXT_KEY_OK = 2030;  // OK of the text-key dialog

void Die(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// Releases the list after making the entity, so callers must not use it again.
void Make(resbuf* list) {
  if (acdbEntMake(list) != RTNORM) Die("acdbEntMake failed");
  acutRelRb(list);
}

void StreetGridWithLabels() {
  // Each street runs 10 units past the grid at both ends, from X - 10 to X + 5010, so the outer
  // streets cross at the corners instead of merely touching.
  const double overshoot = BLOCK / 10, far = CELLS_PER_SIDE * BLOCK + overshoot;
  // The bound is inclusive because 50 cells in a row need 51 streets to enclose them, giving 102
  // lines in all.
  for (int i = 0; i <= CELLS_PER_SIDE; ++i) {
    ads_point a{X - overshoot, Y + i * BLOCK, 0}, b{X + far, Y + i * BLOCK, 0};
    ads_point c{X + i * BLOCK, Y - overshoot, 0}, d{X + i * BLOCK, Y + far, 0};
    Make(acutBuildList(RTDXF0, "LINE", 8, "STREETS", 10, a, 11, b, 0));
    Make(acutBuildList(RTDXF0, "LINE", 8, "STREETS", 10, c, 11, d, 0));
  }
  for (int row = 0; row < CELLS_PER_SIDE; ++row)
    for (int column = 0; column < CELLS_PER_SIDE; ++column) {
      // Puts the label's insertion point well inside its cell: the first is 30 units right of and
      // 60 above the lower left corner at X, Y.
      ads_point at{X + (column + 0.3) * BLOCK, Y + (row + 0.6) * BLOCK, 0};
      // Numbers the cells row by row, so each label is unique: row 1, column 2 gives LOT-52, and
      // the last cell is LOT-2499.
      const std::string label = "LOT-" + std::to_string(row * CELLS_PER_SIDE + column);
      Make(acutBuildList(RTDXF0, "TEXT", 8, "LABELS", 10, at, 40, 2.0, 1, label.c_str(), 0));
    }
}

void MakeDatabases(const std::string& templatePath, const std::string& outputPath) {
  if (!CreateTemplateMdb(templatePath.c_str(), '1') || !CreateMdb(outputPath.c_str(), '1')) Die("no databases");
  CDaoDatabase output;
  output.Open(outputPath.c_str());
  CDaoTableDef definition(&output);
  definition.Create("PARCELS");
  definition.CreateField("PT_ID", dbText, 255);
  definition.CreateField("GIS_KEY", dbText, 255);
  definition.CreateField("LOT", dbText, 255);
  definition.Append();
  definition.Close();
  output.Close();
}

// Counts the polylines in the whole drawing that carry link data; it only reads the drawing.
long LinkedPolylines() {
  ads_name polylines;
  resbuf* filter = acutBuildList(RTDXF0, "LWPOLYLINE", 0);
  const int found = acedSSGet("X", nullptr, nullptr, filter, polylines);
  acutRelRb(filter);
  // Without a match no selection set is made, so there is nothing to measure or free.
  if (found != RTNORM) return 0;
  long length = 0, linked = 0;
  acedSSLength(polylines, &length);
  for (long i = 0; i < length; ++i) {
    ads_name entity;
    acedSSName(polylines, i, entity);
    // acdbEntGetX returns extended data only for the applications named in this list, so data of
    // others cannot be counted as a link.
    resbuf* application = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
    resbuf* definition = acdbEntGetX(entity, application);
    // Group -3 marks the start of the extended data and occurs once in an entity's list, so a
    // linked polyline adds 1 and an unlinked one adds 0.
    for (const resbuf* item = definition; item; item = item->rbnext) linked += item->restype == -3;
    acutRelRb(definition);
    acutRelRb(application);
  }
  acedSSFree(polylines);
  return linked;
}

class TextLinksFixture : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    char pattern[] = "/tmp/geoatt-text-links-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    ::setenv("GEOATT_REGISTRY_FILE", (folder_ + "/registry.reg").c_str(), 1);
    arx::SetOutputSink([](const std::string&) {});
    // The texts in SmartPromptArgs are malloc copies owned by this fixture while it runs; they are
    // released in Prepare when replaced and in TearDown at the end.
    SmartPromptArgs.moduleFolder = MallocCopyOrNull(DRBPOLY_MODULE_FOLDER "/");
    // The driver and the input source are installed by address and are members of the fixture, so
    // TearDown has to detach both before the fixture goes away.
    AfxSetUiDriver(&driver_);
    arx::SetInputSource(&input_);
  }
  void TearDown(benchmark::State&) override {
    arx::SetInputSource(nullptr);
    AfxSetUiDriver(nullptr);
    for (char** text : {&SmartPromptArgs.moduleFolder, &SmartPromptArgs.templatePath, &SmartPromptArgs.outputDatabase})
      ReleaseMallocText(*text);
    arx::UnloadAllModules();
    arx::CloseAllDocuments();
    std::filesystem::remove_all(folder_);
  }

 protected:
  // A new drawing and new databases for one run.
  void Prepare(int run) {
    // The run number gives each iteration its own pair of databases, so records of an earlier run
    // cannot mix with the new ones.
    const std::string templatePath = folder_ + "/template" + std::to_string(run) + ".mdb";
    const std::string outputPath = folder_ + "/output" + std::to_string(run) + ".mdb";
    MakeDatabases(templatePath, outputPath);
    // The paths of the previous run are released before the pointers are overwritten, or those
    // copies would leak.
    for (char** text : {&SmartPromptArgs.templatePath, &SmartPromptArgs.outputDatabase}) ReleaseMallocText(*text);
    SmartPromptArgs.templatePath = MallocCopyOrNull(templatePath.c_str());
    SmartPromptArgs.outputDatabase = MallocCopyOrNull(outputPath.c_str());
    // The old drawing is closed as well, so LinkedPolylines later finds only this run's polylines.
    arx::CloseAllDocuments();
    arx::NewDocument();
    StreetGridWithLabels();
    // The answers are queued ahead, in the order in which the command asks for them, and the click
    // waits in the driver for the dialog. Each run uses them up, so they are pushed again every
    // time.
    input_.Push("Text");
    input_.Push("ALL");
    driver_.Click(TEXT_KEY_OK);
  }

  std::string folder_;
  arx::QueuedInput input_;
  ui::ScriptedDriver driver_;
};

BENCHMARK_F(TextLinksFixture, StreetGridOfTwoThousandFiveHundredLots)(benchmark::State& state) {
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(run++);
    state.ResumeTiming();
    CreateLinksFromTextLabels();
    state.PauseTiming();
    // Checked while the timing is paused. The total must be exactly 2,500: a cell left open or
    // without a link lowers it, and a surplus linked polyline raises it.
    if (LinkedPolylines() != CELLS) Die("not every lot has one linked polyline");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * CELLS);
}

}  // namespace

BENCHMARK_MAIN();
