/*
 * Drives the link audit through scripted dialogs: linked entities go into g_auditSelectionSet,
 * driver_ is given the clicks and answers for the dialogs to come, and RunAudit works through the
 * groups of links. The tests then read back the link data on the entities and the dialogs, message
 * boxes and globals left behind. Answers have to be queued before the dialog opens, in the order
 * the dialogs appear. Two tests do without RunAudit: one calls CheckConvertedLink directly, the
 * other fills the g_audit globals itself and opens the dialog.
 */
#include <gtest/gtest.h>

#include "links/link_audit.h"
#include "links_fixture.h"

namespace {

using Dlg = CAuditLinksDlg;

class LinkAuditTest : public LinksFixture {
 protected:
  // A point on layer 0 linked to `feature` of the two databases, in the audit's set.
  ads_name& Linked(const std::string& templatePath, const std::string& output, const std::string& feature,
                   const std::string& key = "P1") {
    // Callers hold several of these references at once, so the entity name has to live in storage
    // that outlasts both this call and later MakePoint calls.
    ads_name& entity = MakePoint();
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and would not
    // compile in a function that returns a reference.
    EXPECT_EQ(WriteGisXData(entity, templatePath.c_str(), output.c_str(), feature.c_str(), "PT_ID", key.c_str()),
              RTNORM);
    AddToSet(entity, g_auditSelectionSet);
    return entity;
  }

  // The list DataOf is expected to give for a linked entity: the five link values in written
  // order, between the braces that enclose them.
  std::vector<std::string> Link(const std::string& templatePath, const std::string& output, const std::string& feature,
                                const std::string& key = "P1") const {
    return {"{", templatePath, output, feature, "PT_ID", key, "}"};
  }
};

TEST_F(LinkAuditTest, StatusOfALinkFromItsDatabasesAndTable) {
  AddLinkTable("MANHOLES", {});
  // UNLISTED is a feature without a table, NUMERIC has a table whose PT_ID is not text, and
  // NOFEATURE below has a table but no feature. All three must end in the same status.
  AddFeature("UNLISTED");
  AddFeature("NUMERIC");
  AddTable(outputPath_, "NUMERIC", {}, {{"PT_ID", dbDouble}});
  AddTable(outputPath_, "NOFEATURE", {});
  // Clears what an earlier run may have left, since CREATE TABLE fails when the table exists.
  // Removing a file that is not there is no error.
  std::filesystem::remove(SurveyDataSource());
  const std::string odbc = "ODBC;DSN=SURVEY";
  Execute(odbc, "CREATE TABLE [MANHOLES] ([PT_ID] VARCHAR(255), [GIS_KEY] VARCHAR(255))");
  const std::string gone = PathOf("gone.mdb");
  struct Case {
    const char* label;
    std::string templatePath, output, feature;
    int status;
  } cases[] = {
      {"sound", templatePath_, outputPath_, "MANHOLES", LINK_SOUND},
      {"the feature's case does not matter", templatePath_, outputPath_, "manholes", LINK_SOUND},
      {"no files", gone, gone, "MANHOLES", LINK_DATABASES_MISSING},
      {"no template", gone, outputPath_, "MANHOLES", LINK_TEMPLATE_MISSING},
      {"no output", templatePath_, gone, "MANHOLES", LINK_OUTPUT_MISSING},
      {"no table", templatePath_, outputPath_, "UNLISTED", LINK_TABLE_MISSING},
      {"a numeric PT_ID", templatePath_, outputPath_, "NUMERIC", LINK_TABLE_MISSING},
      {"not a feature", templatePath_, outputPath_, "NOFEATURE", LINK_TABLE_MISSING},
      {"an ODBC data source is there", templatePath_, odbc, "MANHOLES", LINK_SOUND},
      {"and is checked for the table", templatePath_, odbc, "UNLISTED", LINK_TABLE_MISSING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CheckConvertedLink(c.templatePath.c_str(), c.output.c_str(), c.feature.c_str()), c.status);
  }
  // Missing files and tables are reported through the status alone, without a message box.
  EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(LinkAuditTest, SoundLinksShowNothingAndUnlinkedEntitiesLeaveTheSet) {
  AddLinkTable("MANHOLES", {});
  Linked(templatePath_, outputPath_, "MANHOLES");
  Linked(UpperCopy(templatePath_.c_str()).str(), outputPath_, "manholes");  // the same group, in other case
  GroupList line("LINE");
  line.Point(10, 0, 0).Point(11, 1, 1);
  ASSERT_EQ(line.Make(), RTNORM);
  // acdbEntLast returns the newest entity, so it has to be called before anything else is drawn.
  ads_name lineName;
  acdbEntLast(lineName);
  AddToSet(lineName, g_auditSelectionSet);
  RunAudit();
  EXPECT_TRUE(driver_.Dialogs().empty());
  // Three entities went in. The line carries no link data and is dropped, which leaves the two
  // points.
  EXPECT_EQ(SetLength(g_auditSelectionSet), 2);
  EXPECT_EQ(arx::Transcript(), "");
}

TEST_F(LinkAuditTest, FixEraseAndOtherTableActOnTheWholeGroup) {
  AddLinkTable("MANHOLES", {});
  AddLinkTable("VALVES", {});
  const std::string oldTemplate = "/old/place/template.mdb", oldOutput = "/old/place/output.mdb";
  // Three groups result: A and B together, as their paths and feature differ only in case, then C,
  // then D. Each has something missing, so each opens a dialog.
  ads_name& a = Linked(oldTemplate, oldOutput, "MANHOLES", "A");
  ads_name& b = Linked("/OLD/PLACE/TEMPLATE.MDB", oldOutput, "manholes", "B");
  ads_name& erased = Linked(templatePath_, outputPath_, "GONE", "C");
  ads_name& other = Linked(templatePath_, gonePath(), "VALVES", "D");
  // One block per group, in order. In the first the later table selection, MANHOLES, counts and
  // IDOK applies the fix. The second erases the link, and the third moves on without a change.
  driver_.In(IDD_AUDIT_LINKS)
      .Click(Dlg::IDC_SELECT_TEMPLATE)
      .AnswerFile(templatePath_.c_str())
      .Click(Dlg::IDC_SELECT_OUTPUT)
      .AnswerFile(outputPath_.c_str())
      .Select(Dlg::IDC_TABLE_LIST, "VALVES")
      .Select(Dlg::IDC_TABLE_LIST, "MANHOLES")
      .Click(IDOK)
      .In(IDD_AUDIT_LINKS)
      .Click(Dlg::IDC_ERASE)
      .In(IDD_AUDIT_LINKS)
      .Click(Dlg::IDC_OTHER_TABLE);
  RunAudit();
  ASSERT_EQ(driver_.Dialogs().size(), 3u);
  // The fix replaces the paths and the feature for the whole group, but each entity keeps its own
  // key, A or B.
  const auto fixed = Link(templatePath_, outputPath_, "MANHOLES", "A");
  EXPECT_EQ(DataOf(a), fixed);
  EXPECT_EQ(DataOf(b), Link(templatePath_, outputPath_, "MANHOLES", "B"));
  EXPECT_TRUE(DataOf(erased).empty());
  // acdbEntGet gives null for an erased entity, so a result here shows that only the link data
  // went. The list belongs to the caller and is released below.
  resbuf* kept = acdbEntGet(erased);
  EXPECT_NE(kept, nullptr) << "the entity stays";
  acutRelRb(kept);
  EXPECT_EQ(DataOf(other), Link(templatePath_, gonePath(), "VALVES", "D"));
  EXPECT_EQ(g_auditReplacementTemplate, templatePath_.c_str());
}

TEST_F(LinkAuditTest, TheDialogOpensOnTheGroupAndFixWaitsForFoundDatabases) {
  // The controls have windows only while the dialog is open, so their texts are copied during
  // OnInitDialog, after the base class has filled them, and compared once DoModal has returned.
  struct CProbe : Dlg {
    CString templateLabel, outputLabel, tableLabel, progress, table;
    BOOL fixEnabled = TRUE;
    void Probe() {
      m_templateLabel.GetWindowText(templateLabel);
      m_outputLabel.GetWindowText(outputLabel);
      m_tableLabel.GetWindowText(tableLabel);
      m_progressLabel.GetWindowText(progress);
      m_tableEdit.GetWindowText(table);
      fixEnabled = m_fixButton.IsWindowEnabled();
    }
    BOOL OnInitDialog() override {
      Dlg::OnInitDialog();
      Probe();
      return TRUE;
    }
  };
  AddLinkTable("MANHOLES", {});
  // A feature without a table, which is what the table label has to report.
  AddFeature("VALVES");
  // The dialog reads its group from these globals, so they are set before it opens. With the
  // output marked as not found, Fix must start disabled.
  g_auditTemplate = templatePath_.c_str();
  g_auditOutput = gonePath().c_str();
  g_auditFeature = "VALVES";
  g_auditTemplateFound = 1;
  g_auditOutputFound = 0;
  g_auditGroupIndex = 2;
  g_auditGroupCount = 3;
  CProbe dialog;
  driver_.In(IDD_AUDIT_LINKS).Focus(Dlg::IDC_TABLE_LIST).Key(VK_RETURN).Click(Dlg::IDC_OTHER_TABLE);
  // Moving on to the other table also ends with IDOK, so the return value does not tell whether a
  // fix was asked for; g_auditFix does.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  EXPECT_EQ(dialog.templateLabel, "Template database:");
  EXPECT_EQ(dialog.outputLabel, "Output database not found:");
  EXPECT_EQ(dialog.tableLabel, "Table not found in Output database:");
  EXPECT_EQ(dialog.progress, "Tables Used for Links 2 of 3");
  EXPECT_EQ(dialog.table, "VALVES");
  EXPECT_FALSE(dialog.fixEnabled);
  EXPECT_EQ(g_auditFix, 0) << "Enter in the table list fixes nothing";
}

TEST_F(LinkAuditTest, QuitAsksWithTheTablesStillToComeAndNoKeepsTheDialog) {
  const std::string gone = gonePath();
  Linked(gone, gone, "FIRST");
  ads_name& second = Linked(gone, gone, "SECOND");
  Linked(gone, gone, "THIRD");
  // The count includes the group on screen: with FIRST passed over, SECOND and THIRD make 2.
  const CString question =
      "There are still 2 more tables used for links not fixed yet!\n\nSECOND, THIRD\nAre you really sure you want to "
      "exit?";
  // After No the second dialog is still open, so the next Cancel goes to the same dialog and asks
  // the same question again. Yes then ends the audit before THIRD.
  driver_.In(IDD_AUDIT_LINKS)
      .Click(Dlg::IDC_OTHER_TABLE)
      .In(IDD_AUDIT_LINKS)
      .Click(IDCANCEL)
      .AnswerMessageBox(IDNO, question)
      .Click(IDCANCEL)
      .AnswerMessageBox(IDYES, question);
  RunAudit();
  EXPECT_EQ(driver_.Dialogs().size(), 2u) << "the third group is not shown";
  ASSERT_EQ(driver_.MessageBoxes().size(), 2u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Alert");
  EXPECT_EQ(driver_.MessageBoxes()[0].flags, MB_YESNO | MB_ICONEXCLAMATION | MB_TOPMOST);
  EXPECT_EQ(DataOf(second), Link(gone, gone, "SECOND"));
}

TEST_F(LinkAuditTest, ALaterGroupOfTheSameDatabasesOpensOnTheReplacementPaths) {
  AddLinkTable("MANHOLES", {});
  AddLinkTable("VALVES", {});
  // The two groups lie in different folders and agree only in their file names, ignoring case.
  // That is enough for the second to be offered the paths chosen for the first.
  ads_name& first = Linked("C:\\survey\\TEMPLATE.MDB", "C:\\survey\\OUTPUT.MDB", "MANHOLES");
  ads_name& second = Linked("D:\\Old\\template.mdb", "D:\\Old\\output.mdb", "VALVES");
  driver_.In(IDD_AUDIT_LINKS)
      .Click(Dlg::IDC_SELECT_TEMPLATE)
      .AnswerFile(templatePath_.c_str())
      .Click(Dlg::IDC_SELECT_OUTPUT)
      .AnswerFile(outputPath_.c_str())
      .Click(IDOK)
      .In(IDD_AUDIT_LINKS)
      .Click(IDOK);  // already found: Fix at once
  RunAudit();
  EXPECT_EQ(DataOf(first), Link(templatePath_, outputPath_, "MANHOLES"));
  EXPECT_EQ(DataOf(second), Link(templatePath_, outputPath_, "VALVES"));
}

TEST_F(LinkAuditTest, ALargeSelectionShowsTheProgressMeter) {
  AddLinkTable("MANHOLES", {});
  // All 400 links are sound and form one group, so no dialog has to be scripted.
  for (int i = 0; i < 400; ++i) Linked(templatePath_, outputPath_, "MANHOLES");
  std::vector<arx::ProgressMeter> seen;
  arx::SetProgressMeterHook([&](const arx::ProgressMeter& meter) { seen.push_back(meter); });
  RunAudit();
  // The hook holds a reference to the local vector, so it is removed before the vector goes out of
  // scope.
  arx::SetProgressMeterHook(nullptr);
  // Stops the test here if too few reports came, as front() and back() need a filled vector.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().label, "Processing entities...");
  EXPECT_EQ(seen.front().maximum, 3);
  std::vector<int> positions;
  // The closing report is inactive and left out, so the positions run 0, 1, 2, 3 up to the maximum
  // without a gap or repeat.
  for (const auto& meter : seen)
    if (meter.active) positions.push_back(meter.position);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(seen.back().active);
}

}  // namespace
