/*
 * Tests the reading of a collector's note file and the conversion, during an audit, of collector
 * links on points into the module's own links. The note file maps a point identifier to a feature
 * name, and the feature name is the table the new link points to. The fixture prepares one link
 * table, a note file and the registered application; a test then adds points to the audit's
 * selection set, queues the answers for the prompt and the dialogs, runs the audit and compares
 * the extended data left on the points.
 */
#include <gtest/gtest.h>

#include "links/collector_links.h"
#include "links/link_audit.h"
#include "links_fixture.h"

namespace {

TEST(CollectorNoteFileTest, HeadersNameThePointsFeatures) {
  struct Case {
    const char* label;
    std::string line;
    const char* identifier;  // null: no entry
    const char* feature;
  } cases[] = {
      {"a file name before its first dot", "PT_ID: 12 GIS_FILE: tree.gis", "12", "TREE"},
      {"no file name", "PT_ID:12", "12", "UNKNOWN"},
      {"an empty name before the dot", "PT_ID: 12 GIS_FILE: .gis", "12", "UNKNOWN"},
      {"a name without a dot", "PT_ID: 12 GIS_FILE: Tree", "12", "TREE"},
      {"only the first dot counts", "PT_ID: a7 GIS_FILE: oak.tree.gis", "A7", "OAK"},
      {"leading blanks", "    PT_ID: 12 GIS_FILE: bush.gis  ", "12", "BUSH"},
      {"PT_ID: elsewhere", "NOTE PT_ID: 12 GIS_FILE: tree.gis", nullptr, nullptr},
      {"a tab inside", "PT_ID: 12\tGIS_FILE: tree.gis", nullptr, nullptr},
      {"a byte above 126", "PT_ID: 12 GIS_FILE: \xc3\xa9t\xc3\xa9.gis", nullptr, nullptr},
      {"no identifier", "PT_ID:   GIS_FILE: tree.gis", nullptr, nullptr},
  };
  // mkdtemp writes the folder's name into this array, so it can't be a string literal.
  char pattern[] = "/tmp/geoatt-notes-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::string path = folder + "/notes.vtt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // reader sees this case's text alone.
    std::ofstream(path) << "HEADER\r\n" << c.line << "\r\nDEPTH: 3\r\n";
    CollectorFeatures features;
    ReadCollectorNoteFile(path.c_str(), features);
    if (c.identifier) {
      EXPECT_EQ(features, (CollectorFeatures{{c.identifier, c.feature}}));
    } else {
      EXPECT_TRUE(features.empty());
    }
  }
  // The reader adds to the map it is given: 5 is overwritten by its second header, 6 has no file
  // name, and the 9 that was there before stays.
  std::ofstream(path) << "PT_ID: 5 GIS_FILE: a.gis\nPT_ID: 5 GIS_FILE: b.gis\nPT_ID: 6\n";
  CollectorFeatures features{{"9", "KEPT"}};
  ReadCollectorNoteFile(path.c_str(), features);
  EXPECT_EQ(features, (CollectorFeatures{{"5", "B"}, {"6", "UNKNOWN"}, {"9", "KEPT"}})) << "a later header wins";
  // A file that can't be opened leaves the three entries as they are.
  ReadCollectorNoteFile((folder + "/missing.vtt").c_str(), features);
  EXPECT_EQ(features.size(), 3u);
  std::filesystem::remove_all(folder);
}

class CollectorLinksTest : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    AddLinkTable("TREE", {"12"});
    notePath_ = PathOf("field.vtt");
    WriteFile(notePath_, "PT_ID: 12 GIS_FILE: tree.gis\nDBH: 30\nPT_ID: 13 GIS_FILE: tree.gis\n");
    // Extended data can be attached only under a registered application name.
    ASSERT_EQ(acdbRegApp(COLLECTOR_LINK_APPLICATION), RTNORM);
  }

  // A point carrying the collector's link of `identifier`, in the audit's set.
  ads_name& CollectorPoint(const std::string& identifier) {
    ads_name& entity = MakePoint();
    // Group -3 opens the extended data, 1001 names its application, 1000 holds the identifier and
    // the final 0 ends the list.
    resbuf* change = acutBuildList(-1, entity, -3, 1001, COLLECTOR_LINK_APPLICATION, 1000, identifier.c_str(), 0);
    EXPECT_EQ(acdbEntMod(change), RTNORM);
    acutRelRb(change);
    AddToSet(entity, g_auditSelectionSet);
    return entity;
  }

  std::string notePath_;
};

TEST_F(CollectorLinksTest, TheAnswerDecidesWhetherLinksAreConverted) {
  struct Case {
    const char* label;
    const char* answer;  // null: Esc
    bool converted;
  } cases[] = {
      {"Esc", nullptr, false},
      {"No", "No", false},
      {"Enter", "", true},
      {"Yes", "y", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case has its own driver, point and input queue, so the counts below start from zero.
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    ads_name& entity = CollectorPoint("12");
    input_ = arx::QueuedInput();
    if (c.answer) input_.Push(c.answer);
    else input_.PushCancel();
    // The file dialog is expected only after a yes, and a bare Enter counts as one.
    if (c.converted) driver.AnswerFile(notePath_.c_str());
    RunAudit();
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    ASSERT_EQ(input_.Prompts().size(), 1u);
    EXPECT_EQ(input_.Prompts()[0],
              "\nDetected Trovex/Rapidex/KGISVX GIS Links.\nWould you like to convert them to Kestrum GIS "
              "Links[<Yes>/No]? ");
    if (c.converted) {
      EXPECT_EQ(DataOf(entity), LinkOf("TREE", "12"));
      EXPECT_TRUE(DataOf(entity, COLLECTOR_LINK_APPLICATION).empty());
      EXPECT_EQ(SetLength(g_auditSelectionSet), 1) << "the converted entity joins the audit";
      EXPECT_EQ(ReadModuleSetting(SETTING_NOTE_FILE), notePath_.c_str());
    } else {
      EXPECT_TRUE(DataOf(entity).empty());
      EXPECT_EQ(DataOf(entity, COLLECTOR_LINK_APPLICATION), std::vector<std::string>{"12"});
    }
    // The next case must start without this set, so it is freed and its name zeroed.
    acedSSFree(g_auditSelectionSet);
    g_auditSelectionSet[0] = g_auditSelectionSet[1] = 0;
  }
}

TEST_F(CollectorLinksTest, TheLaterPointOfAnIdentifierIsConvertedOverItsModuleLink) {
  ads_name& earlier = CollectorPoint("12");
  ads_name& later = CollectorPoint("12");
  ads_name& unnamed = CollectorPoint("99");
  // This point starts with both links, so the conversion has to replace the module's link.
  ASSERT_EQ(WriteGisXData(later, "a", "b", "C", "D", "E"), RTNORM);
  input_.Push("Yes");
  // The module's link it had is a group of missing databases; erasing
  // it leaves the converted link alone.
  driver_.AnswerFile(notePath_.c_str()).In(IDD_AUDIT_LINKS).Click(CAuditLinksDlg::IDC_ERASE);
  RunAudit();
  EXPECT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_TRUE(DataOf(earlier).empty());
  EXPECT_EQ(DataOf(earlier, COLLECTOR_LINK_APPLICATION), std::vector<std::string>{"12"});
  EXPECT_EQ(DataOf(later), LinkOf("TREE", "12"));
  EXPECT_EQ(DataOf(unnamed, COLLECTOR_LINK_APPLICATION), std::vector<std::string>{"99"}) << "not in the note file";
  const std::string& printed = arx::Transcript();
  // The padding brings both messages to 61 characters after the newline, 44 + 17 here and 45 + 16
  // below.
  EXPECT_NE(printed.find("\nProcessing Trovex/Rapidex/KGISVX GIS File..." + std::string(17, ' ')), std::string::npos);
  EXPECT_NE(printed.find("\nConverting Trovex/Rapidex/KGISVX GIS Links..." + std::string(16, ' ') + "\r\n"),
            std::string::npos);
}

TEST_F(CollectorLinksTest, MissingDatabasesOpenTheSettingsAndACancelledFileEndsTheOperation) {
  ads_name& entity = CollectorPoint("12");
  // Only the template is set, so no output database is known and the settings dialog opens; OK
  // without a choice ends the run with the link unconverted.
  WriteFile(GpsIni(), "is_database=\ngisoutfile=\ngismdbfile=" + templatePath_ + "\n");
  input_.Push("Yes");
  driver_.In(IDD_GIS_SETTINGS).Click(IDOK);
  RunAudit();
  EXPECT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(DataOf(entity, COLLECTOR_LINK_APPLICATION), std::vector<std::string>{"12"});

  // An ODBC data source counts as an output database; the file dialog is cancelled.
  WriteFile(GpsIni(), "is_database=\ngisoutfile=ODBC;DSN=SURVEY\ngismdbfile=" + templatePath_ + "\n");
  input_ = arx::QueuedInput();
  input_.Push("Yes");
  AddToSet(entity, g_auditSelectionSet);  // the first pass took it out of the set
  // A second driver counts the dialogs of this pass alone.
  ui::ScriptedDriver driver;
  CUiDriverScope scope(driver);
  driver.CancelFile();
  RunAudit();
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_TRUE(driver.Dialogs().empty());
  ASSERT_EQ(driver.FileDialogs().size(), 1u);
  EXPECT_EQ(DataOf(entity, COLLECTOR_LINK_APPLICATION), std::vector<std::string>{"12"});
}

}  // namespace
