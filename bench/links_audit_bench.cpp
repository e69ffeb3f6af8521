// The link audit of operation 8 over a drawing of 10 000 block references
// with attributes, each linked to a record of a real template and output
// database: one pass groups the links, each group is checked once, and with
// every link sound nothing is shown.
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
#include "core/lisp.h"
#include "dao/dao.h"
#include "links/link_audit.h"

namespace {

constexpr int REFERENCES = 10000;
constexpr int TABLES = 4;

// Takes over the list: it is released here once the entity is made, so callers pass the result of
// acutBuildList directly and must not use it again.
void MakeOrDie(resbuf* list) {
  if (acdbEntMake(list) != RTNORM) {
    std::fprintf(stderr, "acdbEntMake failed\n");
    std::exit(1);
  }
  acutRelRb(list);
}

// Wraps the index round the tables, so 0, 4 and 8 all give MANHOLES0. Creating the tables and
// linking the references both go through here, which keeps the names in step.
std::string TableName(int index) { return "MANHOLES" + std::to_string(index % TABLES); }

void MakeDatabases(const std::string& templatePath, const std::string& outputPath) {
  for (const auto& [path, isTemplate] : {std::pair{templatePath, true}, std::pair{outputPath, false}}) {
    if (!(isTemplate ? CreateTemplateMdb(path.c_str(), '1') : CreateMdb(path.c_str(), '1'))) std::exit(1);
  }
  CDaoDatabase templateDb, output;
  templateDb.Open(templatePath.c_str());
  output.Open(outputPath.c_str());
  for (int i = 0; i < TABLES; ++i) {
    const std::string table = TableName(i);
    // Each output table also gets a row in the template under the same name, with DEPTH as its
    // field.
    templateDb.Execute("INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME]) VALUES (?, 'DEPTH')",
                       {COleVariant(table.c_str())});
    CDaoTableDef definition(&output);
    definition.Create(table.c_str());
    // PT_ID is the key field that the links written in MakeDrawing name.
    definition.CreateField("PT_ID", dbText, 255);
    definition.CreateField("GIS_KEY", dbText, 255);
    definition.Append();
    definition.Close();
  }
  templateDb.Close();
  output.Close();
}

// Manhole references with a number attribute, linked in turn to the tables.
void MakeDrawing(const std::string& templatePath, const std::string& outputPath) {
  // Extended data can be attached only under a registered application name, so this comes before
  // the first link is written.
  acdbRegApp(GIS_LINK_APPLICATION);
  ads_point origin{0, 0, 0};
  MakeOrDie(acutBuildList(RTDXF0, "BLOCK", 2, "MANHOLE", 10, origin, 70, 2, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ATTDEF", 8, "0", 10, origin, 40, 1.0, 1, "", 3, "Number", 2, "PT_NUM", 70, 0, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ENDBLK", 0));
  for (int i = 0; i < REFERENCES; ++i) {
    ads_point at{i * 1.0, 0, 0};
    const std::string number = std::to_string(i);
    // Group 66 set to 1 announces that attributes follow, so the reference is complete only after
    // the ATTRIB and the closing SEQEND have been made.
    MakeOrDie(acutBuildList(RTDXF0, "INSERT", 8, "0", 2, "MANHOLE", 10, at, 66, 1, 0));
    MakeOrDie(acutBuildList(RTDXF0, "ATTRIB", 8, "0", 10, at, 40, 1.0, 1, number.c_str(), 2, "PT_NUM", 70, 0, 0));
    MakeOrDie(acutBuildList(RTDXF0, "SEQEND", 8, "0", 0));
  }
  int index = 0;
  ads_name entity;
  // A null first argument starts at the first entity of the drawing. The walk also stops at
  // attributes and SEQENDs, hence the test for INSERT.
  for (int found = acdbEntNext(nullptr, entity); found == RTNORM; found = acdbEntNext(entity, entity)) {
    resbuf* definition = acdbEntGet(entity);
    const resbuf* type = FindResbuf(definition, 0);
    const bool isReference = type && std::string(type->resval.rstring) == "INSERT";
    // The type points into this list, so the comparison has to be finished before the release.
    acutRelRb(definition);
    if (!isReference) continue;
    const std::string number = std::to_string(index);
    // The key text was made before index moves on, so reference 5 is linked to table MANHOLES1
    // with key "5".
    WriteGisXData(entity, templatePath.c_str(), outputPath.c_str(), TableName(index++).c_str(), "PT_ID",
                  number.c_str());
  }
}

class AuditFixture : public benchmark::Fixture {
 public:
  // The library may call this again for a further run of the benchmark, so each call builds its
  // own folder, databases and drawing.
  void SetUp(benchmark::State&) override {
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char pattern[] = "/tmp/geoatt-links-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    ::setenv("GEOATT_REGISTRY_FILE", (folder_ + "/registry.reg").c_str(), 1);
    arx::SetOutputSink([](const std::string&) {});
    arx::NewDocument();
    MakeDatabases(folder_ + "/template.mdb", folder_ + "/output.mdb");
    MakeDrawing(folder_ + "/template.mdb", folder_ + "/output.mdb");
  }
  void TearDown(benchmark::State&) override {
    // The drawings are closed before the folder with their databases is deleted.
    arx::CloseAllDocuments();
    std::filesystem::remove_all(folder_);
  }

 private:
  std::string folder_;
};

BENCHMARK_F(AuditFixture, AuditTenThousandLinkedBlocks)(benchmark::State& state) {
  for (auto _ : state) {
    // "X" searches the whole drawing. Attributes belong to their reference and are not selected by
    // themselves, so the set holds 10,000 entries and not three times as many.
    if (acedSSGet("X", nullptr, nullptr, nullptr, g_auditSelectionSet) != RTNORM) std::exit(1);
    AuditGisLinks();
    long length = 0;
    acedSSLength(g_auditSelectionSet, &length);
    // The set is measured after the audit, so a reference missing from the selection or dropped by
    // the audit ends the run instead of yielding a figure.
    if (length != REFERENCES) std::exit(1);
    // Selection sets are a limited resource of the host, and the next iteration fills the same
    // global again.
    acedSSFree(g_auditSelectionSet);
  }
  state.SetItemsProcessed(state.iterations() * REFERENCES);
}

}  // namespace

BENCHMARK_MAIN();
