// Ten thousand references inserted from a coordinate file and a table, saved
// as DXF and read back by another DXF reader with every INSERT and ATTRIB.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "insert_blocks_fixture.h"

namespace {

constexpr int POINTS = 10000;

class InsertBlocksDxfTest : public InsertBlocksFixture {
 protected:
  void FillPointsAndRecords() {
    std::vector<CrdPoint> points;
    std::vector<std::string> ids;
    // CrdPoint keeps a bare pointer to the text, so the ids live in their own vector, complete
    // before the first c_str() is taken; growing it later could move the short strings.
    for (int i = 1; i <= POINTS; ++i) ids.push_back(std::to_string(i));
    for (int i = 1; i <= POINTS; ++i) points.push_back({ids[i - 1].c_str(), 1000.0 + i, 5000.0 + 2 * i});
    WriteCrd(crdPath_, points);
    CDaoDatabase db;
    db.Open(outputPath_.c_str());
    // One transaction for all rows spares a commit for each insert.
    db.BeginTrans();
    for (int i = 1; i <= POINTS; ++i) {
      // Both values follow from i, so the other reader can work them out again: point 51 has
      // species S51 and height 1.
      const std::string species = "S" + std::to_string(i), height = std::to_string(i % 50);
      db.Execute("INSERT INTO [TREES] ([PT_ID], [SPECIES], [HGT]) VALUES (?, ?, ?)",
                 {COleVariant(ids[i - 1].c_str()), COleVariant(species.c_str()), COleVariant(height.c_str())});
    }
    db.CommitTrans();
    db.Close();
  }

  // What the other reader saw: "inserts attributes matching".
  std::string ReadBack(const std::string& path) const {
    // The script recovers i from the x coordinate: an insert at x = 1003 is i = 3 and must lie at
    // y = 5006 with species S3 and height 3.
    const std::string script = PathOf("read.py");
    WriteFile(script,
              "import sys, ezdxf\n"
              "doc = ezdxf.readfile(sys.argv[1])\n"
              "inserts = attribs = matching = 0\n"
              "for ref in doc.modelspace().query('INSERT[name==\"TREE\"]'):\n"
              "    inserts += 1\n"
              "    values = {a.dxf.tag: a.dxf.text for a in ref.attribs}\n"
              "    attribs += len(ref.attribs)\n"
              "    i = round(ref.dxf.insert.x - 1000)\n"
              "    if (abs(ref.dxf.insert.y - 5000 - 2 * i) < 1e-9 and values.get('SPECIES') == 'S%d' % i\n"
              "            and values.get('HEIGHT') == str(i % 50)):\n"
              "        matching += 1\n"
              "print(inserts, attribs, matching)\n");
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // A pipe that failed to open leaves the output empty, which fails the caller's comparison.
    if (pipe) pclose(pipe);
    return output;
  }
};

TEST_F(InsertBlocksDxfTest, TenThousandReferencesReadBackByAnotherReader) {
  FillPointsAndRecords();
  ChooseTrees().Click(Dlg::IDC_DRAW);
  AnswerLinkOffer(IDCANCEL);
  Run();
  EXPECT_EQ(SetLength(g_selectionSet), POINTS);
  const std::string path = PathOf("trees.dxf");
  std::string error;
  ASSERT_TRUE(arx::SaveDocument(arx::CurrentDocument(), path, &error)) << error;
  // Two attributes for each reference, as the constant OWNER gets none: 10000 20000 10000.
  EXPECT_EQ(ReadBack(path),
            std::to_string(POINTS) + " " + std::to_string(2 * POINTS) + " " + std::to_string(POINTS) + "\n");
}

}  // namespace
