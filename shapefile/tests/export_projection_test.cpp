// The .prj beside an exported set: from the coordinate-system setting, or none.
#include <gtest/gtest.h>

#include "core/module_settings.h"
#include "export_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Checks which .prj an export leaves beside its set when the coordinate-system setting holds WKT
// text, the path of a .prj file, something else, or was never written. SetUp draws one point so
// that there is something to export. Tests change the setting between exports, so each export has
// to read it anew.
constexpr const char* WGS84 =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],"
    "UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"EPSG\",\"4326\"]]";

class ExportProjectionTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Point(174.5, -41.25, 0, "1");
  }
};

TEST_F(ExportProjectionTest, WithoutTheSettingNoPrjIsWrittenAndAnOldOneGoes) {
  // A .prj left from an earlier set would describe the new coordinates wrongly, so it has to go
  // with the rest of the old set.
  WriteFile(PathOf("site.prj"), WGS84);
  ASSERT_EQ(Export(1, "site"), 1);
  EXPECT_FALSE(FileExists(PathOf("site.prj").c_str()));
  EXPECT_EQ(GdalLines(PathOf("site.shp"), "srs "), Lines{"none"});
}

TEST_F(ExportProjectionTest, TheSettingAsWktTextOrAsAPrjFileGivesThePrj) {
  WriteFile(ModuleSettingsPath(), std::string("@2") + WGS84 + "\n");  // as the README tells users to write it
  ASSERT_EQ(Export(1, "text"), 1);
  EXPECT_EQ(ReadFile(PathOf("text.prj")), WGS84);
  EXPECT_EQ(GdalLines(PathOf("text.shp"), "srs "), Lines{"4326"});

  // The file ends in a newline that the written .prj must not carry: the result is compared with
  // the bare text.
  WriteFile(PathOf("nzgd.prj"), std::string(WGS84) + "\n");
  ASSERT_TRUE(WriteModuleSetting(PathOf("nzgd.prj").c_str(), SETTING_SHP_COORDINATE_SYSTEM));
  ASSERT_EQ(Export(1, "file"), 1);
  EXPECT_EQ(ReadFile(PathOf("file.prj")), WGS84);
}

TEST_F(ExportProjectionTest, ASettingThatIsNoCoordinateSystemIsReportedAndWritesNoPrj) {
  // A plain name, WKT with an unclosed bracket and a path to no file. In all three cases the
  // export itself still succeeds with 1, and only the .prj is left out.
  for (const char* setting : {"NZTM", "GEOGCS[\"broken\"", "/no/such/file.prj"}) {
    SCOPED_TRACE(setting);
    // The transcript is compared whole below, so the message of the previous round has to be
    // cleared first.
    arx::ClearTranscript();
    ASSERT_TRUE(WriteModuleSetting(setting, SETTING_SHP_COORDINATE_SYSTEM));
    ASSERT_EQ(Export(1, "bad"), 1);
    EXPECT_FALSE(FileExists(PathOf("bad.prj").c_str()));
    EXPECT_EQ(arx::Transcript(), std::string("\nThe coordinate system setting is neither WKT text nor a .prj file: ") +
                                     setting + "; no .prj written.");
  }
}

}  // namespace
