// The "GIS Smart Prompting" command and dialog over real template and output
// databases, run by the scripted driver.
#include "prompting/smart_prompting.h"

#include <fstream>

#include "core/automation/automation_calls.h"
#include "core/module_settings.h"
#include "grid/gridinput.h"
#include "mfc/userinput.h"
#include "prompting/number_text.h"
#include "prompting/prompt_state.h"
#include "core/link_data.h"
#include "registry/registry.h"
#include <cmath>
#include <cstring>
#include "prompting_driver.h"
#include "prompting_fixture.h"

namespace {

// Drives the smart prompting command against scratch template and output databases. A test fills
// the shared SmartPromptArgs, queues steps on prompting_, and only then calls RunSmartPrompting,
// which plays them while the dialog is open. The queued lambdas copy what the grid shows into
// locals captured by reference, and these are compared once the command has returned. Results also
// come back through globals such as g_lispResultCode and through the rows written to the
// databases. A few tests call the number, key and registry helpers directly, without a dialog.
constexpr int GRID = IDC_PROMPT_GRID;

// The cast is unchecked, so this holds only for the dialog that RunSmartPrompting opens.
HWND GridOf(CDialog& dialog) { return static_cast<CSmartPromptDlg&>(dialog).GridHandle(); }

class SmartPromptingTest : public PromptingDialogFixture {
 protected:
  void SetUp() override {
    PromptingDialogFixture::SetUp();
    // A saved run leaves 1 in this global, so it is put back before each test.
    g_lispResultCode = 0;
    // The order of these calls is the order of the grid rows: NAME is row 1, COUNT 2, HEIGHT 3,
    // KIND 4, NOTE 5, AREA 6, LAT 7 and NORTH 8. Tests address cells by these numbers, so a new
    // TREE field belongs at the end; one put in between shifts the rows after it.
    AddField("TREE", "~NAME", "Tree name");
    AddField("TREE", ".COUNT", "Count");
    AddField("TREE", "..HEIGHT", "Height");
    // The doubled comma puts an empty item in the pick list, which has to survive the split.
    AddField("TREE", "KIND", "Kind", "PINE", "OAK,PINE,,ELM");
    AddField("TREE", "NOTE", "Note", "$EQN=$DSC", "X");
    AddField("TREE", "AREA", "Area", "$EQN=HEIGHT*2", "X");
    AddField("TREE", "LAT", "Latitude", "$EQN=$LAT", "X");
    AddField("TREE", "NORTH", "Northing", "$EQN=$NOR", "X");
    // TRUCK shares its first two letters with TREE, which makes "TR" an ambiguous description.
    AddField("TRUCK", "PLATE", "Plate");
    AddField("POLE", "H", "Height");
    SetArguments("17", "TREE");
  }

  // The grid's texts of column `col`, rows 1 to the row count.
  static std::vector<std::string> Column(CDialog& dialog, int col) {
    // Grid rows count from 1, so the text of row n ends up at index n - 1 of the vector.
    std::vector<std::string> texts;
    for (int row = 1; row <= GridGetMaxRows(GridOf(dialog)); ++row)
      texts.push_back(GridGetText(GridOf(dialog), col, row).str());
    return texts;
  }

  // TypeCellText answers with an error text that is empty on success, so a refused entry fails the
  // test at once. Column 2 holds the values, column 1 the prompts.
  static void Type(CDialog& dialog, int row, const char* text) {
    EXPECT_EQ(gridinput::TypeCellText(dialog, GRID, 2, row, text), "") << text;
  }

  // Checks only that the click was delivered. A save that is refused leaves the dialog open, so
  // callers look at IsModalEnded or the result code for the outcome.
  static void ClickOk(CDialog& dialog) { EXPECT_EQ(userinput::Click(dialog, IDOK), ""); }
};

}  // namespace

TEST_F(SmartPromptingTest, TheFeatureIsLoadedIntoTheGridWithItsCellsAndDefaults) {
  std::vector<std::string> labels, values;
  std::vector<int> kinds;
  std::vector<CString> items;
  CString title, key, table, counter;
  prompting_.Then([&](CDialog& dialog) {
    labels = Column(dialog, 1);
    values = Column(dialog, 2);
    for (int row = 1; row <= GridGetMaxRows(GridOf(dialog)); ++row) {
      GridCellType type;
      GridGetCellType(GridOf(dialog), 2, row, &type);
      kinds.push_back(type.kind);
      // Row 4 is KIND, the one combo cell; its items are copied out here because the grid is gone
      // after the run.
      if (row == 4) items = type.items;
    }
    dialog.GetWindowText(title);
    dialog.GetDlgItemText(IDC_PROMPT_KEY_LABEL, key);
    dialog.GetDlgItemText(IDC_PROMPT_FEATURE_EDIT, table);
    dialog.GetDlgItemText(IDC_PROMPT_IMAGE_COUNTER, counter);
  });
  // Steps play in the order they were queued, so the cancel has to come after the lambda that
  // reads the grid.
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Tree name", "Count", "Height", "Kind", "Note", "Area", "Latitude", "Northing"}));
  // AREA is HEIGHT*2 with a blank height counted as 0, hence "0". LAT stays blank because no
  // latitude was given, and NOTE takes the point's description, TREE.
  EXPECT_EQ(values, (std::vector<std::string>{"", "", "", "PINE", "TREE", "0", "", "5000"}));
  // Having an expression does not alone make a cell read-only: NOTE, filled from the description,
  // stays an edit cell, while AREA, LAT and NORTH are static.
  EXPECT_EQ(kinds, (std::vector<int>{GRID_KIND_EDIT, GRID_KIND_EDIT, GRID_KIND_EDIT, GRID_KIND_COMBO, GRID_KIND_EDIT,
                                     GRID_KIND_STATIC, GRID_KIND_STATIC, GRID_KIND_STATIC}));
  EXPECT_EQ(items, (std::vector<CString>{"OAK", "PINE", "", "ELM"}));
  EXPECT_EQ(title, "GIS Smart Prompting - Entity has no GIS Data");
  EXPECT_EQ(key, "PT_ID : 17");
  EXPECT_EQ(table, "TREE");
  EXPECT_EQ(counter, "0 / 0");
  EXPECT_EQ(g_lispResultCode, 0);
  // The field list is filled while the dialog is open and must be empty again after a cancel.
  EXPECT_TRUE(g_promptFieldNames.IsEmpty());
  // The template got its link table.
  EXPECT_EQ(Columns(templatePath_, "KGIS_LINKS"),
            (std::vector<std::string>{"GIS_NAME", "TABLE_NAME", "LPN_NAME", "IS_CURRENT"}));
}

// "TR" fits TREE and TRUCK and takes TREE; "tru" shows that case is ignored. With neither
// description nor link the choice is POLE, although it was added last, so insertion order does not
// decide. A current link chooses both the feature and its table, which may have another name, as
// CARS for TRUCK.
TEST_F(SmartPromptingTest, TheFeatureIsChosenByDescriptionOrByTheCurrentLink) {
  struct Case {
    const char* description;
    const char* link;  // the current link's feature and table
    const char* feature;
    const char* table;
  } cases[] = {
      {"TR", nullptr, "TREE", "TREE"},
      {"tru", nullptr, "TRUCK", "TRUCK"},
      {nullptr, nullptr, "POLE", "POLE"},
      {nullptr, "TRUCK|CARS", "TRUCK", "CARS"},
  };
  {
    // The table has to exist before the loop, since each case starts by deleting its rows.
    CDaoDatabase db;
    db.Open(templatePath_.c_str());
    CreateLinksTableIfMissing(db);
    db.Close();
  }
  for (const Case& c : cases) {
    // A current link steers the choice, so none may carry over from one case to the next.
    Execute(templatePath_, "DELETE FROM [KGIS_LINKS]");
    if (c.link) {
      CString link = c.link;
      int bar = link.Find('|');
      Execute(templatePath_, "INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [IS_CURRENT]) VALUES (?, ?, 'YES')",
              {COleVariant(link.Left(bar)), COleVariant(link.Mid(bar + 1))});
    }
    SetArguments("1", c.description);
    CString feature, table;
    prompting_.Then([&](CDialog& dialog) {
      dialog.GetDlgItemText(IDC_PROMPT_FEATURE_COMBO, feature);
      dialog.GetDlgItemText(IDC_PROMPT_FEATURE_EDIT, table);
    });
    prompting_.Click(IDCANCEL);
    RunSmartPrompting();
    EXPECT_EQ(feature, c.feature) << (c.description ? c.description : c.link ? c.link : "none");
    EXPECT_EQ(table, c.table);
  }
}

// The globals are checked inside the lambda because they are emptied when the dialog ends. POLE
// has one field and no expression, so one name and no special cell may be left over from TREE's
// eight rows.
TEST_F(SmartPromptingTest, ChoosingAnotherFeatureReloadsTheGrid) {
  std::vector<std::string> labels;
  prompting_.Then([&](CDialog& dialog) {
    EXPECT_EQ(userinput::SelectItemText(dialog, IDC_PROMPT_FEATURE_COMBO, "POLE"), "");
    labels = Column(dialog, 1);
    EXPECT_EQ(g_promptFieldNames.GetSize(), 1);
    EXPECT_TRUE(g_promptSpecialCells.IsEmpty());
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(labels, std::vector<std::string>{"Height"});
}

// With the flag set, the dialog runs only if the description names a feature whole or once its
// digits are dropped. "POLE7" becomes "POLE"; "TREE12" ends as "TREE" even though a feature TREE12
// exists; "12" has nothing left without digits and "OAK" matches no feature, so both are refused
// and stay unchanged. With the flag at 0, or without a description, the dialog runs regardless.
TEST_F(SmartPromptingTest, TheFallbackNeedsTheDescriptionWholeOrWithoutItsDigits) {
  AddField("TREE12", "X", "X");
  struct Case {
    const char* description;
    int fromDescription;
    bool runs;
    const char* after;
  } cases[] = {
      {"TREE12", 1, true, "TREE"}, {"tree", 1, true, "tree"}, {"POLE7", 1, true, "POLE"},  {"12", 1, false, "12"},
      {"OAK", 1, false, "OAK"},    {"OAK", 0, true, "OAK"},   {nullptr, 1, true, nullptr},
  };
  for (const Case& c : cases) {
    SetArguments("1", c.description, c.fromDescription);
    // The driver keeps its dialogs over the cases, so a run is recognised by the count growing.
    size_t dialogsBefore = prompting_.Dialogs().size();
    prompting_.Click(IDCANCEL);
    RunSmartPrompting();
    bool ran = prompting_.Dialogs().size() > dialogsBefore;
    EXPECT_EQ(ran, c.runs) << c.description;
    // When no dialog opened, the queued cancel was not used up and would be played in the next
    // case; a new driver drops it.
    if (!ran) prompting_ = PromptingDriver();
    // Building a std::string from a null pointer is undefined, so null is compared as the text
    // "<null>" on both sides.
    EXPECT_EQ(SmartPromptArgs.pointDescription ? std::string(SmartPromptArgs.pointDescription) : "<null>",
              c.after ? c.after : "<null>");
    EXPECT_EQ(g_lispResultCode, 0);
  }
}

TEST_F(SmartPromptingTest, ATemplateWithoutFeaturesRunsNoDialogForTheFallback) {
  std::string other = PathOf("other.mdb");
  ASSERT_TRUE(dialog_test::MakeDatabase(other, false));
  // The argument texts are malloc memory owned by SmartPromptArgs: the old one is released before
  // a new acad_strdup copy takes its place.
  ReleaseMallocText(SmartPromptArgs.templatePath);
  SmartPromptArgs.templatePath = acad_strdup(other.c_str());
  SmartPromptArgs.featureFromDescription = 1;
  RunSmartPrompting();
  EXPECT_TRUE(prompting_.Dialogs().empty());
  EXPECT_EQ(g_lispResultCode, 0);
}

// Each OK stops at the first bad row. The first reports the blank NAME although COUNT already
// holds 12.5; with NAME filled the second reports COUNT; with COUNT at 4 the third reports HEIGHT,
// as 1e999 overflows a double. Each time the offending cell must become active and be in edit
// mode, ready for the correction.
TEST_F(SmartPromptingTest, TheSaveChecksComeInTheirOrderAndKeepTheDialogOpen) {
  std::vector<std::pair<int, int>> activeCells;
  auto noteActiveCell = [&](CDialog& dialog) {
    int col = 0, row = 0;
    GridGetActiveCell(GridOf(dialog), &col, &row);
    activeCells.emplace_back(col, row);
    EXPECT_TRUE(GridGetEditMode(GridOf(dialog)));
  };
  prompting_.Then([&](CDialog& dialog) {
    Type(dialog, 2, "12.5");
    ClickOk(dialog);
    noteActiveCell(dialog);
    Type(dialog, 1, "OAK 1");
    ClickOk(dialog);
    noteActiveCell(dialog);
    Type(dialog, 2, "4");
    Type(dialog, 3, "1e999");
    ClickOk(dialog);
    noteActiveCell(dialog);
    EXPECT_FALSE(dialog.IsModalEnded());
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  // Messages name the column without its markers, so "~NAME" appears as NAME.
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{
                "Attribute NAME must be set!",
                "Attribute COUNT must be an integer value!\n(From -2 147 483 648 through 2 147 483 647)",
                "Attribute HEIGHT must be a real value!\n(From -1.7E+308 through 1.7E+308)"}));
  EXPECT_EQ(activeCells, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}}));
  // The output file does not exist beforehand, so its absence shows that the checks run before any
  // database is created.
  EXPECT_FALSE(std::filesystem::exists(outputPath_));
  EXPECT_EQ(g_lispResultCode, 0);
  EXPECT_EQ(ReadModuleSetting(SETTING_CURRENT_FEATURE), "") << "nothing was saved";
}

TEST_F(SmartPromptingTest, ASavedRecordIsWrittenLinkedAndLoadedAgain) {
  // The value counts only together with its given flag, as the other tests show by a blank
  // latitude.
  SmartPromptArgs.latitude = 33.25;
  SmartPromptArgs.latitudeGiven = 1;
  prompting_.Then([&](CDialog& dialog) {
    // The apostrophe would end a quoted SQL text early, so the name has to reach the database and
    // come back intact.
    Type(dialog, 1, "O'NEIL");
    Type(dialog, 3, "2.5");
    EXPECT_EQ(GridGetText(GridOf(dialog), 2, 6), "5") << "the expression follows the typed height";
    // Typed twice so that a recalculation after the first entry would show up by putting the
    // description, TREE, back into the cell.
    Type(dialog, 5, "TYPED");
    Type(dialog, 5, "TYPED NOTE");
    EXPECT_EQ(GridGetText(GridOf(dialog), 2, 5), "TYPED NOTE") << "a description cell keeps what was typed";
    ClickOk(dialog);
  });
  RunSmartPrompting();
  EXPECT_EQ(prompting_.ErrorText(), "");
  EXPECT_EQ(g_lispResultCode, 1);
  EXPECT_EQ(std::string(SmartPromptArgs.pointDescription), "TREE");
  // Columns run PT_ID, GIS_KEY, then the fields in row order. The blank COUNT is stored as null,
  // not 0, and AREA as the computed 2.5*2 = 5.
  EXPECT_EQ(Rows(outputPath_, "SELECT * FROM [TREE]"),
            std::vector<std::string>{"17|TREE|O'NEIL|<null>|2.5|PINE|TYPED NOTE|5|33.25|5000"});
  EXPECT_EQ(Rows(templatePath_, "SELECT [GIS_NAME], [TABLE_NAME], [IS_CURRENT] FROM [KGIS_LINKS]"),
            std::vector<std::string>{"TREE|TREE|YES"});
  EXPECT_EQ(ReadModuleSetting(SETTING_CURRENT_FEATURE), "TREE");
  // The stored state is a sign for the form check box, the output path, "|" and the form name: "-"
  // and nothing after the bar mean no form.
  EXPECT_EQ(ReadModuleSetting(SETTING_PROMPT_DIALOG_STATE), CString("-") + outputPath_.c_str() + "|");
  EXPECT_EQ(g_formsArgument, nullptr);
  EXPECT_EQ(g_daoReady, 0);

  // The record comes back for its key; an ungiven latitude keeps the stored one.
  SetArguments("17", "TREE");
  std::vector<std::string> values;
  prompting_.Then([&](CDialog& dialog) { values = Column(dialog, 2); });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(values, (std::vector<std::string>{"O'NEIL", "", "2.5", "PINE", "TREE", "5", "33.25", "5000"}))
      << "the description cell takes the point's description, as the record has no DESCRIPTION column";
}

// Two runs usually fall in the same second, so the second key gets a suffix such as "-2". atol
// stops at the dash, which lets the comparison with the start time hold for both forms.
TEST_F(SmartPromptingTest, AutomaticKeysAreTheTimeAndNeverRepeat) {
  std::vector<std::string> keys;
  for (int i = 0; i < 2; ++i) {
    // Set again in each pass because the command overwrites keyValue with the key it made.
    SetArguments("#AUTO#", "TREE");
    prompting_.Then([&](CDialog& dialog) {
      Type(dialog, 1, "A");
      ClickOk(dialog);
    });
    long before = static_cast<long>(std::time(nullptr));
    RunSmartPrompting();
    keys.push_back(SmartPromptArgs.keyValue);
    EXPECT_GE(std::atol(SmartPromptArgs.keyValue), before);
  }
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_EQ(Rows(outputPath_, "SELECT [PT_ID] FROM [TREE]"), keys);
}

// Enter acts by position. From column 1 of row 3 it goes to column 2 of the same row; from row 8,
// the last, while editing, it wraps to row 1; on a value cell not being edited it starts the edit
// and stays. F4 leaves the grid for the OK button.
TEST_F(SmartPromptingTest, EnterAndTabMoveTheActiveCell) {
  std::vector<std::pair<int, int>> cells;
  auto note = [&](CDialog& dialog) {
    int col = 0, row = 0;
    GridGetActiveCell(GridOf(dialog), &col, &row);
    cells.emplace_back(col, row);
  };
  prompting_.Then([&](CDialog& dialog) {
    HWND grid = GridOf(dialog);
    EXPECT_EQ(::GetFocus(), grid);
    note(dialog);  // column 2 of row 1
    GridSetActiveCell(grid, 1, 3);
    userinput::PressKey(dialog, VK_RETURN);
    note(dialog);  // column 1: on to column 2 of the row
    GridSetActiveCell(grid, 2, 8);
    GridSetEditMode(grid, TRUE);
    userinput::PressKey(dialog, VK_RETURN);
    note(dialog);  // the last row while editing: back to row 1
    EXPECT_FALSE(dialog.IsModalEnded()) << "Enter in the grid saves nothing";
    GridSetActiveCell(grid, 2, 2);
    EXPECT_FALSE(GridGetEditMode(grid));
    userinput::PressKey(dialog, VK_RETURN);
    EXPECT_TRUE(GridGetEditMode(grid)) << "Enter on a value cell starts editing it";
    note(dialog);
    userinput::PressKey(dialog, VK_F4);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDOK);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], std::make_pair(2, 1));
  EXPECT_EQ(cells[1], std::make_pair(2, 3));
  EXPECT_EQ(cells[2], std::make_pair(2, 1));
  EXPECT_EQ(cells[3], std::make_pair(2, 2));
}

TEST_F(SmartPromptingTest, TheSameSaveGoesThroughOdbc) {
  // Removing the data source's file makes the first save start without a TREE table.
  std::filesystem::remove(SurveyDataSource());
  ReleaseMallocText(SmartPromptArgs.outputDatabase);
  SmartPromptArgs.outputDatabase = acad_strdup("ODBC;DSN=SURVEY");
  ReleaseMallocText(SmartPromptArgs.keyValue);
  SmartPromptArgs.keyValue = acad_strdup("p17");
  // Both passes use the same key, so the second must update the record: one row remains, with
  // SECOND in it.
  for (const char* name : {"FIRST", "SECOND"}) {
    prompting_.Then([&](CDialog& dialog) {
      Type(dialog, 1, name);
      Type(dialog, 2, "4");
      ClickOk(dialog);
    });
    RunSmartPrompting();
    EXPECT_EQ(prompting_.ErrorText(), "");
    EXPECT_EQ(g_lispResultCode, 1);
  }
  // The key p17 is stored in capitals. A blank HEIGHT is null, while a blank LAT is an empty text.
  EXPECT_EQ(Rows("ODBC;DSN=SURVEY", "SELECT * FROM [TREE]"),
            std::vector<std::string>{"P17|TREE|SECOND|4|<null>|PINE|TREE|0||5000"});
  EXPECT_EQ(std::string(SmartPromptArgs.pointDescription), "TREE");
  // The dialog finds the record again through the data source.
  std::vector<std::string> values;
  prompting_.Then([&](CDialog& dialog) { values = Column(dialog, 2); });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values[0], "SECOND");
}

// The output file exists but cannot be opened as a database. The save must fail before anything is
// written, leaving the typed value in the grid and the file's bytes unchanged.
TEST_F(SmartPromptingTest, ADatabaseFailureBeforeTheRecordKeepsTheDialogAndItsValues) {
  WriteFile(outputPath_, "not a database");
  CString typed;
  prompting_.Then([&](CDialog& dialog) {
    Type(dialog, 1, "KEPT");
    ClickOk(dialog);
    EXPECT_FALSE(dialog.IsModalEnded());
    typed = GridGetText(GridOf(dialog), 2, 1);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(typed, "KEPT");
  // The file is refused when the feature is loaded and again when it is saved.
  ASSERT_EQ(prompting_.MessageBoxes().size(), 2u);
  for (const auto& box : prompting_.MessageBoxes()) EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(g_lispResultCode, 0);
  EXPECT_EQ(ReadFile(outputPath_), "not a database");
  EXPECT_EQ(g_daoReady, 0);
}

namespace {

// Global because the double is installed through a plain function pointer, which cannot carry
// captured state.
std::vector<std::string> g_formsCalls;
int FakeFormsDll(const char* dll, const char* progId1, const char* progId2, const char* method, const char* argument) {
  g_formsCalls.push_back(std::string(method) + " " + argument);
  // Names are separated by "|". The empty entries between the bars are kept as items, while the
  // final bar adds none, so the combo gets two blanks and two names.
  g_automationResult = acad_strdup("Tree form|||Pole form|");
  return 1;
}

// Returns void because ASSERT macros need it; a failure leaves only this helper and the calling
// test goes on. A null value creates the key alone, and the size of a written text includes its
// closing zero.
void SetRegistryValue(const char* subKey, const char* value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (value)
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(key);
}

}  // namespace

TEST_F(SmartPromptingTest, FormsAreListedAndTheChoiceIsKeptForTheOutputDatabase) {
  SetRegistryValue(".mdb", "access.application.8");
  Touch(PathOf("formsx97.dll"));
  g_promptFormsDllCall = FakeFormsDll;
  g_formsCalls.clear();
  // The state is stored in capitals on purpose: path and form name must be matched without regard
  // to case, and the save then writes both back in their real spelling.
  std::string upperOutput = CString(outputPath_.c_str()).MakeUpper().str();
  ASSERT_TRUE(WriteModuleSetting(("+" + upperOutput + "|POLE FORM").c_str(), SETTING_PROMPT_DIALOG_STATE));
  std::vector<std::string> forms;
  CString chosen;
  int useForm = -1;
  prompting_.Then([&](CDialog& dialog) {
    auto& combo = *static_cast<CComboBox*>(dialog.GetDlgItem(IDC_PROMPT_FORM_COMBO));
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString item;
      combo.GetLBText(i, item);
      forms.push_back(item.str());
    }
    combo.GetWindowText(chosen);
    useForm = static_cast<int>(dialog.IsDlgButtonChecked(IDC_PROMPT_USE_FORM));
    Type(dialog, 1, "A");
    ClickOk(dialog);
  });
  RunSmartPrompting();
  // Put back before the checks, so an ASSERT that ends the test early cannot leave the double
  // installed for later tests.
  g_promptFormsDllCall = CallFormsDll;
  EXPECT_EQ(g_formsCalls, std::vector<std::string>{"getforms " + outputPath_});
  // The combo is sorted, blanks first, so Pole form precedes Tree form although the library listed
  // it second.
  EXPECT_EQ(forms, (std::vector<std::string>{"", "", "Pole form", "Tree form"}));
  EXPECT_EQ(chosen, "Pole form");
  EXPECT_EQ(useForm, 1);
  EXPECT_EQ(g_accessVersion, 1);
  ASSERT_NE(g_formsArgument, nullptr);
  EXPECT_EQ(std::string(g_formsArgument), outputPath_ + "|Pole form");
  EXPECT_EQ(ReadModuleSetting(SETTING_PROMPT_DIALOG_STATE), ("+" + outputPath_ + "|Pole form").c_str());
  // These globals outlive the test, and others expect no forms argument and version 0 at their
  // end.
  ReleaseMallocText(g_formsArgument);
  g_accessVersion = 0;
}

// The stored "+" asks for a form, but with no forms to offer the box must come up both disabled
// and unchecked.
TEST_F(SmartPromptingTest, WithoutFormsTheChoiceIsDisabled) {
  ASSERT_TRUE(WriteModuleSetting(("+" + outputPath_ + "|F").c_str(), SETTING_PROMPT_DIALOG_STATE));
  bool enabled = true;
  int useForm = -1;
  prompting_.Then([&](CDialog& dialog) {
    enabled = dialog.GetDlgItem(IDC_PROMPT_USE_FORM)->IsWindowEnabled();
    useForm = static_cast<int>(dialog.IsDlgButtonChecked(IDC_PROMPT_USE_FORM));
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_FALSE(enabled);
  EXPECT_EQ(useForm, 0);
  EXPECT_EQ(g_accessVersion, 0);
}

// Covers three kinds of slot: null, a file that exists and a path whose file is gone. Only the
// existing file shows "1" and is counted, hence "1 / 1". The table also lacks columns for most of
// TREE's fields, and the save must go through all the same.
TEST_F(SmartPromptingTest, TheImageRowsOfTheRecordFollowTheFields) {
  std::string picture = PathOf("tree.jpg");
  Touch(picture);
  MakeTable(outputPath_, "TREE",
            {{"PT_ID", dbText},
             {"GIS_KEY", dbText},
             {"NAME", dbText},
             {"IMAGE_KGIS/1", dbText},
             {"IMAGE_KGIS/2", dbText},
             {"IMAGE_KGIS/3", dbText},
             {"LABEL/2", dbText}});
  Execute(outputPath_, "INSERT INTO [TREE] VALUES ('17', 'TREE', 'OAK', NULL, ?, ?, 'bark')",
          {COleVariant(picture.c_str()), COleVariant(PathOf("gone.jpg").c_str())});
  std::vector<std::string> labels, values;
  CString counter;
  prompting_.Then([&](CDialog& dialog) {
    labels = Column(dialog, 1);
    values = Column(dialog, 2);
    dialog.GetDlgItemText(IDC_PROMPT_IMAGE_COUNTER, counter);
    // The paths run parallel to the grid from index 0: eight fields, then three images, which puts
    // IMAGE_KGIS/2, row 10, at index 9.
    EXPECT_EQ(g_promptImagePaths.GetSize(), 11);
    EXPECT_EQ(g_promptImagePaths[9], picture.c_str());
    EXPECT_EQ(g_promptImagePaths[10], "No image!");
    EXPECT_EQ(g_promptImageLabels.GetSize(), 6);
    EXPECT_EQ(g_promptImageLabels[3], "bark");
    EXPECT_EQ(g_currentImagePath, picture.c_str());
    ClickOk(dialog);
  });
  RunSmartPrompting();
  // An ASSERT, because begin() + 8 below would run past the end of a shorter vector.
  ASSERT_EQ(labels.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(labels.begin() + 8, labels.end()),
            (std::vector<std::string>{"IMAGE_KGIS/1", "IMAGE_KGIS/2", "IMAGE_KGIS/3"}));
  EXPECT_EQ(std::vector<std::string>(values.begin() + 8, values.end()), (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(counter, "1 / 1");
  // The save keeps the found image and marks the free slots.
  EXPECT_EQ(Rows(outputPath_, "SELECT [IMAGE_KGIS/1], [IMAGE_KGIS/2], [IMAGE_KGIS/3], [LABEL/2] FROM [TREE]"),
            std::vector<std::string>{"No image!|" + picture + "|No image!|bark"});
}

TEST_F(SmartPromptingTest, TheTitleTellsWhetherTheEntityIsLinked) {
  // The link data is attached before the run; only the title is expected to change with it.
  ASSERT_EQ(WriteGisXData(entity_, "t", "o", "TREE", "PT_ID", "1"), RTNORM);
  CString title;
  prompting_.Then([&](CDialog& dialog) { dialog.GetWindowText(title); });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_EQ(title, "GIS Smart Prompting - Entity has GIS Data");
}

TEST_F(SmartPromptingTest, TabInTheGridGoesToTheNextRow) {
  std::vector<std::pair<int, int>> cells;
  prompting_.Then([&](CDialog& dialog) {
    HWND grid = GridOf(dialog);
    GridSetActiveCell(grid, 2, 8);
    userinput::PressKey(dialog, VK_TAB);
    int col = 0, row = 0;
    GridGetActiveCell(grid, &col, &row);
    cells.emplace_back(col, row);
    GridSetActiveCell(grid, 2, 3);
    userinput::PressKey(dialog, VK_TAB);
    GridGetActiveCell(grid, &col, &row);
    cells.emplace_back(col, row);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  // The dialog moves to column 1 of the next row; the grid's own Tab then
  // steps one cell on, so Tab walks down column 2.
  ASSERT_EQ(cells.size(), 2u);
  // Row 8 is the last, so Tab wraps to row 1; from row 3 it reaches row 4. Only the rows are
  // checked.
  EXPECT_EQ(cells[0].second, 1);
  EXPECT_EQ(cells[1].second, 4);
}

// The result is 2 for an integer that fits 32 bits, 1 for another number and 0 for text that is no
// usable number. The value is written in each case: "12abc" gives 0 with the 12 read so far, and
// an empty text counts as the integer 0. A whole number past the range returns 1 with the value
// held at 2147483647, while one with a decimal point keeps its full value.
TEST(PromptingHelpers, NumbersAreReadAsIntegersOrReals) {
  struct Case {
    const char* text;
    int kind;
    double value;
  } cases[] = {
      {"42", 2, 42},
      {"0x1F", 2, 31},
      {"2147483648", 1, 2147483647},
      {"0x1FFFFFFFF", 1, 2147483647},
      {"1.5", 1, 1.5},
      {"1e999", 0, HUGE_VAL},
      {"12abc", 0, 12},
      {"99999999999.5", 1, 99999999999.5},
      {"", 2, 0},
      {"-2147483648", 2, -2147483648.0},
  };
  for (const Case& c : cases) {
    // Starts at -1, which no case expects, so a value left unwritten is noticed.
    double value = -1;
    EXPECT_EQ(ParseNumberText(c.text, &value), c.kind) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST_F(SmartPromptingTest, TheAccessVersionComesFromTheRegistry) {
  EXPECT_EQ(GetInstalledAccessVersion(), 0);
  SetRegistryValue(".mdb", "Access.Application.8");
  EXPECT_EQ(GetInstalledAccessVersion(), 1);
  // The default value still names version 8 here, so this shows that the subkey for 9 takes
  // precedence.
  SetRegistryValue(".mdb\\Access.Application.9", nullptr);
  EXPECT_EQ(GetInstalledAccessVersion(), 2);
}

// The registry files that the README and tavo --help give for the two libraries.
TEST_F(SmartPromptingTest, TheRegistryFilesTheHelpGivesChooseTheirFormsLibraries) {
  const struct {
    const char* file;
    int version;
  } cases[] = {
      {"[HKEY_CLASSES_ROOT\\.mdb\\Access.Application.9]\n", 2},
      {"[HKEY_CLASSES_ROOT\\.mdb]\n@=sz:Access.Application.8\n", 1},
      {"[HKEY_CLASSES_ROOT\\.mdb]\n@=sz:Access.Application.7\n", 0},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // version is read; trunc removes the previous case's text.
    std::ofstream(PathOf("registry.reg"), std::ios::trunc) << c.file;
    EXPECT_EQ(GetInstalledAccessVersion(), c.version) << c.file;
  }
}

TEST_F(SmartPromptingTest, TheCloseBoxEndsLikeCancelAndEmptiesTheLists) {
  // Preset to 1 so that the 0 below must come from the close itself.
  g_lispResultCode = 1;
  prompting_.Then([&](CDialog& dialog) {
    Type(dialog, 1, "A");
    EXPECT_EQ(userinput::Close(dialog), "");
  });
  RunSmartPrompting();
  EXPECT_EQ(g_lispResultCode, 0);
  EXPECT_EQ(g_daoReady, 0);
  EXPECT_TRUE(g_promptFieldNames.IsEmpty());
  EXPECT_TRUE(g_promptFieldTypes.empty());
  EXPECT_FALSE(std::filesystem::exists(outputPath_));
}

// The calls depend on each other: the helper remembers earlier keys, numbers repeats within a
// second from 2, and starts without a suffix when the second changes.
TEST(PromptingHelpers, KeysMadeInOneSecondGetASuffix) {
  EXPECT_EQ(MakeAutomaticKey(1000), "1000");
  EXPECT_EQ(MakeAutomaticKey(1000), "1000-2");
  EXPECT_EQ(MakeAutomaticKey(1000), "1000-3");
  EXPECT_EQ(MakeAutomaticKey(1001), "1001");
}

// The link says Trees while the table is read as TREES. The first save creates it and the later
// ones must find it despite the case. Key 17 comes twice and updates its record, so three saves
// leave two rows.
TEST_F(SmartPromptingTest, AMixedCaseLinkedTableIsSavedIntoAgainAndAgain) {
  {
    CDaoDatabase db;
    db.Open(templatePath_.c_str());
    CreateLinksTableIfMissing(db);
    db.Close();
  }
  Execute(templatePath_,
          "INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [IS_CURRENT]) VALUES ('TREE', 'Trees', 'YES')");
  for (const char* key : {"17", "18", "17"}) {
    SetArguments(key, "TREE");
    prompting_.Then([&](CDialog& dialog) {
      Type(dialog, 1, key);
      ClickOk(dialog);
    });
    RunSmartPrompting();
    EXPECT_EQ(prompting_.ErrorText(), "") << key;
    EXPECT_EQ(g_lispResultCode, 1) << "save of " << key;
  }
  EXPECT_EQ(Rows(outputPath_, "SELECT [PT_ID], [NAME] FROM [TREES] ORDER BY [PT_ID]"),
            (std::vector<std::string>{"17|17", "18|18"}));
}

TEST_F(SmartPromptingTest, APickListTakesOnlyItsItemsAndStillShowsAForeignDefault) {
  AddField("TREE", "SPECIES", "Species", "WILLOW", "OAK,PINE");
  CString typed, afterPick;
  prompting_.Then([&](CDialog& dialog) {
    EXPECT_EQ(GridGetText(GridOf(dialog), 2, 9), "WILLOW") << "a default outside the list is shown";
    // Called directly and not through Type, which expects success; here the error text is the
    // wanted result.
    typed = gridinput::TypeCellText(dialog, GRID, 2, 9, "NOTINLIST");
    EXPECT_EQ(gridinput::PickCellItemText(dialog, GRID, 2, 9, "OAK"), "");
    afterPick = GridGetText(GridOf(dialog), 2, 9);
  });
  prompting_.Click(IDCANCEL);
  RunSmartPrompting();
  EXPECT_NE(typed, "") << "typing a text that is no item is refused";
  EXPECT_EQ(afterPick, "OAK");
}
