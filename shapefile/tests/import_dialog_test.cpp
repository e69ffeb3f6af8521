// The import dialog and operation 11 in the scripted driver: the proposals
// made from the chosen set, OK's enabling, and what the command returns.
#include "core/drawing_names.h"
#include "core/gis_settings.h"
#include "core/module_settings.h"
#include "import_fixture.h"
#include "shapefile/import_dialog.h"

namespace {

using Dlg = CImportShpDlg;

// Scripts the import dialog: a test queues a user's steps on driver_, then Run starts the command,
// which plays them in order. SetUp stores the template and output databases in the GIS settings
// file, where the dialog looks for them. Message boxes belong to the same script, so an
// AnswerMessageBox has to stand at the very point where the box appears. What an import did is
// read from the engine's globals, the coordinate file and the output database.
class ImportDialogTest : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    CreateGisSettingsFileIfMissing(GpsIni());
    SetGisSettingLine(GpsIni(), SETTING_TEMPLATE_MDB, templateDb_.c_str());
    SetGisSettingLine(GpsIni(), SETTING_OUTPUT_DB, outputDb_.c_str());
  }
  void WritePoints(const std::string& name, const std::vector<std::string>& ids) {
    std::vector<ShapeRecord> records;
    // The geometry has Z 0 while ELEV holds 3.5, so an imported elevation of 3.5 can only have
    // come from the field.
    for (const std::string& id : ids) records.push_back({{{{1.0, 2.0, 0.0}}}, {id, "3.5"}});
    WriteSet(name, SHPT_POINT, {{"PT_ID", 0, 10}, {"ELEV", 0, 10}}, records);
  }
  void Run() {
    ImportShpCommand();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    // A step left over means that the dialog closed early or an expected box never appeared, which
    // the results alone might not show.
    EXPECT_EQ(driver_.PendingSteps(), 0u);
  }
};

TEST_F(ImportDialogTest, ExitRightAwayImportsNothing) {
  driver_.In(IDD_IMPORT_SHP).Click(IDCANCEL);
  Run();
  EXPECT_EQ(g_shpImportList, nullptr);
  EXPECT_TRUE(g_importShpPath.IsEmpty());
}

TEST_F(ImportDialogTest, APointSetIsImportedIntoTheProposedCoordinateFile) {
  WritePoints("survey", {"1", "2"});
  // The proposal is the set's name in capitals beside the set: survey.shp gives SURVEY.CRD, and
  // the table is called SURVEY too.
  const std::string crd = PathOf("SURVEY.CRD");
  driver_.In(IDD_IMPORT_SHP)
      .Click(Dlg::IDC_SELECT_SHP)
      .AnswerFile(PathOf("survey.shp").c_str())
      .Click(Dlg::IDC_USE_ELEVATION)
      .Select(Dlg::IDC_ELEVATION_FIELD, "ELEV")
      .Click(IDOK)
      .AnswerMessageBox(IDYES, ("Draw Points from " + crd + "?").c_str());
  Run();
  // The result list starts with the coordinate file, two empty texts and the table, followed by
  // the identifiers of the imported points.
  EXPECT_EQ(ResultTexts(), (std::vector<std::string>{crd, "", "", "SURVEY", "1", "2"}));
  EXPECT_EQ(g_shpImportReturnList, 1);
  // Points() opens whatever file g_importCrdPath names, so it is set to the file that was just
  // imported into.
  g_importCrdPath = crd.c_str();
  EXPECT_DOUBLE_EQ(Points()["2"].z, 3.5);
  EXPECT_EQ(Rows(outputDb_, "SURVEY").size(), 2u);
}

TEST_F(ImportDialogTest, AlphanumericIdsAndAnExistingFileAreAskedAbout) {
  WritePoints("roads", {"12A"});
  g_importCrdPath = PathOf("ROADS.CRD").c_str();
  // With new_crdform at 0, the file that AddPoints creates is numeric. The identifier 12A does not
  // fit such a file, and that conflict brings up the question.
  resbuf* numeric = acutBuildList(RTSHORT, 0, 0);
  acedPutSym("new_crdform", numeric);
  acutRelRb(numeric);
  AddPoints({"7"});
  ASSERT_TRUE(FileExists(PathOf("ROADS.CRD").c_str()));
  // No keeps the numeric file, with a warning; Exit then leaves it whole.
  driver_.In(IDD_IMPORT_SHP)
      .Click(Dlg::IDC_SELECT_SHP)
      .AnswerFile(PathOf("roads.shp").c_str())
      .AnswerMessageBox(IDNO)
      .AnswerMessageBox(IDOK, "Type of CRD file is not properly for process! Using this CRD some points could be lost!")
      .Click(IDCANCEL);
  Run();
  EXPECT_EQ(g_crdFileTypeText, "File type> Alphanumerical .CRD");
  // Yes replaces it, but only once an import runs: Exit leaves it.
  driver_.In(IDD_IMPORT_SHP)
      .Click(Dlg::IDC_SELECT_SHP)
      .AnswerFile(PathOf("roads.shp").c_str())
      .AnswerMessageBox(IDYES)
      .Click(IDCANCEL);
  Run();
  g_importCrdPath = PathOf("ROADS.CRD").c_str();
  // The single point is the 7 added at the start: neither answer changed the file, because no
  // import ran.
  EXPECT_EQ(Points().size(), 1u);
}

TEST_F(ImportDialogTest, AMissingCompanionFileIsRefused) {
  WritePoints("roads", {"1"});
  // Losing one companion is enough. The refusal leaves the dialog open, so the script still has to
  // leave through Exit.
  std::remove(PathOf("roads.dbf").c_str());
  driver_.In(IDD_IMPORT_SHP)
      .Click(Dlg::IDC_SELECT_SHP)
      .AnswerFile(PathOf("roads.shp").c_str())
      .AnswerMessageBox(IDOK,
                        "SHP file is corrupted or SHX(DBF) files associated with it are missing!\nInvalid SHP file!")
      .Click(IDCANCEL);
  Run();
}

TEST_F(ImportDialogTest, APolygonSetProposesItsLayerAndCreatesOnlyANewOne) {
  // The layer exists before the dialog proposes it, so the first import has to use it as it is;
  // the second run below types the name of a new one.
  ASSERT_EQ(CreateLayer("PARCELS"), 0);
  WriteSet("parcels", SHPT_POLYGON, {{"PT_ID", 0, 10}}, {{{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}}, {"P7"}}});
  driver_.In(IDD_IMPORT_SHP)
      .Click(Dlg::IDC_SELECT_SHP)
      .AnswerFile(PathOf("parcels.shp").c_str())
      .Focus(Dlg::IDC_TABLE)
      .Key(VK_RETURN)
      .Click(IDOK);
  Run();
  EXPECT_EQ(g_importLayer, "PARCELS");
  EXPECT_EQ(g_importTable, "PARCELS");
  EXPECT_EQ(g_shpImportReturnList, 0) << "a polyline import returns nil";
  EXPECT_EQ(Rows(outputDb_, "PARCELS").size(), 1u);

  driver_.In(IDD_IMPORT_SHP)
      .Click(Dlg::IDC_SELECT_SHP)
      .AnswerFile(PathOf("parcels.shp").c_str())
      .Type(Dlg::IDC_LAYER, "A_LAYER_NAME_OF_FORTY_CHARACTERS_XXXXXXX")
      .Click(IDOK);
  Run();
  // Forty characters were typed and the first 31 remain: A_LAYER_NAME_OF_FORTY_CHARACTER.
  EXPECT_EQ(g_importLayer, CString("A_LAYER_NAME_OF_FORTY_CHARACTERS_XXXXXXX").Left(31));
}

TEST_F(ImportDialogTest, WithoutATemplateNothingIsImported) {
  SetGisSettingLine(GpsIni(), SETTING_TEMPLATE_MDB, "");
  // The set can still be chosen; the missing template stops things only at OK.
  WritePoints("survey", {"1"});
  driver_.In(IDD_IMPORT_SHP)
      .Click(Dlg::IDC_SELECT_SHP)
      .AnswerFile(PathOf("survey.shp").c_str())
      .Click(IDOK)
      .AnswerMessageBox(IDOK, "Please run GIS Settings!");
  Run();
  // Points() also returns an empty map when the file cannot be opened, so this holds whether or
  // not a coordinate file was made.
  EXPECT_TRUE(Points().empty());
}

}  // namespace
