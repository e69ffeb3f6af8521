// Loading and saving a drawing of 100 000 entities: point-block inserts with
// two attributes and link data, lightweight polylines with link data, texts.
//
//   arx_dxf_bench                     runs the benchmarks
// Loading and saving a drawing of many block definitions, one insert each.
//
//   arx_dxf_bench --write-sample=F    writes the drawing to F and ends
//   arx_dxf_bench --write-sample=F --scale=10   the same with ten times the entities (1 000 000)
//   arx_dxf_bench --write-blocks=F    writes the drawing of 20 000 blocks to F and ends
//   arx_dxf_bench --load=F            loads F once and prints the seconds it took
//   arx_dxf_bench --memory=F          loads F, then saves it beside itself, and prints the seconds
//                                     and the memory each took (peak resident size above what the
//                                     process held before), as multiples of the file's size
//   arx_dxf_bench --xdata=F           loads F and reads the link data of every entity once, as an
//                                     export does (AcDbObject::xData), and prints how many had it
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "arx/ads.h"
#include "arx/database.h"
#include "arx/dbobjects.h"
#include "arx/host.h"

namespace {

// Builds drawings through acdbEntMake, writes them as DXF, and times reading, writing, walking and
// selecting on them. main either carries out one command-line mode and returns its exit code, or
// runs the registered benchmarks. These share one sample file, which SamplePath generates when
// first asked and main deletes at the end. The ads functions take no database argument, so code
// that uses them first makes its database current and clears that setting before the database goes
// away.
constexpr int INSERTS = 40000, POLYLINES = 30000, TEXTS = 30000;
// main sets this before anything is generated; the entity counts and the link keys both depend on
// it.
int g_scale = 1;  // the sample drawing has g_scale times the entities above

// Takes over the list: it is freed here after use, so callers can pass acutBuildList's result
// straight in.
void MakeOrDie(resbuf* list) {
  if (acdbEntMake(list) != RTNORM) {
    std::fprintf(stderr, "acdbEntMake failed\n");
    std::exit(1);
  }
  acutRelRb(list);
}

// Hangs the extended data (group -3) behind the last node, since it has to follow the entity's own
// groups. The list must have at least one node; the same head is returned, so the call can be
// nested inside MakeOrDie.
resbuf* WithLink(resbuf* list, int key) {
  resbuf* tail = list;
  while (tail->rbnext) tail = tail->rbnext;
  std::string value = std::to_string(key);
  tail->rbnext = acutBuildList(-3, 1001, "KGIS_GIS_2000", 1002, "{", 1000, "/data/template.mdb", 1000,
                               "/data/survey.mdb", 1000, "TREES", 1000, "PT_ID", 1000, value.c_str(), 1002, "}", 0);
  return list;
}

std::unique_ptr<AcDbDatabase> GenerateDrawing() {
  auto db = std::make_unique<AcDbDatabase>(true);
  // acdbEntMake adds to the current database, so this must come before the first entity.
  arx::SetCurrentDatabase(db.get());
  // Extended data is stored under a registered application name, so the name is registered before
  // WithLink's lists are made.
  acdbRegApp("KGIS_GIS_2000");
  ads_point origin{0, 0, 0}, label{0.6, 0.6, 0}, below{0.6, -1.2, 0};
  // Flag 2 in group 70 says that the block has attribute definitions. What is made from here to
  // ENDBLK belongs to the block, not to the drawing's model space.
  MakeOrDie(acutBuildList(RTDXF0, "BLOCK", 2, "TAVPNO1", 10, origin, 70, 2, 0));
  MakeOrDie(acutBuildList(RTDXF0, "CIRCLE", 8, "0", 10, origin, 40, 0.25, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ATTDEF", 8, "0", 10, label, 40, 1.0, 1, "", 3, "Point number", 2, "PT#", 70, 0, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ATTDEF", 8, "0", 10, below, 40, 1.0, 1, "", 3, "Description", 2, "DESC", 70, 0, 0));
  MakeOrDie(acutBuildList(RTDXF0, "ENDBLK", 0));
  for (int i = 0; i < INSERTS * g_scale; ++i) {
    // Lays the inserts out in rows of 200 at a spacing of 5: i = 401 is column 1 of row 2, at
    // 1005, 2010 with elevation 100.401.
    ads_point at{1000.0 + (i % 200) * 5.0, 2000.0 + (i / 200) * 5.0, 100.0 + i * 0.001};
    ads_point tag{at[0] + 0.6, at[1] + 0.6, 0}, description{at[0] + 0.6, at[1] - 1.2, 0};
    std::string number = std::to_string(i + 1);
    // Group 66 announces that attributes follow, so the two ATTRIBs and the SEQEND must come
    // directly after this insert and in this order. SEQEND completes it.
    MakeOrDie(WithLink(acutBuildList(RTDXF0, "INSERT", 8, "POINTS", 2, "TAVPNO1", 10, at, 66, 1, 0), i + 1));
    MakeOrDie(acutBuildList(RTDXF0, "ATTRIB", 8, "POINTS", 10, tag, 40, 1.0, 1, number.c_str(), 2, "PT#", 70, 0, 0));
    MakeOrDie(
        acutBuildList(RTDXF0, "ATTRIB", 8, "POINTS", 10, description, 40, 1.0, 1, "OAK TREE", 2, "DESC", 70, 0, 0));
    MakeOrDie(acutBuildList(RTDXF0, "SEQEND", 8, "POINTS", 0));
  }
  for (int i = 0; i < POLYLINES * g_scale; ++i) {
    double x = (i % 150) * 20.0, y = (i / 150) * 20.0;
    ads_point a{x, y, 0}, b{x + 10, y, 0}, c{x + 12, y + 6, 0}, d{x + 10, y + 12, 0}, e{x, y + 12, 0},
        f{x - 2, y + 6, 0};
    // Group 70 = 1 closes the outline. A bulge (42) belongs to the vertex before it, so the arcs
    // start at b and e. Link keys carry on where the inserts stop: at scale 1 the first polyline
    // has key 40001.
    MakeOrDie(WithLink(acutBuildList(RTDXF0, "LWPOLYLINE", 8, "PARCELS", 70, 1, 10, a, 10, b, 42, 0.25, 10, c, 10, d,
                                     10, e, 42, -0.25, 10, f, 0),
                       INSERTS * g_scale + i + 1));
  }
  for (int i = 0; i < TEXTS * g_scale; ++i) {
    ads_point at{(i % 150) * 20.0 + 2, (i / 150) * 20.0 + 2, 0};
    std::string text = "Parcel " + std::to_string(i + 1);
    MakeOrDie(acutBuildList(RTDXF0, "TEXT", 8, "LABELS", 10, at, 40, 1.8, 1, text.c_str(), 50, 15.0, 0));
  }
  // The caller owns the database and may delete it at any time, so it must not stay current.
  arx::SetCurrentDatabase(nullptr);
  return db;
}

constexpr int kSampleBlocks = 20000;

std::unique_ptr<AcDbDatabase> GenerateBlocks(int blocks) {
  auto db = std::make_unique<AcDbDatabase>(true);
  arx::SetCurrentDatabase(db.get());
  ads_point origin{0, 0, 0};
  for (int i = 0; i < blocks; ++i) {
    std::string name = "BLK" + std::to_string(i);
    // The running number gives each block its own name, so each definition is a separate table
    // entry. Flag 0 means no attributes, which is why the insert below needs neither group 66 nor
    // a SEQEND.
    MakeOrDie(acutBuildList(RTDXF0, "BLOCK", 2, name.c_str(), 10, origin, 70, 0, 0));
    MakeOrDie(acutBuildList(RTDXF0, "CIRCLE", 8, "0", 10, origin, 40, 0.25, 0));
    MakeOrDie(acutBuildList(RTDXF0, "ENDBLK", 0));
    ads_point at{(i % 200) * 5.0, (i / 200) * 5.0, 0};
    MakeOrDie(acutBuildList(RTDXF0, "INSERT", 8, "POINTS", 2, name.c_str(), 10, at, 0));
  }
  arx::SetCurrentDatabase(nullptr);
  return db;
}

// Empty until a drawing has been written in full; main also reads it to tell whether there is a
// file to delete.
std::string g_sample;  // the generated drawing, made on first use

const std::string& SamplePath() {
  if (!g_sample.empty()) return g_sample;
  // The process id keeps two runs at the same time from overwriting each other's sample.
  std::string path =
      (std::filesystem::temp_directory_path() / ("arx_dxf_bench_" + std::to_string(getpid()) + ".dxf")).string();
  std::string error;
  if (!GenerateDrawing()->writeDxf(path, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return g_sample = path;
}

void BM_LoadDxf(benchmark::State& state) {
  std::string path = SamplePath();
  for (auto _ : state) {
    // Created inside the loop, so each round loads into an empty database, and its construction
    // and destruction are part of the time. Passing false leaves out the default drawing contents.
    AcDbDatabase db(false);
    std::string error;
    if (!db.readDxf(path, &error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  // Counts top-level entities, 100,000 at scale 1; the two attributes and the SEQEND of each
  // insert are not included.
  state.counters["entities"] = (INSERTS + POLYLINES + TEXTS) * g_scale;
}
BENCHMARK(BM_LoadDxf)->Unit(benchmark::kMillisecond);

void BM_SaveDxf(benchmark::State& state) {
  AcDbDatabase db(false);
  std::string error;
  db.readDxf(SamplePath(), &error);
  // Saves beside the sample and not over it, because other benchmarks read the same file.
  std::string out = SamplePath() + ".out";
  for (auto _ : state) {
    if (!db.writeDxf(out, &error)) state.SkipWithError(error.c_str());
  }
  // The rate is based on the file just written, so its size has to be taken before the file is
  // removed.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(out)));
  std::filesystem::remove(out);
}
BENCHMARK(BM_SaveDxf)->Unit(benchmark::kMillisecond);

// Every entity and sub-entity through acdbEntNext and acdbEntGet.
void BM_WalkWithEntGet(benchmark::State& state) {
  AcDbDatabase db(false);
  std::string error;
  db.readDxf(SamplePath(), &error);
  arx::SetCurrentDatabase(&db);
  for (auto _ : state) {
    long count = 0;
    ads_name e;
    // A null name starts at the first entity; after that e is both the position and the result.
    // The list from acdbEntGet belongs to the caller and is freed at once, so the time covers
    // building and freeing it.
    for (int rc = acdbEntNext(nullptr, e); rc == RTNORM; rc = acdbEntNext(e, e), ++count) acutRelRb(acdbEntGet(e));
    benchmark::DoNotOptimize(count);
  }
  arx::SetCurrentDatabase(nullptr);
}
BENCHMARK(BM_WalkWithEntGet)->Unit(benchmark::kMillisecond);

// The point-number search: "X" with a filter over the whole drawing.
void BM_SelectInsertsOfABlock(benchmark::State& state) {
  AcDbDatabase db(false);
  std::string error;
  db.readDxf(SamplePath(), &error);
  arx::SetCurrentDatabase(&db);
  // The -4 groups bracket the conditions: an entity must be an INSERT and also name this block. At
  // scale 1 that matches 40,000 of the entities.
  resbuf* filter = acutBuildList(-4, "<and", RTDXF0, "INSERT", 2, "TAVPNO1", -4, "and>", 0);
  for (auto _ : state) {
    ads_name ss;
    acedSSGet("X", nullptr, nullptr, filter, ss);
    // Freed in each round so that selection sets don't pile up over the iterations; the time
    // therefore includes the release.
    acedSSFree(ss);
  }
  acutRelRb(filter);
  arx::SetCurrentDatabase(nullptr);
}
BENCHMARK(BM_SelectInsertsOfABlock)->Unit(benchmark::kMillisecond);

// Load and save of a drawing of state.range(0) blocks.
void BM_LoadSaveBlocks(benchmark::State& state) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("arx_blocks_bench_" + std::to_string(getpid()) + ".dxf")).string();
  std::string error;
  // Generating and writing the input happens before the loop and is not timed.
  if (!GenerateBlocks(static_cast<int>(state.range(0)))->writeDxf(path, &error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    AcDbDatabase db(false);
    // One iteration is a load followed by a save of the same database; if the load fails, the save
    // is not tried.
    if (!db.readDxf(path, &error) || !db.writeDxf(path + ".out", &error)) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".out");
}
BENCHMARK(BM_LoadSaveBlocks)->Arg(2500)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

int WriteSample(std::unique_ptr<AcDbDatabase> drawing, const char* path) {
  std::string error;
  if (!drawing->writeDxf(path, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Prints only the seconds, so that a script can read the output directly. The clock covers
// creating the database but stops before it is destroyed.
int LoadOnce(const char* path) {
  auto start = std::chrono::steady_clock::now();
  AcDbDatabase db(false);
  std::string error;
  if (!db.readDxf(path, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", elapsed.count());
  return 0;
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
long StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  long kilobytes = 0;
  while (status >> name) {
    // The names in the file end in a colon, and the values are in kB: "VmRSS: 2048 kB" gives
    // 2,097,152.
    if (name == std::string(field) + ":") {
      status >> kilobytes;
      return kilobytes * 1024;
    }
    // Drops the rest of a line that doesn't match, so that the next word read is a field name
    // again.
    status.ignore(1 << 12, '\n');
  }
  // Reached when the file can't be read or has no such field.
  return 0;
}

// Makes the peak resident size start again from the present size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

int MeasureMemory(const char* path) {
  double size = static_cast<double>(std::filesystem::file_size(path));
  std::string error;
  auto db = std::make_unique<AcDbDatabase>(false);
  // The peak is reset before the base value is read; otherwise memory used earlier in the process
  // could hide the peak of the load.
  ResetPeak();
  long before = StatusBytes("VmRSS");
  auto start = std::chrono::steady_clock::now();
  if (!db->readDxf(path, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::chrono::duration<double> loaded = std::chrono::steady_clock::now() - start;
  // Both are growth over the base value. With a base of 20 MB, a peak of 220 MB and a file of 50
  // MB, the load peak prints as 200 MB, 4.00x.
  long loadPeak = StatusBytes("VmHWM") - before, held = StatusBytes("VmRSS") - before;
  // Without a second reset the peak of the load would still stand and be reported as that of the
  // save. The new base value includes the loaded drawing, so only the extra memory counts.
  ResetPeak();
  long beforeSave = StatusBytes("VmRSS");
  start = std::chrono::steady_clock::now();
  std::string out = std::string(path) + ".out";
  if (!db->writeDxf(out, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::chrono::duration<double> saved = std::chrono::steady_clock::now() - start;
  long savePeak = StatusBytes("VmHWM") - beforeSave;
  std::filesystem::remove(out);
  std::printf("file %.1f MB\n", size / 1e6);
  std::printf("load %.3f s, peak %.1f MB (%.2fx the file), held after it %.1f MB (%.2fx)\n", loaded.count(),
              loadPeak / 1e6, loadPeak / size, held / 1e6, held / size);
  std::printf("save %.3f s, peak above the loaded drawing %.1f MB (%.2fx the file)\n", saved.count(), savePeak / 1e6,
              savePeak / size);
  return 0;
}

// Kept out of line, so that a profiler can count this part alone
// (valgrind --tool=callgrind --toggle-collect='*ReadLinkDataOfEveryEntity*').
[[gnu::noinline]] long ReadLinkDataOfEveryEntity(AcDbDatabase& db) {
  long linked = 0;
  ads_name e;
  // The walk covers the current database, which ReadLinkData sets before the call.
  for (int rc = acdbEntNext(nullptr, e); rc == RTNORM; rc = acdbEntNext(e, e)) {
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    // Entities that can't be resolved or opened are passed over and not counted; only an object
    // that was opened reaches close below.
    if (acdbGetObjectId(id, e) != Acad::eOk || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) continue;
    // A null result means that the entity has no data under this application name; otherwise the
    // list is the caller's to free.
    if (resbuf* data = object->xData("KGIS_GIS_2000")) {
      ++linked;
      acutRelRb(data);
    }
    object->close();
  }
  return linked;
}

int ReadLinkData(const char* path) {
  AcDbDatabase db(false);
  std::string error;
  if (!db.readDxf(path, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  arx::SetCurrentDatabase(&db);
  std::printf("%ld entities with link data\n", ReadLinkDataOfEveryEntity(db));
  arx::SetCurrentDatabase(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A pass of its own, so that --scale works on either side of --write-sample. Text that is no
  // number reads as 0 and is raised to 1.
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--scale=", 8) == 0) g_scale = std::max(1, std::atoi(argv[i] + 8));
  // The first mode found decides and ends the program; later ones are ignored. The added number is
  // the length of the option's text, which leaves a pointer to the file name.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--memory=", 9) == 0) return MeasureMemory(argv[i] + 9);
    if (std::strncmp(argv[i], "--xdata=", 8) == 0) return ReadLinkData(argv[i] + 8);
    if (std::strncmp(argv[i], "--write-sample=", 15) == 0) return WriteSample(GenerateDrawing(), argv[i] + 15);
    if (std::strncmp(argv[i], "--write-blocks=", 15) == 0)
      return WriteSample(GenerateBlocks(kSampleBlocks), argv[i] + 15);
    if (std::strncmp(argv[i], "--load=", 7) == 0) return LoadOnce(argv[i] + 7);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Empty when a filter ran no benchmark that needs the sample.
  if (!g_sample.empty()) std::filesystem::remove(g_sample);
  return 0;
}
