// Operation 17 over 10 000 points: the dialog's Draw reads 10 000 records of
// a real output database and finds each PT_ID in a coordinate file, then
// the command inserts one TREE reference with two attributes per record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "arx/ads.h"
#include "arx/host.h"
#include "coordfile/coord_handle.h"
#include "core/db/dbcheck.h"
#include "core/dispatch.h"
#include "core/module_settings.h"
#include "dao/dao.h"
#include "links/insert_blocks.h"
#include "mfc/uidriver.h"
#include "ui/scripted_driver.h"

namespace {

constexpr int kPoints = 10000;

// Releases the list after making the entity, so each list passed in is used up by the call.
void MakeOrDie(resbuf* list) {
  if (acdbEntMake(list) != RTNORM) {
    std::fprintf(stderr, "acdbEntMake failed\n");
    std::exit(1);
  }
  acutRelRb(list);
}

// The attribute definitions must stand between BLOCK and ENDBLK to become part of TREE. Their tags
// are SPECIES and HEIGHT, while the table calls the second value HGT, so the two have to be
// matched in the dialog.
void DefineTree() {
  ads_point origin{0, 0, 0}, right{1, 0, 0}, below{1, -1, 0};
  MakeOrDie(acutBuildList(RTDXF0, "BLOCK", 2, "TREE", 10, origin, 70, 2, 0));
  MakeOrDie(acutBuildList(RTDXF0, "CIRCLE", 8, "0", 10, origin, 40, 0.5, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ATTDEF", 8, "0", 10, right, 40, 0.25, 1, "", 3, "Species", 2, "SPECIES", 70, 0, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ATTDEF", 8, "0", 10, below, 40, 0.25, 1, "", 3, "Height", 2, "HEIGHT", 70, 0, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ENDBLK", 0));
}

void MakePointsAndRecords(const std::string& crdPath, const std::string& outputPath) {
  // Opens the shared coordinate file handle, which then stays open until all points are written.
  if (!CreateMdb(outputPath.c_str(), '1') || !g_coordFile.OpenCoordFile(crdPath.c_str(), 1, COORD_FORMAT_NEW_CRD))
    std::exit(1);
  CDaoDatabase output;
  output.Open(outputPath.c_str());
  CDaoTableDef definition(&output);
  definition.Create("TREES");
  for (const char* field : {"PT_ID", "GIS_KEY", "SPECIES", "HGT"}) definition.CreateField(field, dbText, 255);
  definition.Append();
  definition.Close();
  // One transaction round the loop spares a separate commit for each of the 10,000 inserts.
  output.BeginTrans();
  for (int i = 1; i <= kPoints; ++i) {
    // Point 53 gets the id "53", species "S53" and height "3"; heights repeat every 50 points.
    const std::string id = std::to_string(i), species = "S" + id, height = std::to_string(i % 50);
    // The point carries the same id as the record's PT_ID, which is what lets a record find its
    // coordinates. Point 3 lies at 1003 and 5006.
    CoordPoint point(1000.0 + i, 5000.0 + 2 * i, 0, id.c_str(), "", "");
    if (!g_coordFile.WriteCoordPoint(&point, 1)) std::exit(1);
    output.Execute("INSERT INTO [TREES] ([PT_ID], [SPECIES], [HGT]) VALUES (?, ?, ?)",
                   {COleVariant(id.c_str()), COleVariant(species.c_str()), COleVariant(height.c_str())});
  }
  output.CommitTrans();
  output.Close();
  // Leaves the global handle closed, so the timed command does not start with this file still open
  // in it.
  g_coordFile.CloseCoordFile();
}

// A new drawing, whose LISP variables name the folder of the settings.
void NewDrawing(const std::string& folder) {
  // Earlier drawings are closed first, so the new one is the only one open.
  arx::CloseAllDocuments();
  arx::NewDocument();
  resbuf* usrdir = acutNewString((folder + "/").c_str());
  acedPutSym("usrdir$", usrdir);
  // The buffer belongs to the caller and is released once the symbol has been set.
  acutRelRb(usrdir);
}

class InsertFixture : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    char pattern[] = "/tmp/geoatt-insert-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    ::setenv("GEOATT_REGISTRY_FILE", (folder_ + "/registry.reg").c_str(), 1);
    arx::SetOutputSink([](const std::string&) {});
    // Must come before the settings are written below, since usrdir$ in the current drawing tells
    // where they are kept.
    NewDrawing(folder_);
    MakePointsAndRecords(folder_ + "/points.crd", folder_ + "/output.mdb");
    WriteModuleSetting((folder_ + "/output.mdb").c_str(), SETTING_OUTPUT_DB);
    WriteModuleSetting((folder_ + "/points.crd").c_str(), SETTING_CRD_FILE);
  }
  void TearDown(benchmark::State&) override {
    arx::CloseAllDocuments();
    std::filesystem::remove_all(folder_);
  }

 protected:
  std::string folder_;
};

BENCHMARK_F(InsertFixture, InsertTenThousandBlocksFromPointsAndRecords)(benchmark::State& state) {
  using Dlg = CInsertBlocksDlg;
  for (auto _ : state) {
    state.PauseTiming();
    // A new drawing for each iteration keeps references from piling up. The block definition goes
    // with the old drawing, so TREE is defined again.
    NewDrawing(folder_);
    DefineTree();
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    // The steps are queued before the command runs and are played when its dialog opens. The two
    // grid picks choose the table fields SPECIES and HGT for the block's attributes.
    driver.In(IDD_INSERT_BLOCKS)
        .Select(Dlg::IDC_BLOCK_LIST, "TREE")
        .Select(Dlg::IDC_TABLE_LIST, "TREES")
        .Type(Dlg::IDC_LAYER, "0")
        .PickCell(Dlg::IDC_GRID, 2, 1, "SPECIES")
        .PickCell(Dlg::IDC_GRID, 2, 2, "HGT")
        .Click(Dlg::IDC_DRAW);
    driver.In(IDD_ALERT).Click(IDCANCEL);
    // With two null names this creates an empty set in the global, so the length read after the
    // command counts only this iteration's references.
    acedSSAdd(nullptr, nullptr, g_selectionSet);
    state.ResumeTiming();
    InsertBlocksFromGisData();
    long length = 0;
    acedSSLength(g_selectionSet, &length);
    // A wrong count or a script step that failed ends the program, so no time is reported for a
    // run that did not insert everything.
    if (length != kPoints || !driver.Errors().empty()) {
      std::fprintf(stderr, "%ld references inserted\n%s\n", length, driver.ErrorText().c_str());
      std::exit(1);
    }
    acedSSFree(g_selectionSet);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

BENCHMARK_MAIN();
