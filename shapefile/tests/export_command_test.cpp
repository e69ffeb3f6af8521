// Operation 9: the selection sorted by kind and feature, the export dialog,
// and the names of the sets written.
#include <gtest/gtest.h>

#include <filesystem>

#include "export_fixture.h"
#include "shapefile/export_dialog.h"

namespace {

using Lines = std::vector<std::string>;
using Dlg = CExportShpDlg;

// Runs the whole command on the fixture's selection: a test draws and links entities, queues the
// dialog steps on driver_, then calls Run and compares the files written. The steps must be queued
// before Run, since the dialog opens and closes inside it.
class ExportCommandTest : public ExportFixture {
 protected:
  void TearDown() override {
    ReleaseMallocText(g_shpBasePath);
    ExportFixture::TearDown();
  }
  void Run(const std::string& basePath) {
    // The base path is a malloc'ed global, so the copy of an earlier Run in the same test is
    // released before it is replaced; TearDown releases the last one.
    ReleaseMallocText(g_shpBasePath);
    g_shpBasePath = MallocCopyOrNull(basePath.c_str());
    ExportShpCommand(selection_);
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    // Steps left over would mean that the dialog never opened or ended before the script did.
    EXPECT_EQ(driver_.PendingSteps(), 0u);
  }
  // Every file of the folder (and its subfolders), by path from the folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    // Settings and database files also lie in the folder, so they are left out and the comparison
    // sees just what the export wrote.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
      if (entry.is_regular_file() && entry.path().extension() != ".ini" && entry.path().extension() != ".reg" &&
          entry.path().extension() != ".mdb")
        files.push_back(std::filesystem::relative(entry.path(), folder_).string());
    // Directory iteration has no fixed order, so the paths are sorted to compare with a fixed
    // list.
    std::sort(files.begin(), files.end());
    return files;
  }
  // The extensions are in alphabetical order, so one set compares directly with the sorted result
  // of Files(). A .prj is not in the list, so a stray one would fail the comparison.
  static std::vector<std::string> SetOf(const std::string& base) {
    return {base + ".cpg", base + ".dbf", base + ".shp", base + ".shx"};
  }
  // Three points and two closed polylines. The points are linked as "Tree " twice and "TREE" once,
  // which the tests expect to count as one feature despite case and trailing space. Only key 1 has
  // a record in the table, and there is no parcel table at all, yet each entity still has to be
  // exported.
  void TreesAndParcels() {
    MakeTable(PathOf("out.mdb"), "TREE", {{"PT_ID", dbText}}, {{"1"}});
    for (const char* key : {"1", "2"}) {
      Point(1, 1, 0);
      LinkLast(PathOf("out.mdb"), "Tree ", key);
    }
    for (int i = 0; i < 2; ++i) {
      Lightweight({{0, 0}, {0, 1}, {1, 1}}, 1);
      LinkLast(PathOf("out.mdb"), "parcel", "P");
    }
    Point(2, 2, 0);
    LinkLast(PathOf("out.mdb"), "TREE", "3");
  }
};

TEST_F(ExportCommandTest, EveryChosenFeatureAndKindGetsItsOwnSet) {
  TreesAndParcels();
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Click(IDOK);
  Run(PathOf("job.dwg"));
  // The number in the name is the shapefile type, 1 for points and 5 for polygons, followed by the
  // feature in lower case.
  std::vector<std::string> expected = SetOf("job_1_tree");
  for (const std::string& file : SetOf("job_5_parcel")) expected.push_back(file);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
  EXPECT_EQ(GdalLines(PathOf("job_1_tree.shp"), "type "), Lines{"Point"});
  EXPECT_EQ(GdalLines(PathOf("job_1_tree.shp"), "feature ").size(), 3u);
  EXPECT_EQ(GdalLines(PathOf("job_5_parcel.shp"), "type "), Lines{"Polygon"});
  // The command must leave the shared entity list empty, or the next export would start with old
  // entries.
  EXPECT_TRUE(g_exportEntityList.IsEmpty());
}

TEST_F(ExportCommandTest, ElevationsChooseTheZTypesAndTheirNames) {
  TreesAndParcels();
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Click(IDC_EXPORT_SHP_INCLUDE_Z).Click(IDOK);
  Run(PathOf("job.dwg"));
  // The Z types are ten above the flat ones, so 1 becomes 11 and 5 becomes 15, in the file name as
  // well as in the file.
  EXPECT_EQ(GdalLines(PathOf("job_11_tree.shp"), "type "), Lines{"3D Point"});
  EXPECT_EQ(GdalLines(PathOf("job_15_parcel.shp"), "type "), Lines{"3D Polygon"});
}

TEST_F(ExportCommandTest, OneChosenFeatureIsWrittenUnderTheBaseNameAlone) {
  TreesAndParcels();
  // The dialog offers the feature in capitals although the link was written as "parcel". With a
  // single choice there is nothing to tell apart, so neither type nor feature is added to the base
  // name.
  driver_.In(IDD_EXPORT_SHP).Select(IDC_EXPORT_SHP_CLOSED_FEATURES, "PARCEL").Click(IDOK);
  Run(PathOf("job.dwg"));
  EXPECT_EQ(Files(), SetOf("job"));
  EXPECT_EQ(GdalLines(PathOf("job.shp"), "type "), Lines{"Polygon"});
}

TEST_F(ExportCommandTest, NothingChosenOrCancelWritesNothing) {
  TreesAndParcels();
  // OK without a chosen feature and Cancel after choosing everything are two separate ways to
  // write nothing, so both run on the same drawing and the folder is checked once at the end.
  driver_.In(IDD_EXPORT_SHP).Click(IDOK);
  Run(PathOf("job.dwg"));
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Click(IDCANCEL);
  Run(PathOf("job.dwg"));
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(ExportCommandTest, ClassificationByShapeWithLinesAmongTheOpenPolylinesAndUnlinkedAsUnknown) {
  // No closed flag is set here. A gap of 0.00000001 between the ends counts as closed, while the
  // 0.001 of the next polyline leaves it open.
  Lightweight({{0, 0}, {5, 0}, {5, 5}, {0, 0.00000001}});  // ends on its start: a polygon
  Lightweight({{0, 0}, {5, 0}, {5, 5}, {0, 0.001}});       // an arc
  Line({0, 0, 0}, {1, 1, 0});
  // The point has no link, so the PT_ID expected below can come only from its number attribute.
  Point(1, 1, 0, "4");
  Heavy({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1);  // closed
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Click(IDOK);
  Run(PathOf("site"));
  // Two polygons: the polyline that ends on its start and the flagged heavy one. The two under
  // type 3 are the open polyline and the line.
  EXPECT_EQ(GdalLines(PathOf("site_5_unknown.shp"), "feature ").size(), 2u);
  EXPECT_EQ(GdalLines(PathOf("site_3_unknown.shp"), "feature ").size(), 2u);
  EXPECT_EQ(GdalLines(PathOf("site_1_unknown.shp"), "value 0 PT_ID="), Lines{"4"});
}

TEST_F(ExportCommandTest, OnlyTheLastNameOfThePathLosesItsExtensionAndOnlyTheMadePartIsLowerCase) {
  // The folder name has a dot of its own, so cutting at the last dot of a path without an
  // extension in its final name, or lowering the whole path, would miss this folder.
  std::filesystem::create_directories(PathOf("Job.2005"));
  Point(1, 1, 0);
  LinkLast(PathOf("out.mdb"), "TREE", "1");
  Lightweight({{0, 0}, {1, 0}});
  // The slash, the space and the dot each become an underscore, giving a_b_c_1; a slash kept as it
  // is would point into another folder.
  LinkLast(PathOf("out.mdb"), "A/B C.1", "1");
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Click(IDOK);
  Run(PathOf("Job.2005/Site.dwg"));
  std::vector<std::string> expected = SetOf("Job.2005/Site_1_tree");
  for (const std::string& file : SetOf("Job.2005/Site_3_a_b_c_1")) expected.push_back(file);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
}

TEST_F(ExportCommandTest, FeaturesThatGiveOneFileNameStayApart) {
  Point(1, 1, 0);
  // "A B" and "A_B" both turn into a_b. The second set gets the suffix _2 instead of overwriting
  // the first, and the coordinates show which point went where.
  LinkLast(PathOf("out.mdb"), "A B", "1");
  Point(2, 2, 0);
  LinkLast(PathOf("out.mdb"), "A_B", "2");
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Click(IDOK);
  Run(PathOf("j"));
  EXPECT_EQ(GdalLines(PathOf("j_1_a_b.shp"), "feature "), Lines{"0 POINT (1 1)"});
  EXPECT_EQ(GdalLines(PathOf("j_1_a_b_2.shp"), "feature "), Lines{"0 POINT (2 2)"});
}

TEST(ExportNamingTest, DropLastExtensionAndSafeFeatureNames) {
  // A dot counts only after the last slash or backslash, and only the last such dot: site.v2.dwg
  // loses just .dwg. A name that begins with its only dot, such as .hidden, is kept whole.
  struct Case {
    const char* path;
    const char* base;
  } cases[] = {{"C:\\survey\\job.dwg", "C:\\survey\\job"},
               {"C:\\job.2005\\site", "C:\\job.2005\\site"},
               {"/data/site.v2.dwg", "/data/site.v2"},
               {"/data/.hidden", "/data/.hidden"},
               {"plain", "plain"},
               {"dir.x/", "dir.x/"}};
  for (const Case& c : cases) EXPECT_EQ(DropLastExtension(c.path), c.base) << c.path;
  EXPECT_EQ(FileNameOfFeature("MAN HOLE/2.5"), "man_hole_2_5");
  EXPECT_EQ(FileNameOfFeature("#$()-_AZaz09"), "#$()-_azaz09");
  EXPECT_EQ(FileNameOfFeature("BAÑO"), "ba_o");
  // Dots and backslashes are replaced too, so a feature name cannot lead out of the target folder.
  EXPECT_EQ(FileNameOfFeature("..\\x"), "___x");
}

// ---- the dialog ------------------------------------------------------------------------------

class ExportDialogTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    // The list is flat, three strings to an entity, with the kind first and the feature third.
    // These 18 strings are six entities: three points, an open and a closed polyline, and one of
    // kind NULL.
    for (const char* entry : {"INSERT", "1A", "TREE", "INSERT", "1B", "TREE", "INSERT", "1C", "POLE", "POLYLINE", "2A",
                              "TREE", "POLYGON", "3A", "PARCEL", "NULL", "4A", "EMPTY"})
      g_exportEntityList.AddTail(entry);
  }
  // The kinds left in the list after the dialog.
  std::vector<std::string> Kinds() const {
    // Takes the first string of each triple. The dialog marks an entity that is not to be exported
    // by changing its kind to NULL, so this shows the outcome of the choice.
    std::vector<std::string> kinds;
    int i = 0;
    for (POSITION at = g_exportEntityList.GetHeadPosition(); at; ++i) {
      const CString& text = g_exportEntityList.GetNext(at);
      if (i % 3 == 0) kinds.push_back(text.str());
    }
    return kinds;
  }
  // Copies texts and counts while the dialog is open, since its controls have no window left once
  // DoModal returns. The base call comes first because it fills them.
  struct CProbe : Dlg {
    CString caption, points, open, closed, cutoff;
    std::vector<int> counts;
    BOOL OnInitDialog() override {
      BOOL result = Dlg::OnInitDialog();
      GetWindowText(caption);
      m_pointsLabel.GetWindowText(points);
      m_openLabel.GetWindowText(open);
      m_closedLabel.GetWindowText(closed);
      m_offsetCutoff.GetWindowText(cutoff);
      counts = {m_pointFeatures.GetCount(), m_openFeatures.GetCount(), m_closedFeatures.GetCount()};
      return result;
    }
  };
};

TEST_F(ExportDialogTest, ListsEachFeatureOnceForItsKindAndCountsTheEntities) {
  driver_.In(IDD_EXPORT_SHP).Click(IDCANCEL);
  CProbe dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.caption, "Export Kestrum Software Entities to SHP File");
  EXPECT_EQ(dialog.points, "Kestrum Software Points: 3");
  EXPECT_EQ(dialog.open, "Kestrum Software Open Polylines:1");
  EXPECT_EQ(dialog.closed, "Kestrum Software Closed Polylines:1");
  EXPECT_EQ(dialog.cutoff, "0.1");
  // Two point features, TREE and POLE, stand for three point entities: the lists drop duplicates,
  // while the labels count entities.
  EXPECT_EQ(dialog.counts, (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"INSERT", "INSERT", "INSERT", "POLYLINE", "POLYGON", "NULL"}));
}

TEST_F(ExportDialogTest, AFeatureChosenInOneKindLeavesTheOtherKindOut) {
  driver_.In(IDD_EXPORT_SHP).Select(IDC_EXPORT_SHP_OPEN_FEATURES, "TREE").Click(IDOK);
  Dlg dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.selectedCount, 1);
  // TREE is also a point feature, but it was chosen only among the open polylines, so the three
  // points become NULL.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"NULL", "NULL", "NULL", "POLYLINE", "NULL", "NULL"}));
}

TEST_F(ExportDialogTest, MovingIntoAListClearsExportAllButKeepsItsSelection) {
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Focus(IDC_EXPORT_SHP_POINT_FEATURES).Click(IDOK);
  struct CBox : Dlg {
    // Starts at -1, which is neither checked nor unchecked, so the test fails if OnOK is never
    // reached. The state is read before the base call ends the dialog.
    int exportAll = -1;
    void OnOK() override {
      exportAll = m_exportAll.GetCheck();
      Dlg::OnOK();
    }
  } dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.exportAll, BST_UNCHECKED);
  // TREE and POLE among the points, TREE among the open and PARCEL among the closed polylines make
  // four.
  EXPECT_EQ(dialog.selectedCount, 4);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"INSERT", "INSERT", "INSERT", "POLYLINE", "POLYGON", "NULL"}));
}

TEST_F(ExportDialogTest, ADoubleClickClearsTheListAndEnterOutsideOkDoesNotEndTheDialog) {
  // Return is pressed once in a list and once in the edit box. The steps after it can run only if
  // the dialog stays open, which the check for pending steps confirms.
  driver_.In(IDD_EXPORT_SHP)
      .Click(IDC_EXPORT_SHP_EXPORT_ALL)
      .DoubleClickItem(IDC_EXPORT_SHP_POINT_FEATURES, 0)
      .Focus(IDC_EXPORT_SHP_OPEN_FEATURES)
      .Key(VK_RETURN)
      .Type(IDC_EXPORT_SHP_OFFSET_CUTOFF, "0.5")
      .Key(VK_RETURN)
      .Click(IDOK);
  Dlg dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(driver_.PendingSteps(), 0u);
  // Of the four selected features, the double click drops the two in the point list.
  EXPECT_EQ(dialog.selectedCount, 2);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"NULL", "NULL", "NULL", "POLYLINE", "POLYGON", "NULL"}));
  EXPECT_DOUBLE_EQ(g_offsetCutoff, 0.5);
}

TEST_F(ExportDialogTest, TheCutoffFallsBackToItsDefaultAndTheBoxesSetTheOptions) {
  struct Case {
    const char* typed;
    double cutoff;
  } cases[] = {{"0", 0.1}, {"-2", 0.1}, {"abc", 0.1}, {"0.25", 0.25}, {"", 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case gets its own driver, so steps left by one case cannot reach the next.
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    driver.In(IDD_EXPORT_SHP)
        .Type(IDC_EXPORT_SHP_OFFSET_CUTOFF, c.typed)
        .Click(IDC_EXPORT_SHP_EXTRA_FIELDS)
        .Click(IDOK);
    // Set to 1 beforehand so that the 0 expected below must come from the dialog.
    g_exportIncludeZ = 1;
    Dlg dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(g_offsetCutoff, c.cutoff);
    EXPECT_EQ(g_exportIncludeZ, 0);  // the dialog starts without elevations
    EXPECT_EQ(g_shpGeometryFields, 1);
  }
}

}  // namespace
