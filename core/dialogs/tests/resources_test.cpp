/*
 * Checks the dialog, menu and icon resources as data, without opening a window. One test loads the
 * scripts into a set of its own and compares captions, sizes and menus with a table; the others
 * read the shared set from GetModuleInstance and check the chooser's layout and some rules for all
 * templates.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/dialogs/module_resources.h"

namespace {

TEST(ModuleResources, EveryScriptReadsAndTheDialogsAreThere) {
  CResourceSet resources;
  std::string error;
  ASSERT_TRUE(LoadResourceScripts(resources, error)) << error;
  struct Expected {
    UINT id;
    const char* caption;
    // Sizes are in dialog units, as the scripts state them, not in pixels.
    int width, height;
  } dialogs[] = {
      {IDD_GIS_SETTINGS, "GIS Settings", 400, 90},
      {IDD_NEW_OR_EXISTING_MDB, "New or Existing File", 140, 81},
      {IDD_ALERT, "Alert", 220, 63},
      {IDD_INFORMATION, "Information", 148, 47},
      {IDD_NAME_INPUT, "", 231, 38},
      {IDD_SMART_PROMPTING, "GIS Smart Prompting", 400, 260},
      {IDD_CAPTURE_SETTINGS, "Settings", 416, 183},
      {IDD_TEMPLATE_DATABASE, "Define Template Database", 437, 262},
      {IDD_EXPORT_SHP, "Export [] Entities to SHP File", 370, 175},
      {IDD_CREATE_LINKS, "Create GIS Links", 360, 231},
      {IDD_DATABASE_UTILITIES, "Database File Utilities", 437, 199},
      {IDD_TITLE_BLOCK_LINKS,
       "Link Information Stored in Database Fields to Title Block/Note Block Attributes in Drawing", 420, 287},
  };
  for (const auto& expected : dialogs) {
    const DialogTemplate* dialog = resources.FindDialog(expected.id);
    ASSERT_NE(dialog, nullptr) << expected.id;
    EXPECT_EQ(dialog->caption, expected.caption);
    EXPECT_EQ(dialog->rect.right, expected.width);
    EXPECT_EQ(dialog->rect.bottom, expected.height);
    EXPECT_EQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->fontSize, 8);
  }
  const MenuTemplate* menu = resources.FindMenu(IDR_TEMPLATE_MENU);
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<std::string, size_t>> popups;
  // Text and item count are compared in menu order, so a popup that is moved fails as well as one
  // that gains or loses an item.
  for (const auto& popup : menu->items) popups.emplace_back(popup.text.str(), popup.items.size());
  EXPECT_EQ(popups, (std::vector<std::pair<std::string, size_t>>{
                        {"&Template Database", 5}, {"&Category", 4}, {"&Feature", 6}, {"&GIS File", 6}}));
  EXPECT_TRUE(resources.HasIcon(IDI_GEOATT));
  EXPECT_TRUE(resources.HasIcon(IDI_ALERT));
  // The shared set falls back to an empty one when loading fails; equal ids show that it did load.
  EXPECT_EQ(GetModuleInstance()->DialogIds(), resources.DialogIds());
}

TEST(ModuleResources, TheChooserKeepsItsTabOrderAndPlaces) {
  const DialogTemplate* chooser = GetModuleInstance()->FindDialog(IDD_NEW_OR_EXISTING_MDB);
  ASSERT_NE(chooser, nullptr);
  // The order of the controls is the tab order and differs from the order on screen: the 2000
  // button at y 56 comes before the '97 button at y 36. With Existing hidden, the 2000 button is
  // therefore the first stop.
  ASSERT_EQ(chooser->controls.size(), 4u);
  struct Control {
    int id;
    const char* text;
    int x, y, w, h;
  } expected[] = {
      {1, "&Existing", 10, 16, 120, 14},
      {1004, "New Acces&s 2000 Format", 10, 56, 120, 14},
      {1058, "File type> .MDB", 4, 4, 132, 9},
      {1005, "New A&ccess '97 Format", 10, 36, 120, 14},
  };
  for (size_t i = 0; i < 4; ++i) {
    const ControlTemplate& control = chooser->controls[i];
    EXPECT_EQ(control.id, expected[i].id);
    EXPECT_EQ(control.text, expected[i].text);
    EXPECT_EQ(control.rect.left, expected[i].x);
    EXPECT_EQ(control.rect.top, expected[i].y);
    EXPECT_EQ(control.rect.right - control.rect.left, expected[i].w);
    EXPECT_EQ(control.rect.bottom - control.rect.top, expected[i].h);
  }
  // The button type is a number held in the low style bits, not a flag, so the other bits are
  // masked off before the comparison.
  EXPECT_EQ(chooser->controls[0].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

}  // namespace

namespace {

// Faults a template can hide until a dialog runs: two controls with one id
// (GetDlgItem finds only the first) and controls outside the dialog.
TEST(ModuleResources, EveryTemplateHasUniqueIdsAndKeepsItsControlsInside) {
  const CResourceSet& resources = *GetModuleInstance();
  for (UINT id : resources.DialogIds()) {
    const DialogTemplate& dialog = *resources.FindDialog(id);
    // The set starts afresh for each dialog, since an id has to be unique only within its own
    // template.
    std::set<int> seen;
    for (const ControlTemplate& control : dialog.controls) {
      SCOPED_TRACE("dialog " + std::to_string(id) + ", control " + std::to_string(control.id));
      // IDC_STATIC is the common id of labels that the code does not look up, so it may repeat.
      if (control.id != IDC_STATIC) {
        EXPECT_TRUE(seen.insert(control.id).second) << "id used twice";
      }
      EXPECT_GE(control.rect.left, 0);
      EXPECT_GE(control.rect.top, 0);
      // A control may touch the dialog's right or bottom edge but not pass it.
      EXPECT_LE(control.rect.right, dialog.rect.right);
      EXPECT_LE(control.rect.bottom, dialog.rect.bottom);
    }
  }
}

}  // namespace
