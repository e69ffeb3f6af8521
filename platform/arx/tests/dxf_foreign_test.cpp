// Drawings that other programs wrote: ezdxf at each DXF version it writes and
// GDAL's DXF writer. Load + save keeps every entity, block, table entry and
// object, counted per kind by ezdxf before and after.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "arx/database.h"
#include "run_program.h"

namespace {

// The path comes from __FILE__, so a source at /src/tests/a.cpp finds
// /src/tests/data/foreign_dxf.py.
const std::string SCRIPT = [] {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/data/foreign_dxf.py";
}();

class ForeignDxf : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!HaveEzdxf()) GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
    // Process id and counter keep the folders of parallel processes and of successive tests in one
    // process apart.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("foreign_dxf_" + std::to_string(::getpid()) + "_" + std::to_string(++serial_));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Python(std::vector<std::string> arguments) {
    // The interpreter and the script go in front, which makes arguments[2] the script's subcommand
    // in the failure message.
    arguments.insert(arguments.begin(), {"/usr/bin/python3", SCRIPT});
    int status = 0;
    std::string out = RunProgram(arguments, &status);
    EXPECT_TRUE(Succeeded(status)) << arguments[2] << " failed";
    return out;
  }

  std::filesystem::path folder_;
  static inline int serial_ = 0;
};

TEST_P(ForeignDxf, LoadAndSaveKeepEveryEntityBlockAndTableEntry) {
  const std::string writer = GetParam();
  const std::string original = (folder_ / (writer + ".dxf")).string();
  if (writer == "gdal") {
    // Only the gdal case needs ogr2ogr, so the ezdxf versions still run without it.
    if (access("/usr/bin/ogr2ogr", X_OK) != 0) GTEST_SKIP() << "no ogr2ogr";
    Python({"make-gdal", folder_.string(), original});
  } else {
    Python({"make-ezdxf", writer, original});
  }
  const std::string before = Python({"count", original});
  // Two outputs without entities would compare equal below, so the original must list at least
  // one.
  ASSERT_NE(before.find("entity "), std::string::npos) << before;

  AcDbDatabase db(false);
  std::string error;
  ASSERT_TRUE(db.readDxf(original, &error)) << error;
  const std::string saved = (folder_ / "saved.dxf").string();
  ASSERT_TRUE(db.writeDxf(saved, &error)) << error;
  EXPECT_EQ(Python({"count", saved}), before);

  // Reading the saved file again shows that the reader accepts the writer's own output, apart from
  // what the script counts.
  AcDbDatabase again(false);
  ASSERT_TRUE(again.readDxf(saved, &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Writers, ForeignDxf,
                         ::testing::Values("R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018", "gdal"));

}  // namespace
