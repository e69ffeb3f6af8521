// The two "Create GIS Links" tile dialogs of the links from text labels in
// the scripted driver: the lists, the toggle, and the checks of OK.
#include "links/text_link_dialogs.h"

#include <gtest/gtest.h>

#include "test_support/dialog_reading.h"
#include "text_links_fixture.h"

namespace {

using test_support::ListItems;

using namespace text_link_ids;

using Texts = std::vector<CString>;

class TextLinkDialogsTest : public TextLinksFixture {
 protected:
  void SetUp() override {
    TextLinksFixture::SetUp();
    // A flat list in which each table entry is followed by its own fields: PARCELS has OWNER and
    // NAME, ROADS has STREET. It is filled after the base SetUp, which clears it.
    g_linkTableFields = {"TABLE.PARCELS", "FIELD.OWNER", "FIELD.NAME", "TABLE.ROADS", "FIELD.STREET"};
    MakeLayer("Boundaries", false, false);
  }

  static std::string Value(CTileDlg& dialog, const char* key) {
    std::string value;
    dialog.GetTileValue(key, value);
    return value;
  }
  static bool Enabled(CTileDlg& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
  // One turn carries out one scripted step, so a test can look at the dialog between steps. The
  // loop stops once the dialog has ended; a large count such as 100 is a cap that keeps a dialog
  // that never ends from hanging the test.
  static void Turns(CTileDlg& dialog, int turns) {
    for (int i = 0; i < turns && dialog.running; ++i) dialog.StartDialog();
  }
  void ExpectNoDriverErrors() {
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    // Steps left over mean that the dialog ended before the script did, which the error list alone
    // might not show.
    EXPECT_EQ(driver_.PendingSteps(), 0u);
  }
};

TEST_F(TextLinkDialogsTest, TheFirstTableIsChosenAndAnotherRefillsTheFields) {
  // The steps are queued before the dialog exists. The first turn picks ROADS, the second goes
  // back to PARCELS, and the remaining turns pick NAME and press OK.
  driver_.Select(TABLES, 1).Select(TABLES, 0).Select(FIELDS, 1).Click(HANDLE_OK);
  CTileDlg dialog;
  BuildHandleKeyDialog(dialog);
  EXPECT_EQ(dialog.GetTileWindow("list1"), TABLES);
  EXPECT_EQ(dialog.GetTileWindow("ok"), HANDLE_OK);
  EXPECT_EQ(ListItems(dialog, TABLES), (std::vector<std::string>{"PARCELS", "ROADS"}));
  EXPECT_EQ(ListItems(dialog, FIELDS), (std::vector<std::string>{"OWNER", "NAME"}));
  EXPECT_EQ(Value(dialog, "list1"), "0");
  EXPECT_EQ(Value(dialog, "list2"), "0");
  Turns(dialog, 1);
  EXPECT_EQ(ListItems(dialog, FIELDS), (std::vector<std::string>{"STREET"}));
  // The field choice returns to the first entry on a refill, because an old index could lie beyond
  // the shorter new list.
  EXPECT_EQ(Value(dialog, "list2"), "0");
  Turns(dialog, 1);
  EXPECT_EQ(ListItems(dialog, FIELDS), (std::vector<std::string>{"OWNER", "NAME"}));
  Turns(dialog, 100);
  ExpectNoDriverErrors();
  EXPECT_EQ(dialog.result, 1);
  // OK replaces the whole list with three entries: table, field and layer, the first two without
  // their prefixes. This dialog asks for no layer, so the third is empty.
  EXPECT_EQ(g_linkTableFields, (Texts{"PARCELS", "NAME", ""}));
  ASSERT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(driver_.Dialogs()[0].caption, "Create GIS Links");
}

TEST_F(TextLinkDialogsTest, CancelAndTheCloseBoxLeaveTheListAsItWas) {
  const Texts before = g_linkTableFields;
  driver_.Click(HANDLE_CANCEL);
  EXPECT_FALSE(RunHandleKeyDialog());
  driver_.Close();
  // Starts as true so that the check below proves the call writes the flag even when the dialog is
  // closed.
  bool createNew = true;
  EXPECT_FALSE(RunTextKeyDialog(createNew));
  EXPECT_FALSE(createNew);
  ExpectNoDriverErrors();
  EXPECT_EQ(g_linkTableFields, before);
}

TEST_F(TextLinkDialogsTest, OkChecksTheChoicesAndTheLayerName) {
  struct Case {
    Texts tables;
    const char* layer;  // typed into the edit box; null leaves the first layer
    std::vector<std::string> alerts;
    Texts result;  // empty: the dialog was cancelled after the alerts
  } cases[] = {
      {{"TABLE.PARCELS", "FIELD.OWNER"}, nullptr, {}, {"PARCELS", "OWNER", "0"}},
      {{"TABLE.PARCELS", "FIELD.OWNER"}, "  Lots 2 ", {}, {"PARCELS", "OWNER", "Lots 2"}},
      {{"TABLE.PARCELS", "FIELD.OWNER"}, "A,B", {"Invalid Layer Name - A,B"}, {}},
      {{"TABLE.PARCELS", "FIELD.OWNER"}, "   ", {"Invalid Layer Name - "}, {}},
      {{"TABLE.EMPTY"}, nullptr, {"Please select a field name from list!"}, {}},
      {{}, nullptr, {"Please select a table name from list!"}, {}},
  };
  for (const Case& c : cases) {
    // An accepted dialog overwrites the list with its result, so each case needs its own tables
    // put in again.
    g_linkTableFields = c.tables;
    arx::ClearAlerts();
    // The edit box takes typing only while the toggle is on; the check runs with it off.
    if (c.layer) driver_.Click(CREATE_NEW).Type(LAYER_EDIT, c.layer).Click(CREATE_NEW);
    // A refused OK leaves the dialog open, so the cases with an alert need a Cancel to get out.
    // The name is trimmed before the check: "  Lots 2 " is accepted as "Lots 2", while three
    // blanks become an empty name and are refused.
    driver_.Click(TEXT_OK);
    if (c.result.empty()) driver_.Click(TEXT_CANCEL);
    bool createNew = true;
    EXPECT_EQ(RunTextKeyDialog(createNew), !c.result.empty()) << c.layer;
    EXPECT_FALSE(createNew) << "the toggle was off";
    ExpectNoDriverErrors();
    EXPECT_EQ(arx::Alerts(), c.alerts) << (c.layer ? c.layer : "");
    // After a refusal and Cancel the list must still hold the tables it started with, prefixes
    // included.
    EXPECT_EQ(g_linkTableFields, c.result.empty() ? c.tables : c.result) << (c.layer ? c.layer : "");
  }
}

TEST_F(TextLinkDialogsTest, TheToggleSwitchesTheLayerTilesAndADoubleClickCopiesALayer) {
  // Five steps: toggle on, copy the second layer, toggle off, toggle on again, OK. The copied name
  // has to survive the switching.
  driver_.Click(CREATE_NEW).DoubleClickItem(LAYERS, 1).Click(CREATE_NEW).Click(CREATE_NEW).Click(TEXT_OK);
  CTileDlg dialog;
  BuildTextKeyDialog(dialog);
  EXPECT_EQ(dialog.GetTileWindow("is_duplicate"), CREATE_NEW);
  // The layer was made as "Boundaries" but is listed, and later returned, in capitals.
  EXPECT_EQ(ListItems(dialog, LAYERS), (std::vector<std::string>{"0", "BOUNDARIES"}));
  EXPECT_EQ(Value(dialog, "edit1"), "0");
  for (int id : {LAYER_HEADER, LAYERS, LAYER_EDIT}) EXPECT_FALSE(Enabled(dialog, id)) << id;
  Turns(dialog, 1);
  for (int id : {LAYER_HEADER, LAYERS, LAYER_EDIT}) EXPECT_TRUE(Enabled(dialog, id)) << id;
  EXPECT_EQ(dialog.focusWindow, LAYER_EDIT);
  Turns(dialog, 1);
  EXPECT_EQ(Value(dialog, "edit1"), "BOUNDARIES");
  EXPECT_EQ(dialog.focusWindow, LAYER_EDIT);
  Turns(dialog, 1);
  for (int id : {LAYER_HEADER, LAYERS, LAYER_EDIT}) EXPECT_FALSE(Enabled(dialog, id)) << id;
  // Switching off disables the edit box that had the focus, so the focus has to move to a control
  // that is still enabled.
  EXPECT_EQ(dialog.focusWindow, FIELDS);
  Turns(dialog, 100);
  ExpectNoDriverErrors();
  EXPECT_EQ(dialog.result, 1);
  EXPECT_EQ(Value(dialog, "is_duplicate"), "1");
  EXPECT_EQ(g_linkTableFields, (Texts{"PARCELS", "OWNER", "BOUNDARIES"}));
}

}  // namespace
