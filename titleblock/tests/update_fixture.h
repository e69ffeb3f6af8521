// Title-block update tests: block definitions and references with
// attributes in the drawing, the user's selection, link lines, an Access
// table of drawings and one of projects, and the update run with the
// dialogs answered by the test's actions.
#pragma once

#include <map>

#include "core/dispatch.h"
#include "core/lisp.h"
#include "core/geometry/hidden_layers.h"
#include "dao/dao.h"
#include "mfc/userinput.h"
#include "titleblock/attribute_preview_dialog.h"
#include "titleblock/title_block_update.h"
#include "titleblock/title_block_update_dialog.h"
#include "titleblock_fixture.h"

class UpdateFixture : public TitleBlockFixture {
 protected:
  using UpdateDlg = CTitleBlockUpdateDlg;
  using PreviewDlg = CAttributePreviewDlg;
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    TitleBlockFixture::SetUp();
    g_selectionSet[0] = g_selectionSet[1] = 0;
    ClearUpdateLists();
    g_updatePreview = 0;
  }
  void TearDown() override {
    if (g_selectionSet[0] != 0) acedSSFree(g_selectionSet);
    g_selectionSet[0] = g_selectionSet[1] = 0;
    TitleBlockFixture::TearDown();
  }

  // A reference of the block at (x, 0) with its attributes, in the user's
  // selection when `selected`; its handle.
  std::string Insert(const char* block, const Attributes& attributes, bool selected = true, const char* layer = "0",
                     double x = 0) {
    ads_point at = {x, 0, 0};
    ads_name reference;
    EXPECT_EQ(MakeEntity("INSERT", acutBuildList(8, layer, 2, block, 10, at, 66, attributes.empty() ? 0 : 1, 0)),
              RTNORM);
    for (const auto& [tag, value] : attributes)
      EXPECT_EQ(
          MakeEntity("ATTRIB", acutBuildList(8, layer, 10, at, 40, 1.0, 1, value.c_str(), 2, tag.c_str(), 70, 0, 0)),
          RTNORM);
    if (!attributes.empty()) {
      EXPECT_EQ(MakeEntity("SEQEND", acutBuildList(8, layer, 0)), RTNORM);
    }
    EXPECT_EQ(acdbEntLast(reference), RTNORM);  // the reference, once complete
    if (selected) Select(reference);
    resbuf* data = acdbEntGet(reference);
    std::string handle = FindResbuf(data, 5)->resval.rstring;
    acutRelRb(data);
    return handle;
  }

  static void Select(const ads_name entity) {
    ads_name result;
    if (g_selectionSet[0] == 0) {
      ASSERT_EQ(acedSSAdd(entity, nullptr, g_selectionSet), RTNORM);
    } else {
      ASSERT_EQ(acedSSAdd(entity, g_selectionSet, result), RTNORM);
    }
  }

  // The attribute values of the reference, by tag.
  static std::map<std::string, std::string> ValuesOf(const std::string& handle) {
    std::map<std::string, std::string> values;
    ads_name reference;
    if (acdbHandEnt(handle.c_str(), reference) != RTNORM) return values;
    for (const ReferenceAttribute& attribute : ReferenceAttributes(reference))
      values[attribute.tag.str()] = attribute.value.str();
    return values;
  }

  // An Access database with a table of drawings and one of projects.
  void MakeProjectsMdb() {
    mdb_ = PathOf("projects.mdb");
    ASSERT_TRUE(dialog_test::MakeDatabase(mdb_, false));
    CDaoDatabase db;
    db.Open(mdb_.c_str());
    db.Execute(
        "CREATE TABLE DRAWINGS (DWG_NO TEXT(20), NO TEXT(20), PROJECT_ID TEXT(20), TITLE TEXT(200), SCALE DOUBLE)");
    db.Execute("CREATE TABLE PROJECTS (PROJECT_ID TEXT(20), CLIENT TEXT(50))");
    for (const char* row : {"'A-101', '1', 'P1', 'Site plan', 500", "'A-102', '2', 'P2', 'Sections', 100",
                            "'A-103', '3', 'P9', 'Details', 20"})
      db.Execute((std::string("INSERT INTO DRAWINGS VALUES (") + row + ")").c_str());
    db.Execute("INSERT INTO PROJECTS VALUES ('P1', 'Council')");
    db.Execute("INSERT INTO PROJECTS VALUES ('P2', 'Harbour board')");
    db.Close();
  }

  // TITLE1 linked to the Access tables: the drawing's title and scale by its
  // number, its project by its number, the client by the project fetched.
  void LinkTitleBlock() {
    WriteFile(PathOf("kgisblk.ini"), "TITLE1|DWG_NO|DWG_NO|DRAWINGS|DWG_NO|" + mdb_ +
                                         "\r\nTITLE1|TITLE|DWG_NO|DRAWINGS|TITLE|" + mdb_ +
                                         "\r\nTITLE1|PROJECT|DWG_NO|DRAWINGS|PROJECT_ID|" + mdb_ +
                                         "\r\nTITLE1|CLIENT|PROJECT_ID|PROJECTS|CLIENT|" + mdb_ + "\r\n");
  }

  static void Press(CDialog& dialog, int id) { EXPECT_EQ(userinput::Click(dialog, id), "") << id; }
  static void Pick(CDialog& dialog, int id, const std::string& text) {
    EXPECT_EQ(userinput::SelectItemText(dialog, id, text.c_str()), "") << id << " " << text;
  }

  // In the Insert/Update dialog: the block, the key from the database.
  static TitleBlockDriver::Action FromDatabase(const std::string& item, const std::string& key, bool preview = false) {
    return [item, key, preview](CDialog& dialog) {
      Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, item);
      Press(dialog, UpdateDlg::IDC_FROM_DATABASE);
      Pick(dialog, UpdateDlg::IDC_KEY_VALUE_LIST, key);
      if (preview) Press(dialog, UpdateDlg::IDC_PREVIEW);
      Press(dialog, IDOK);
    };
  }
  // The block, the key from each reference's attribute: `tag`, or the one
  // preselected.
  static TitleBlockDriver::Action FromAttributes(const std::string& item, bool preview = false,
                                                 const std::string& tag = "") {
    return [item, preview, tag](CDialog& dialog) {
      Pick(dialog, UpdateDlg::IDC_BLOCK_LIST, item);
      if (!tag.empty()) Pick(dialog, UpdateDlg::IDC_KEY_ATTRIBUTE_LIST, tag);
      if (preview) Press(dialog, UpdateDlg::IDC_PREVIEW);
      Press(dialog, IDOK);
    };
  }

  // The update on the selection; every dialog left open is cancelled.
  void RunUpdate() {
    UpdateTitleBlocks();
    EXPECT_EQ(ui_.ErrorText(), "");
  }

  std::string mdb_;
};
