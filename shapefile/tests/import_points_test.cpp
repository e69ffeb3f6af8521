// The point pass of the import: identifiers, elevations, the result list,
// the closing question and the rows keyed by the identifiers used.
#include "import_fixture.h"

namespace {

// Writes small point sets, imports them and checks the identifiers, coordinates, result list and
// database rows that follow. WritePointSet makes the files, ImportShapefile runs on them, and Ids
// and RowIds read back the coordinate file and the output table. The import takes its settings
// from globals and asks a question at its end, so settings and scripted answer must be in place
// before the call.
class ImportPointsTest : public ImportFixture {
 protected:
  // Point i lies at (100 + i, 200 + i) with a shape elevation of 7.5. The elevations list must be
  // empty or at least as long as ids, since it is indexed by the same i.
  void WritePointSet(const std::vector<std::string>& ids, int shapeType = SHPT_POINT,
                     std::vector<std::string> elevations = {}) {
    std::vector<ShapeRecord> records;
    for (size_t i = 0; i < ids.size(); ++i) {
      ShapeRecord record{{{{100.0 + i, 200.0 + i, 7.5}}}, {ids[i], elevations.empty() ? "" : elevations[i]}};
      records.push_back(record);
    }
    WriteSet("pts", shapeType, {{"PT_ID", 0, 12}, {"ELEV", 0, 10}}, records);
  }
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const auto& [id, point] : Points()) ids.push_back(id);
    return ids;
  }
  std::vector<std::string> RowIds() {
    std::vector<std::string> ids;
    for (auto& row : Rows(outputDb_, "ROADS")) ids.push_back(row["PT_ID"]);
    return ids;
  }
};

struct IdCase {
  const char* name;
  int alphanumeric;
  int overwrite;
  std::vector<const char*> existing;
  std::vector<std::string> ids;
  std::vector<std::string> results;  // the result list after the dialog's items
  std::vector<std::string> keys;     // PT_ID of the rows, sorted
};

TEST_F(ImportPointsTest, IdentifiersFollowTheModeAndThePointsInUse) {
  // With 5 in use, the numeric ids 5, blank, 5 become 1, 2, 3 when creating new points. When
  // overwriting they become 5, 1, 5, and the two 5s share one row. In text mode A12 moves past the
  // used A12 and A13 to A14, and a blank after A7 becomes A8. A numeric 007 makes point 7, but its
  // row keeps the key 007.
  const IdCase cases[] = {
      {"numeric create-new", 0, 0, {"5"}, {"5", "", "5"}, {"1", "2", "3"}, {"1", "2", "3"}},
      {"numeric overwrite", 0, 1, {"5"}, {"5", "", "5"}, {"5", "1", "5"}, {"1", "5"}},
      {"leading zeros", 0, 0, {}, {"007"}, {"7"}, {"007"}},
      {"nine characters", 1, 0, {}, {"ABCDEFGHIJKL"}, {"ABCDEFGHI"}, {"ABCDEFGHI"}},
      {"text create-new", 1, 0, {"A12", "A13"}, {"A12"}, {"A14"}, {"A14"}},
      {"text overwrite", 1, 1, {"A12"}, {"A12"}, {"A12"}, {"A12"}},
      {"text without id", 1, 0, {"B1"}, {"A7", ""}, {"A7", "A8"}, {"A7", "A8"}},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts without a coordinate file, with a new output database and an empty result
    // list; otherwise the identifiers of one case would count as in use in the next.
    std::remove(PathOf("pts.crd").c_str());
    std::remove(outputDb_.c_str());
    ASSERT_TRUE(dialog_test::MakeDatabase(outputDb_, false));
    acutRelRb(g_shpImportList);
    // The pointer is cleared after the release so that nothing reads or frees the old chain again.
    g_shpImportList = nullptr;
    g_shpIdsAlphanumeric = c.alphanumeric;
    g_importOverwritePoints = c.overwrite;
    if (!c.existing.empty()) {
      // The form variable is set before AddPoints, so it already matches the case's identifier
      // mode when the points in use are added.
      resbuf* form = acutBuildList(RTSHORT, c.alphanumeric, 0);
      acedPutSym("new_crdform", form);
      acutRelRb(form);
      AddPoints(c.existing);
    }
    WritePointSet(c.ids);
    driver_.AnswerMessageBox(IDYES, ("Draw Points from " + PathOf("pts.crd") + "?").c_str());
    ImportShapefile(-1, 0);
    EXPECT_EQ(ResultTexts(), c.results);
    EXPECT_EQ(g_shpImportReturnList, 1);
    EXPECT_EQ(RowIds(), c.keys);
    // A scripted answer that was not used would still be pending, so zero shows that the question
    // was really asked.
    EXPECT_EQ(driver_.PendingSteps(), 0u);
  }
}

TEST_F(ImportPointsTest, PointsTakeTheirPlaceElevationAndDescription) {
  g_importTable = "A_TABLE_NAME_OF_FORTY_CHARACTERS_XXXXXXX";
  WritePointSet({"1", "2", "3"}, SHPT_POINT, {"12.50", "X1", ""});
  driver_.AnswerMessageBox(IDYES);
  // Field 1 is ELEV, which WritePointSet puts after PT_ID. The text 12.50 gives 12.5; X1 is no
  // number and gives 0, yet its point is still made.
  ImportShapefile(1, 0);
  auto points = Points();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points["1"].x, 100.0);
  EXPECT_DOUBLE_EQ(points["1"].y, 200.0);
  EXPECT_DOUBLE_EQ(points["1"].z, 12.5);
  EXPECT_DOUBLE_EQ(points["2"].z, 0.0);
  EXPECT_EQ(std::string(points["3"].description).substr(0, 20), std::string("A_TABLE_NAME_OF_FORTY").substr(0, 20));
  // The table name has 40 characters, so the description must have been cut to at most 31.
  EXPECT_LE(std::string(points["3"].description).size(), 31u);
}

TEST_F(ImportPointsTest, PointZTakesTheShapesElevationOverTheField) {
  WritePointSet({"1"}, SHPT_POINTZ, {"99"});
  driver_.AnswerMessageBox(IDYES);
  // Field 1 holds 99 and is chosen as the elevation, but the Z shape's own 7.5 wins.
  ImportShapefile(1, 0);
  EXPECT_DOUBLE_EQ(Points()["1"].z, 7.5);
}

TEST_F(ImportPointsTest, NoToTheQuestionReturnsNothingButKeepsThePoints) {
  WritePointSet({"1", "2"});
  driver_.AnswerMessageBox(IDNO);
  ImportShapefile(-1, 0);
  // The answer decides only whether the list is returned; the points are in the coordinate file
  // either way.
  EXPECT_EQ(g_shpImportReturnList, 0);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ImportPointsTest, TheCoordinateFileFormVariableIsPutBack) {
  WritePointSet({"1"});
  driver_.AnswerMessageBox(IDYES);
  ImportShapefile(-1, 0);
  resbuf* value = nullptr;
  EXPECT_NE(acedGetSym("new_crdform", &value), RTNORM) << "an unset variable stays unset";
  acutRelRb(value);

  // 4 differs from the 0 and 1 used for the identifier modes, so a value left behind by the import
  // would be noticed.
  resbuf* four = acutBuildList(RTSHORT, 4, 0);
  acedPutSym("new_crdform", four);
  acutRelRb(four);
  driver_.AnswerMessageBox(IDYES);
  ImportShapefile(-1, 0);
  ASSERT_EQ(acedGetSym("new_crdform", &value), RTNORM);
  EXPECT_EQ(value->resval.rint, 4);
  acutRelRb(value);
}

TEST_F(ImportPointsTest, AReplacedCoordinateFileIsMadeAnewOnlyWhenTheImportRuns) {
  AddPoints({"40", "41"});
  // Replacing starts the file again, so 40 and 41 disappear and the imported 1 is not added to
  // them.
  g_importReplaceCrd = 1;
  WritePointSet({"1"});
  driver_.AnswerMessageBox(IDYES);
  ImportShapefile(-1, 0);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1"}));
}

TEST_F(ImportPointsTest, FilesThatDoNotOpenImportNothingAndAskNothing) {
  g_importShpPath = PathOf("missing.shp").c_str();
  g_importShapeType = "POINT";
  ImportShapefile(-1, 0);
  EXPECT_EQ(g_shpImportReturnList, 0);
  EXPECT_TRUE(driver_.MessageBoxes().empty());
  EXPECT_FALSE(FileExists(PathOf("pts.crd").c_str()));
}

}  // namespace
