// The export of linked entities against the shapefile library writing the
// same sets by itself: 100,000 linked point blocks and 10,000 linked
// polylines (with arcs), each linked to a record of an output database. The
// export reads the drawing and the records, works out the columns and writes
// the set; the library alone writes the same shapes and cells from memory.
// The aim: the export costs at most twice the library's own writing. Beside
// the writing, which costs the export what it costs the library, the export
// reads every entity from the drawing and every record through the database
// layer, and turns each arc into up to 290 chords before thinning them; those
// readings, not the writing, are what the two figures differ by.
//
// Run: build/bin/shapefile_export_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/host.h"
#include "core/dispatch.h"
#include "core/link_data.h"
#include "dao/dao.h"
#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "shapefile/shp_export.h"

namespace {

namespace fs = std::filesystem;

constexpr int POINTS = 100000;
constexpr int POLYLINES = 10000;
constexpr int POLYLINE_VERTICES = 12;

void Make(resbuf* list) {
  acdbEntMake(list);
  acutRelRb(list);
}

// One drawing and one output database for the whole run.
class BenchDrawing {
 public:
  BenchDrawing() {
    arx::SetOutputSink([](const std::string&) {});
    arx::SetAlertHandler([](const std::string&) {});
    std::string pattern = (fs::temp_directory_path() / "shpbench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    ::setenv("GEOATT_REGISTRY_FILE", File("registry.reg").c_str(), 1);
    resbuf* user = acutNewString((folder_.string() + "/").c_str());
    acedPutSym("usrdir$", user);
    acutRelRb(user);
    arx::ActivateDocument(arx::NewDocument());
    MakeDatabase();
    MakePoints();
    MakePolylines();
  }
  ~BenchDrawing() {
    acedSSFree(points);
    acedSSFree(polylines);
    arx::CloseAllDocuments();
    fs::remove_all(folder_);
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  ads_name points = {0, 0};
  ads_name polylines = {0, 0};

 private:
  void MakeDatabase() {
    AfxDaoInit();
    {
      CDaoDatabase database;
      database.Create(File("out.mdb").c_str());
      database.Execute(
          "CREATE TABLE [TREE] ([PT_ID] TEXT(32), [GIS_KEY] TEXT(50), [SPECIES] TEXT(50), [HEIGHT] DOUBLE)");
      database.Execute("CREATE TABLE [PIPE] ([PT_ID] TEXT(32), [GIS_KEY] TEXT(50), [DIAMETER] LONG)");
      database.BeginTrans();
      for (int i = 0; i < POINTS; ++i)
        database.Execute("INSERT INTO [TREE] VALUES (?, ?, ?, ?)",
                         {COleVariant(std::to_string(i)), COleVariant("TREE"), COleVariant(i % 2 ? "OAK" : "ELM"),
                          COleVariant(3.0 + i % 50 * 0.25)});
      for (int i = 0; i < POLYLINES; ++i)
        database.Execute("INSERT INTO [PIPE] VALUES (?, ?, ?)",
                         {COleVariant(std::to_string(i)), COleVariant("PIPE"), COleVariant(150L + i % 4 * 50)});
      database.CommitTrans();
    }
    AfxDaoTerm();
  }
  void Link(ads_name entity, const char* feature, int key) {
    WriteGisXData(entity, "template.mdb", File("out.mdb").c_str(), feature, "PT_ID", std::to_string(key).c_str());
  }
  void MakePoints() {
    ads_point origin = {0, 0, 0};
    Make(acutBuildList(RTDXF0, "BLOCK", 2, "TAVPNO1", 70, 2, 10, origin, 0));
    Make(acutBuildList(RTDXF0, "ENDBLK", 0));
    acedSSAdd(nullptr, nullptr, points);
    for (int i = 0; i < POINTS; ++i) {
      ads_point at = {500000.0 + i % 1000, 4100000.0 + i / 1000, 10.0 + i % 7};
      std::string number = std::to_string(i);
      Make(acutBuildList(RTDXF0, "INSERT", 2, "TAVPNO1", 10, at, 66, 1, 0));
      Make(acutBuildList(RTDXF0, "ATTRIB", 10, at, 40, 1.0, 1, number.c_str(), 2, "PT#", 70, 0, 0));
      Make(acutBuildList(RTDXF0, "SEQEND", 0));
      ads_name insert;
      acdbEntLast(insert);
      Link(insert, "TREE", i);
      acedSSAdd(insert, points, points);
    }
  }
  void MakePolylines() {
    acedSSAdd(nullptr, nullptr, polylines);
    for (int i = 0; i < POLYLINES; ++i) {
      resbuf* list = acutBuildList(RTDXF0, "LWPOLYLINE", 90, POLYLINE_VERTICES, 70, 0, 0);
      resbuf* tail = list;
      for (int v = 0; v < POLYLINE_VERTICES; ++v) {
        while (tail->rbnext) tail = tail->rbnext;
        ads_point at = {1000.0 * (i % 100) + 10.0 * v, 1000.0 * (i / 100) + (v % 2) * 5.0, 0};
        tail->rbnext = acutBuildList(10, at, 42, v == 5 ? 0.5 : 0.0, 0);  // one arc per polyline
      }
      Make(list);
      ads_name polyline;
      acdbEntLast(polyline);
      Link(polyline, "PIPE", i);
      acedSSAdd(polyline, polylines, polylines);
    }
  }

  fs::path folder_;
};

BenchDrawing& Drawing() {
  static BenchDrawing drawing;
  return drawing;
}

void BM_ExportLinkedPoints(benchmark::State& state) {
  BenchDrawing& drawing = Drawing();
  for (auto _ : state) benchmark::DoNotOptimize(ExportShapefile(1, drawing.File("points.shp").c_str(), drawing.points));
  state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_ExportLinkedPolylines(benchmark::State& state) {
  BenchDrawing& drawing = Drawing();
  for (auto _ : state)
    benchmark::DoNotOptimize(ExportShapefile(3, drawing.File("pipes.shp").c_str(), drawing.polylines));
  state.SetItemsProcessed(state.iterations() * POLYLINES);
}

// A set as the library writes it from shapes and cells already in memory.
struct MemorySet {
  std::vector<std::vector<double>> x, y;
  std::vector<std::vector<std::string>> cells;
  std::vector<std::pair<int, int>> widths;  // width and decimals; decimals > 0 is a real
};

// The shapes and cells of the export's own set, as GDAL would read them back.
MemorySet ReadBack(const std::string& base) {
  MemorySet set;
  ShpHandle* shp = ShpOpen((base + ".shp").c_str(), "rb");
  DbfHandle* dbf = DbfOpen((base + ".dbf").c_str(), "rb");
  int32_t count = 0;
  ShpGetInfo(shp, &count, nullptr, nullptr, nullptr);
  for (int f = 0; f < DbfGetFieldCount(dbf); ++f) {
    int width = 0, decimals = 0;
    DbfGetFieldInfo(dbf, f, nullptr, &width, &decimals);
    set.widths.emplace_back(width, decimals);
  }
  for (int32_t i = 0; i < count; ++i) {
    ShpObject* object = ShpReadObject(shp, i);
    set.x.emplace_back(object->x, object->x + object->vertexCount);
    set.y.emplace_back(object->y, object->y + object->vertexCount);
    ShpDestroyObject(object);
    std::vector<std::string> row;
    for (int f = 0; f < DbfGetFieldCount(dbf); ++f) row.emplace_back(DbfReadStringAttribute(dbf, i, f));
    set.cells.push_back(std::move(row));
  }
  ShpClose(shp);
  DbfClose(dbf);
  return set;
}

void WriteWithLibrary(const std::string& base, int shapeType, const MemorySet& set) {
  ShpHandle* shp = ShpCreate((base + ".shp").c_str(), shapeType);
  DbfHandle* dbf = DbfCreate((base + ".dbf").c_str());
  for (size_t f = 0; f < set.widths.size(); ++f)
    DbfAddField(dbf, ("F" + std::to_string(f)).c_str(),
                f < 2                      ? 0
                : set.widths[f].second > 0 ? 2
                                           : 0,
                set.widths[f].first, f < 2 ? 0 : set.widths[f].second);
  for (size_t i = 0; i < set.x.size(); ++i) {
    ShpObject* object = ShpCreateObject(shapeType, -1, 0, nullptr, nullptr, static_cast<int>(set.x[i].size()),
                                        set.x[i].data(), set.y[i].data(), nullptr, nullptr);
    int record = ShpWriteObject(shp, -1, object);
    ShpDestroyObject(object);
    for (size_t f = 0; f < set.cells[i].size(); ++f)
      DbfWriteStringAttribute(dbf, record, static_cast<int>(f), set.cells[i][f].c_str());
  }
  ShpClose(shp);
  DbfClose(dbf);
}

// The library writing what the export wrote for `shapeType` from `selection`.
void LibraryWriting(benchmark::State& state, int shapeType, const ads_name selection, const char* name, int count) {
  BenchDrawing& drawing = Drawing();
  ExportShapefile(shapeType, drawing.File(std::string(name) + ".shp").c_str(), selection);
  const MemorySet set = ReadBack(drawing.File(name));
  for (auto _ : state) WriteWithLibrary(drawing.File(std::string("library_") + name), shapeType, set);
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_LibraryPoints(benchmark::State& state) { LibraryWriting(state, 1, Drawing().points, "points", POINTS); }
void BM_LibraryPolylines(benchmark::State& state) { LibraryWriting(state, 3, Drawing().polylines, "pipes", POLYLINES); }

}  // namespace

BENCHMARK(BM_ExportLinkedPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLinkedPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
