// Drawings that another DXF program wrote or reads: a data-collector link on
// a point that ezdxf made, and links the module wrote, saved by the host and
// read back by ezdxf.
#include <gtest/gtest.h>

#include <cstdlib>

#include "links_fixture.h"

namespace {

constexpr const char* PYTHON = "/usr/bin/python3";

bool HasEzdxf() {
  return std::filesystem::exists(PYTHON) &&
         std::system((std::string(PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) == 0;
}

class DxfExchangeTest : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    if (!HasEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
  }

  // Runs a Python script with the test folder as its working folder; its output.
  std::string RunPython(const std::string& script) {
    const std::string scriptPath = PathOf("script.py"), outputPath = PathOf("script.out");
    WriteFile(scriptPath, script);
    const std::string command =
        "cd '" + folder_ + "' && " + PYTHON + " '" + scriptPath + "' > '" + outputPath + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(outputPath);
    return ReadFile(outputPath);
  }

  // The drawing at `path` made current; the first entity of its model space.
  void OpenDrawing(const std::string& path, ads_name first) {
    std::string error;
    arx::Document* document = arx::OpenDocument(path, &error);
    ASSERT_NE(document, nullptr) << error;
    SetUserFolder(folder_ + "/");  // each document has its own LISP variables
    ASSERT_EQ(acdbEntNext(nullptr, first), RTNORM);
  }
};

// A collector point whose module link another program wrote without its
// closing brace: the host refuses the rewritten link, and the point keeps
// the collector's link instead of losing both.
TEST_F(DxfExchangeTest, AFailedWriteKeepsTheCollectorLink) {
  AddLinkTable("TREE", {"12"});
  WriteFile(PathOf("field.vtt"), "PT_ID: 12 GIS_FILE: tree.gis\n");
  RunPython(R"(import ezdxf
doc = ezdxf.new()
for app in ("KGIS_GIS_2000", "KGISVX_GIS_2000"):
    doc.appids.new(app)
point = doc.modelspace().add_point((1, 1))
point.set_xdata("KGISVX_GIS_2000", [(1000, "12")])
point.set_xdata("KGIS_GIS_2000", [(1002, "{"), (1000, "a"), (1000, "b"), (1000, "OLD"), (1000, "PT_ID"), (1000, "12")])
doc.saveas("collector.dxf")
)");
  ads_name point;
  OpenDrawing(PathOf("collector.dxf"), point);
  AddToSet(point, g_auditSelectionSet);
  input_.Push("Yes");
  driver_.AnswerFile(PathOf("field.vtt").c_str()).In(IDD_AUDIT_LINKS).Click(CAuditLinksDlg::IDC_OTHER_TABLE);
  RunAudit();
  EXPECT_NE(arx::Transcript().find("Converting"), std::string::npos);
  EXPECT_EQ(DataOf(point, COLLECTOR_LINK_APPLICATION), std::vector<std::string>{"12"});
  EXPECT_EQ(DataOf(point), (std::vector<std::string>{"{", "a", "b", "OLD", "PT_ID", "12"}));
  EXPECT_EQ(SetLength(g_auditSelectionSet), 1) << "it is not added a second time";
}

TEST_F(DxfExchangeTest, AnotherReaderSeesTheLinksOfTheSavedDrawing) {
  ads_name& entity = MakePoint();
  ASSERT_EQ(WriteGisXData(entity, templatePath_.c_str(), outputPath_.c_str(), "MANHOLES", "PT_ID", "M1"), RTNORM);
  std::string error;
  ASSERT_TRUE(arx::SaveDocument(document_, PathOf("linked.dxf"), &error)) << error;
  const std::string seen = RunPython(R"(import ezdxf
doc = ezdxf.readfile("linked.dxf")
print("appid" if "KGIS_GIS_2000" in doc.appids else "no appid")
for entity in doc.modelspace():
    if entity.has_xdata("KGIS_GIS_2000"):
        print(entity.dxftype(), "|".join(str(value) for code, value in entity.get_xdata("KGIS_GIS_2000")))
)");
  EXPECT_EQ(seen, "appid\nPOINT {|" + templatePath_ + "|" + outputPath_ + "|MANHOLES|PT_ID|M1|}\n");
}

}  // namespace
