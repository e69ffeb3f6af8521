// The Preview/Edit Values grid in the scripted driver: how it fills in both
// modes, orders its rows and columns, locks and moves, and what a save
// writes. F11 and F12 are the tests' own keys: at F12 the probe takes a
// picture, at F11 it tells the dialog of a size it did not start with.
#include <gtest/gtest.h>

#include <map>

#include "core/dialogs/common_dialogs.h"
#include "dao/dao.h"
#include "dbutil/preview_grid.h"
#include "db_fixture.h"
#include "dialog_fixture.h"
#include "res/resource.h"

namespace {

// A copy of all that a test may check about the open dialog. The window is gone when DoModal
// returns, so nothing can be asked of the grid afterwards.
struct GridPicture {
  std::vector<std::vector<std::string>> cells;  // [row][col]: row 0 the headers, column 0 the labels
  std::vector<unsigned char> kinds;             // of row 1, by column
  std::vector<double> widths;
  int activeCol = 0, activeRow = 0;
  bool saveEnabled = false;
  int focusId = 0;
  std::vector<std::pair<std::string, std::string>> types;  // g_tableFieldTypes
  // The entries start at 0 while grid rows start at 1: locks[2] belongs to grid row 3.
  std::vector<bool> locks;                                 // by row
  CSize client;
  BOOL maximized = FALSE;
  std::map<int, CRect> places;  // by control id, in client pixels
  // Takes the column first, as the grid functions do, although cells is stored by row. A cell
  // outside the picture throws, which fails the test instead of reading past the end.
  const std::string& at(int col, int row) const { return cells.at(row).at(col); }
  // Leaves out the label in column 0, so the first text is that of grid column 1. Row(0) gives the
  // headers.
  std::vector<std::string> Row(int row) const { return {cells.at(row).begin() + 1, cells.at(row).end()}; }
  // Leaves out the header row. Column(0) gives the row labels.
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> texts;
    for (size_t row = 1; row < cells.size(); ++row) texts.push_back(cells[row].at(col));
    return texts;
  }
};

// The dialog under test with two extra keys. The tests script an F12 wherever they want to look,
// and pictures collects the results in the order of the key presses.
class CProbeGridDlg : public CPreviewEditValuesDlg {
 public:
  std::vector<GridPicture> pictures;
  // Reads a lock from what the user sees of it, the colours of the row. Column 3 is the first
  // value column in feature mode, behind PT_ID and GIS_KEY. Both colours must match for the row to
  // count as locked.
  bool Locked(int row) const {
    COLORREF background = 0, text = 0;
    GridGetColor(gridWindow, 3, row, &background, &text);
    return background == GetSysColor(COLOR_INACTIVECAPTION) && text == GetSysColor(COLOR_INACTIVECAPTIONTEXT);
  }

 protected:
  // This function sees a key before the control with the focus does. Returning TRUE ends its
  // handling, so the grid never gets F11 or F12 and a picture does not disturb the active cell.
  // All else goes to the dialog's own handling, which the tests are about.
  BOOL PreTranslateMessage(MSG* msg) override {
    // The size is packed as WM_SIZE expects it, height 300 in the high word and width 500 in the
    // low word. Only the message is sent; the window keeps its real size.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F11) {
      // A size the dialog did not start with, as a resizing would give it.
      SendMessage(WM_SIZE, SIZE_RESTORED, (300 << 16) | 500);
      return TRUE;
    }
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_F12) return CPreviewEditValuesDlg::PreTranslateMessage(msg);
    GridPicture picture;
    const int rows = GridGetMaxRows(gridWindow), cols = GridGetMaxCols(gridWindow);
    // Both loops include the upper bound, because the maxima count data rows and columns and index
    // 0 holds the headers and labels. An empty grid therefore still gives one row with one cell.
    for (int row = 0; row <= rows; ++row) {
      std::vector<std::string> line;
      for (int col = 0; col <= cols; ++col) line.push_back(GridGetText(gridWindow, col, row).str());
      picture.cells.push_back(line);
    }
    for (int col = 0; col <= cols; ++col) {
      GridCellType type;
      GridGetCellType(gridWindow, col, 1, &type);
      picture.kinds.push_back(type.kind);
      double width = 0;
      GridGetColWidth(gridWindow, col, &width);
      picture.widths.push_back(width);
    }
    GridGetActiveCell(gridWindow, &picture.activeCol, &picture.activeRow);
    picture.saveEnabled = GetDlgItem(IDOK)->IsWindowEnabled();
    // GetFocus gives null when no window of this thread has the focus; that is recorded as 0.
    picture.focusId = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
    // The type map is a global that the dialog fills. It is copied in its own order, which the
    // tests compare along with the codes.
    for (const auto& [key, code] : g_tableFieldTypes.Entries()) picture.types.emplace_back(key.str(), code.str());
    for (int row = 1; row <= rows; ++row) picture.locks.push_back(Locked(row));
    CRect client;
    GetClientRect(&client);
    picture.client = client.Size();
    picture.maximized = maximized;
    // Window rectangles come in screen coordinates; turned into client coordinates, they can be
    // compared between pictures even if the dialog has moved.
    for (int id : {IDC_PREVIEW_GRID, IDC_PREVIEW_PROGRESS, IDOK, IDCANCEL, IDC_PREVIEW_HINT}) {
      CRect place;
      GetDlgItem(id)->GetWindowRect(&place);
      ScreenToClient(&place);
      picture.places[id] = place;
    }
    pictures.push_back(picture);
    return TRUE;
  }
};

using Types = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

// Gives each test an empty database and empty global lists. DoModal does not return until the
// dialog closes, so a test first queues all steps for the driver, then calls Run, and only then
// checks the pictures, the driver's records and the database.
class PreviewGridTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    path_ = PathOf("out.mdb");
    database_.Create(path_.c_str());
    // The notes and import fields are globals shared by all tests of the process. They are cleared
    // here and again in TearDown, so that neither an earlier test nor a later one sees foreign
    // records.
    g_noteRecords.RemoveAll();
    g_asciiImportFields.RemoveAll();
  }
  void TearDown() override {
    // Run closes the database for the dialog's sake, so it may be closed here if a test ended
    // early.
    if (database_.IsOpen()) database_.Close();
    g_noteRecords.RemoveAll();
    g_asciiImportFields.RemoveAll();
    DialogFixture::TearDown();
  }
  void MakeTable(const char* name, const std::vector<TableColumn>& columns) { MakeTableOf(database_, name, columns); }
  void Sql(const std::string& sql) { database_.Execute(sql.c_str()); }
  Texts Rows(const std::string& sql) { return RowsOf(database_, sql); }
  // Appends to the global list the dialog reads; the order of the calls is the order of the notes.
  static void AddNote(const char* feature, const char* pointId, std::vector<NotePair> pairs) {
    AppendNoteRecord(g_noteRecords, NoteRecord{feature, pointId, std::move(pairs)});
  }
  // Steps queued here are served only to the grid dialog. The question and the notice that open on
  // top of it have queues of their own, addressed by their template ids.
  ui::ScriptedDriver& Grid() { return driver_.In(IDD_PREVIEW_EDIT_VALUES); }
  // Save, Yes to the question, and the notice that closes itself when the save is done.
  void SaveYes(bool done = true) {
    Grid().Focus(IDOK).Click(IDOK);
    driver_.In(IDD_ALERT).Click(IDOK);
    // Waits a little longer than the notice stays open. A test whose save is meant to fail passes
    // false, because the notice never comes and this step would stay in the queue.
    if (done) driver_.In(IDD_INFORMATION).Wait(CInformationDlg::CLOSE_DELAY_MS + 100);
  }
  void Run(CProbeGridDlg& dialog, PreviewMode mode, const char* table, BOOL missing = FALSE) {
    dialog.previewMode = mode;
    dialog.databasePath = path_.c_str();
    dialog.tableName = table;
    dialog.tableMissing = missing;
    database_.Close();  // the dialog opens the file itself
    dialog.DoModal();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    // A step left over means that a dialog the script counted on never opened or closed too early.
    EXPECT_EQ(driver_.PendingSteps(), 0u);
    // Opened again so that the test can read what the dialog stored.
    database_.Open(path_.c_str());
  }
  // Counts how often a dialog of this template was opened during the test.
  int Shown(UINT id) const {
    int count = 0;
    for (const ui::DialogRecord& dialog : driver_.Dialogs()) count += dialog.templateId == id;
    return count;
  }
  // Covers message boxes only. The question whether to save is a dialog of its own and is counted
  // with Shown(IDD_ALERT).
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const ui::MessageBoxRecord& box : driver_.MessageBoxes()) texts.push_back(box.text.str());
    return texts;
  }
  std::string path_;
  CDaoDatabase database_;
};

// ---- filling --------------------------------------------------------------------------------------

TEST_F(PreviewGridTest, TableModeShowsEachTypeAsItsText) {
  MakeTable("ROAD", {{"PT_ID", dbText},
                     {"GIS_KEY", dbText},
                     {"OK", dbBoolean},
                     {"S", dbSingle},
                     {"D", dbDouble},
                     {"I", dbInteger},
                     {"NAME", dbText},
                     {"B", dbByte}});
  Sql("INSERT INTO [ROAD] VALUES ('1', 'ROAD', -1, 3.5, 2.0, 100, '  lane  ', 7)");
  // The second row sets only its keys, to show how each type looks without a value.
  Sql("INSERT INTO [ROAD] ([PT_ID], [GIS_KEY]) VALUES ('2', 'ROAD')");
  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_TABLE, "ROAD");
  ASSERT_EQ(dialog.pictures.size(), 1u);
  const GridPicture& p = dialog.pictures[0];
  EXPECT_EQ(p.Row(0), (Texts{"PT_ID", "GIS_KEY", "OK", "S", "D", "I", "NAME"}));  // no Byte column
  // Numbers are shown without needless decimals, 2.0 as 2, and texts lose their outer blanks.
  EXPECT_EQ(p.Row(1), (Texts{"1", "ROAD", "Yes", "3.5", "2", "100", "lane"}));
  // A Boolean column has no empty state here and reads No; the other types show an empty cell.
  EXPECT_EQ(p.Row(2), (Texts{"2", "ROAD", "No", "", "", "", ""}));
  // The index is the grid column: 3 is OK, a Boolean chosen from a list, and 4 is S, typed in
  // freely.
  EXPECT_EQ(p.kinds[3], GRID_KIND_COMBO);
  EXPECT_EQ(p.kinds[4], GRID_KIND_EDIT);
  // The Byte column has no entry here either, so grid columns and type map stay in step.
  EXPECT_EQ(p.types,
            (Types{{"PT_ID", "6"}, {"GIS_KEY", "6"}, {"OK", "0"}, {"S", "3"}, {"D", "4"}, {"I", "1"}, {"NAME", "6"}}));
  EXPECT_FALSE(p.saveEnabled);
  EXPECT_EQ(driver_.Dialogs().front().caption, "Preview/Edit Values from Table  -  ROAD");
  EXPECT_EQ(Shown(IDD_ALERT), 0);  // quitting without a change asks nothing
}

TEST_F(PreviewGridTest, ATableWithoutRecordsOrWithoutShownTypesGivesAnEmptyGrid) {
  MakeTable("EMPTY", {{"PT_ID", dbText}});
  MakeTable("BYTES", {{"B", dbByte}});
  Sql("INSERT INTO [BYTES] VALUES (1)");
  // The first table has a column but no record, the second a record but no column of a type the
  // grid shows. Both must end as a grid of one header cell, not as headers without rows or rows
  // without cells.
  for (const char* table : {"EMPTY", "BYTES"}) {
    Grid().Key(VK_F12).Click(IDCANCEL);
    CProbeGridDlg dialog;
    Run(dialog, PREVIEW_TABLE, table);
    ASSERT_EQ(dialog.pictures.size(), 1u) << table;
    EXPECT_EQ(dialog.pictures[0].cells.size(), 1u) << table;
    EXPECT_EQ(dialog.pictures[0].cells[0].size(), 1u) << table;
  }
}

TEST_F(PreviewGridTest, AMissingTableIsReportedAndTheGridStaysEmpty) {
  // The steps for the grid are queued although the table is missing: after the error message the
  // dialog must still open and answer its keys.
  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_TABLE, "GONE");
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Error");
  EXPECT_EQ(dialog.pictures.at(0).cells.size(), 1u);
}

// Types widen from the values, an imported type holds unless the table has
// the field, headers match by exact case, and every note has its stored row.
TEST_F(PreviewGridTest, FeatureModeWidensTypesAndPairsNotesWithStoredRows) {
  MakeTable("ROAD", {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"NOTES", dbText}, {"WIDTH", dbDouble}, {"D", dbLong}});
  Sql("INSERT INTO [ROAD] VALUES ('9', 'ROAD', 'old', 4.25, 3)");
  // CODE is not in the table, so the imported code 4 holds even against the note's value abc. D is
  // a Long in the table, so the table's type wins over the imported 6.
  g_asciiImportFields.SetAt("CODE", "4");
  g_asciiImportFields.SetAt("D", "6");
  // X is 12 here, 1.5 in the next note and abc in the last, so its type widens from Long over
  // Double to Text. E is empty everywhere and keeps the narrowest code, 2.
  AddNote("ROAD", "10", {{"X", "12"}, {"WIDTH", "5"}, {"Notes", "n10"}, {"CODE", "abc"}, {"E", ""}});
  AddNote("ROAD", "9", {{"X", "1.5"}, {"WIDTH", "6"}, {"D", "x"}});
  // Has the same point id as a ROAD note, so ONLY would appear as a column if the notes were
  // matched by point alone.
  AddNote("HYDRANT", "9", {{"ONLY", "h"}});
  AddNote("ROAD", "11", {{"X", "abc"}});
  Grid().Key(VK_F12).Close();
  driver_.In(IDD_ALERT).Click(IDCANCEL);  // the first close asks even without a change
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD");
  const GridPicture& p = dialog.pictures.at(0);
  // One dot marks a field that only the notes have, two dots a field of the table; Notes gets one
  // dot because the table's NOTES differs in case. The columns start in this order. PT_ID changes
  // places with X, then GIS_KEY with Notes, while CODE already stands third, which gives the
  // header order checked next.
  EXPECT_EQ(p.types, (Types{{".X", "6"},
                            {".Notes", "6"},
                            {".CODE", "4"},
                            {".E", "2"},
                            {"..PT_ID", "6"},
                            {"..GIS_KEY", "6"},
                            {"..WIDTH", "4"},
                            {"..D", "2"}}));
  // The standard columns first, the rest where the exchanges left them.
  EXPECT_EQ(p.Row(0), (Texts{"PT_ID", "GIS_KEY", "CODE", "E", "X", "Notes", "WIDTH", "D"}));
  // Each note takes two rows, its own values at an odd row and the stored record below it. Sorting
  // must move both together.
  EXPECT_EQ(p.Column(0), (Texts{"-Note-", "-Mdb-", "-Note-", "-Mdb-", "-Note-", "-Mdb-"}));
  EXPECT_EQ(p.Column(1), (Texts{"9", "9", "10", "", "11", ""}));  // sorted, pairs together
  EXPECT_EQ(p.Row(1), (Texts{"9", "ROAD", "", "", "1.5", "", "6", "x"}));
  // The stored text old does not appear, since no column matches NOTES by exact case.
  EXPECT_EQ(p.Row(2), (Texts{"9", "ROAD", "", "", "", "", "4.25", "3"}));
  EXPECT_EQ(p.Row(3), (Texts{"10", "ROAD", "abc", "", "12", "n10", "5", ""}));
  EXPECT_EQ(p.Row(4), Texts(8, ""));  // no stored record of point 10
  // In feature mode the key cells are fixed, and the values from column 3 on can be edited.
  EXPECT_EQ(p.kinds[1], GRID_KIND_STATIC);
  EXPECT_EQ(p.kinds[3], GRID_KIND_EDIT);
  // The dialog starts at the first value of the first note, past the two keys.
  EXPECT_EQ(p.activeCol, 3);
  EXPECT_EQ(p.activeRow, 1);
  EXPECT_EQ(driver_.Dialogs().front().caption, "Preview/Edit Values for Feature  -  ROAD");
}

TEST_F(PreviewGridTest, FeatureModeWithoutItsNotesOrTableShowsWhatThereIs) {
  AddNote("HYDRANT", "1", {{"X", "1"}});
  // Unlike the close box, the Cancel button asks no question while nothing has been changed, so no
  // answer is queued for one.
  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg empty;
  Run(empty, PREVIEW_FEATURE, "ROAD", TRUE);
  // The only note belongs to HYDRANT, so the ROAD grid has no rows and no columns.
  EXPECT_EQ(empty.pictures.at(0).cells.size(), 1u);

  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg missing;
  Run(missing, PREVIEW_FEATURE, "HYDRANT", TRUE);
  EXPECT_EQ(missing.pictures.at(0).Row(1), (Texts{"1", "HYDRANT", "1"}));
  // The row for the stored record is there even without a table, so that notes stay at odd rows.
  EXPECT_EQ(missing.pictures.at(0).Row(2), (Texts{"", "", ""}));
}

// ---- order and widths ---------------------------------------------------------------------------------

TEST_F(PreviewGridTest, StandardColumnsComeFirstInTheirOrder) {
  // The order comes from exchanging columns, not from moving them up. In A, GIS_KEY changes places
  // with NOTES, giving PT_ID, GIS_KEY, X, NOTES; then NOTES changes places with X.
  MakeTable("A", {{"PT_ID", dbText}, {"NOTES", dbText}, {"X", dbText}, {"GIS_KEY", dbText}});
  MakeTable("B", {{"WHAT", dbText}, {"NORTHING", dbText}, {"NOTES", dbText}});
  Sql("INSERT INTO [A] VALUES ('1', 'n', 'x', 'A')");
  Sql("INSERT INTO [B] VALUES ('w', 'n', 'o')");
  for (auto [table, expected] : std::vector<std::pair<const char*, Texts>>{{"A", {"PT_ID", "GIS_KEY", "NOTES", "X"}},
                                                                           {"B", {"NORTHING", "NOTES", "WHAT"}}}) {
    Grid().Key(VK_F12).Click(IDCANCEL);
    CProbeGridDlg dialog;
    Run(dialog, PREVIEW_TABLE, table);
    EXPECT_EQ(dialog.pictures.at(0).Row(0), expected) << table;
  }
}

TEST_F(PreviewGridTest, RowsSortByPointIdAsNumbersOrAsTexts) {
  struct Case {
    Texts ids;
    Texts sorted;
  };
  // The ids of the whole column decide how they compare. 10, 9 and 100 are all numbers and sort by
  // value; a single A1 among them makes all of them texts, and then 10 stands before 9.
  const std::vector<Case> cases = {
      {{"10", "9", "100"}, {"9", "10", "100"}},
      {{"10", "9", "A1"}, {"10", "9", "A1"}},
      {{"7", "", "3"}, {"", "3", "7"}},                                        // empty reads 0
      {{"1000000001", "5", "1000000000"}, {"5", "1000000001", "1000000000"}},  // at the limit: behind, as they came
      {{"b", "N1", "B", "A"}, {"A", "B", "b", "N1"}},  // b and N1 are past the 38 Ms: behind, as they came
  };
  for (const Case& c : cases) {
    // The loop variable is a reference into the vector, so its distance from the start is the
    // index of the case, which gives the tables P0, P1 and so on.
    const std::string table = "P" + std::to_string(&c - cases.data());
    MakeTable(table.c_str(), {{"PT_ID", dbText}, {"V", dbText}});
    // V repeats the id behind a v, so the check below can tell whether a row kept its own value
    // when it was sorted.
    for (const std::string& id : c.ids) Sql("INSERT INTO [" + table + "] VALUES ('" + id + "', 'v" + id + "')");
    Grid().Key(VK_F12).Click(IDCANCEL);
    CProbeGridDlg dialog;
    Run(dialog, PREVIEW_TABLE, table.c_str());
    const GridPicture& p = dialog.pictures.at(0);
    EXPECT_EQ(p.Column(1), c.sorted) << c.ids[0];
    for (size_t row = 1; row < p.cells.size(); ++row) EXPECT_EQ(p.at(2, row), "v" + p.at(1, row));  // rows move whole
  }
}

TEST_F(PreviewGridTest, ColumnsAreAsWideAsTheirWidestTextOrHeader) {
  MakeTable("W", {{"PT_ID", dbText}, {"A_LONG_HEADER", dbText}});
  Sql("INSERT INTO [W] VALUES ('a value much longer than its header', 'x')");
  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_TABLE, "W");
  const GridPicture& p = dialog.pictures.at(0);
  // The label column has a fixed width; the others depend on their texts.
  EXPECT_EQ(p.widths[0], 7);
  // Courier New is fixed pitch: one unit a character, and the cell's padding.
  EXPECT_GE(p.widths[1], 35);
  // The value has 35 characters, so the column may be one padding wider but not two characters.
  EXPECT_LT(p.widths[1], 37);
  // The header is measured with two blanks on each side: 13 characters and 4 blanks make 17, more
  // than the value x needs.
  EXPECT_GE(p.widths[2], 17);  // "  A_LONG_HEADER  "
  EXPECT_LT(p.widths[2], 19);
}

// ---- editing, locks and keys -------------------------------------------------------------------

TEST_F(PreviewGridTest, TableModeKeepsKeysFilledAndGisKeysToTheTable) {
  MakeTable("ROAD", {{"PT_ID", dbText}, {"GIS_KEY", dbText}});
  Sql("INSERT INTO [ROAD] VALUES ('1', 'ROAD')");
  // Two edits with different outcomes: the foreign GIS_KEY is silently set back to the table's
  // name, while the emptied PT_ID brings a message and a generated key.
  Grid().TypeCell(IDC_PREVIEW_GRID, 2, 1, "OTHER").TypeCell(IDC_PREVIEW_GRID, 1, 1, "").Key(VK_F12);
  Grid().Click(IDCANCEL);
  // The generated key is a change, so Cancel asks whether to save; the answer here is no.
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_TABLE, "ROAD");
  const GridPicture& p = dialog.pictures.at(0);
  EXPECT_EQ(p.at(2, 1), "ROAD");
  EXPECT_EQ(Messages(), Texts{"PT_ID cannot be an empty string!"});
  EXPECT_NE(p.at(1, 1).find('-'), std::string::npos) << p.at(1, 1);  // seconds, "-", a sequence
  EXPECT_TRUE(p.saveEnabled);
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), Texts{"1|ROAD"});  // declined: nothing written
}

// In feature mode a click on the PT_ID cell is a switch for the whole note, and the cursor then
// goes on to the first value, since the key cells cannot be edited.
TEST_F(PreviewGridTest, AClickOnTheFirstCellLocksAndUnlocksANoteRow) {
  AddNote("ROAD", "1", {{"X", "1"}});
  AddNote("ROAD", "2", {{"X", "2"}});
  Grid()
      .FocusCell(IDC_PREVIEW_GRID, 1, 3)
      .Key(VK_F12)
      .FocusCell(IDC_PREVIEW_GRID, 1, 3)
      .Key(VK_F12)
      .FocusCell(IDC_PREVIEW_GRID, 2, 1)  // the GIS_KEY cell goes on to the first value
      .Key(VK_F12)
      .FocusCell(IDC_PREVIEW_GRID, 3, 4)  // a stored row's cell goes up to its note
      .Key(VK_F12)
      .Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD", TRUE);
  ASSERT_EQ(dialog.pictures.size(), 4u);
  EXPECT_EQ(dialog.pictures[0].activeCol, 3);
  EXPECT_EQ(dialog.pictures[0].activeRow, 3);
  EXPECT_EQ(dialog.pictures[2].activeCol, 3);
  EXPECT_EQ(dialog.pictures[2].activeRow, 1);
  EXPECT_EQ(dialog.pictures[3].activeRow, 3);
  // Only row 3, the second note, is locked after the first click; the second click on the same
  // cell releases it.
  EXPECT_EQ(dialog.pictures[0].locks, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(dialog.pictures[1].locks, (std::vector<bool>{false, false, false, false}));
}

TEST_F(PreviewGridTest, KeysMoveByNoteRowsAndEnterAtTheEndGoesToSave) {
  AddNote("ROAD", "1", {{"X", "1"}, {"Y", "1"}});
  AddNote("ROAD", "2", {{"X", "2"}, {"Y", "2"}});
  // The grid has two keys, X in column 3 and Y in column 4, with notes in rows 1 and 3. It starts
  // at (3, 1), and Down goes straight to row 3, because row 2 shows a stored record.
  Grid()
      .Key(VK_DOWN)
      .Key(VK_F12)  // (3, 3)
      .Key(VK_UP)
      .Key(VK_LEFT)
      .Key(VK_F12)  // (2, 1): no row above to wrap to
      .FocusCell(IDC_PREVIEW_GRID, 4, 1)
      .Key(VK_RIGHT)
      .Key(VK_F12)  // the last cell goes to the next note's first value
      .Key(VK_LEFT)
      .Key(VK_F12)  // and back
      .FocusCell(IDC_PREVIEW_GRID, 4, 3)
      .Key(VK_RETURN)
      .Key(VK_F12)
      .Close();
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD", TRUE);
  ASSERT_EQ(dialog.pictures.size(), 5u);
  // Column first, then row, as in the coordinates beside the steps above.
  auto cell = [&](size_t i) { return std::pair(dialog.pictures[i].activeCol, dialog.pictures[i].activeRow); };
  EXPECT_EQ(cell(0), std::pair(3, 3));
  EXPECT_EQ(cell(1), std::pair(2, 1));
  EXPECT_EQ(cell(2), std::pair(3, 3));
  EXPECT_EQ(cell(3), std::pair(4, 1));
  // Enter on the last value of the last note has no cell to go to, so the focus leaves the grid
  // for the Save button.
  EXPECT_EQ(dialog.pictures[4].focusId, IDOK);
}

// ---- saving -----------------------------------------------------------------------------------------------

// The grid is sorted against the table's order; each changed cell goes into
// the record its row was read from, and nothing else is written again.
TEST_F(PreviewGridTest, TableModeSavesOnlyChangedCellsIntoTheRecordsTheyCameFrom) {
  MakeTable("ROAD",
            {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"W", dbDouble}, {"N", dbLong}, {"T", dbText}, {"M", dbMemo}});
  const std::string memo(300, 'm');
  // The shown text of a cell is not always the stored value: the blanks around keep are cut in the
  // grid. If a save wrote unchanged cells too, they would be lost from the record.
  Sql("INSERT INTO [ROAD] VALUES ('20', 'ROAD', 1.23456789, 5, ' keep ', '" + memo + "')");
  Sql("INSERT INTO [ROAD] VALUES ('3', 'ROAD', 2.5, 6, 'b', 'short')");
  // Row 1 shows point 3, the table's second record.
  Grid().TypeCell(IDC_PREVIEW_GRID, 5, 1, "changed").TypeCell(IDC_PREVIEW_GRID, 4, 1, "").Key(VK_F12);
  SaveYes();
  // A second picture after the save, to see the Save button go back to disabled.
  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_TABLE, "ROAD");
  // The emptied number is stored as Null, not as 0. Point 20 was shown in row 2 but is the table's
  // first record, and it is exactly as it was inserted.
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"),
            (Texts{"20|ROAD|1.23456789|5| keep |" + memo, "3|ROAD|2.5|<null>|changed|short"}));
  EXPECT_EQ(Shown(IDD_INFORMATION), 1);
  EXPECT_TRUE(dialog.pictures.at(0).saveEnabled);
  EXPECT_FALSE(dialog.pictures.at(1).saveEnabled);
  // Six columns and the labels: the Memo field is shown in the grid too.
  EXPECT_EQ(dialog.pictures[0].kinds.size(), 7u);
}

TEST_F(PreviewGridTest, TableModeRefusesARecordThatChangedSinceItWasRead) {
  MakeTable("ROAD", {{"PT_ID", dbText}, {"V", dbText}});
  Sql("INSERT INTO [ROAD] VALUES ('1', 'a')");
  Sql("INSERT INTO [ROAD] VALUES ('2', 'b')");
  // Changes the file while the dialog is open, between the edit and the save. It has to happen
  // inside the message loop, because the test itself is waiting in DoModal.
  class CChangingDlg : public CProbeGridDlg {
   public:
    std::string path;

   protected:
    // F11: another program deletes the first record meanwhile.
    BOOL PreTranslateMessage(MSG* msg) override {
      // Takes F11 away from the probe, where it would send a size; F12 still gets there and takes
      // its picture.
      if (msg->message != WM_KEYDOWN || msg->wParam != VK_F11) return CProbeGridDlg::PreTranslateMessage(msg);
      CDaoDatabase other;
      other.Open(path.c_str());
      other.Execute("DELETE FROM [ROAD] WHERE [PT_ID] = '1'");
      return TRUE;
    }
  };
  // The edit is in the second record and the deleted one is the first, so the records no longer
  // stand where they were when the grid was filled.
  Grid().TypeCell(IDC_PREVIEW_GRID, 2, 2, "new").Key(VK_F11);
  SaveYes(false);
  Grid().Key(VK_F12).Click(IDCANCEL);
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  CChangingDlg dialog;
  dialog.path = path_;
  Run(dialog, PREVIEW_TABLE, "ROAD");
  // The value new must not be written on a record that may be the wrong one, so point 2 keeps its
  // b.
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), Texts{"2|b"});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("row 2"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Shown(IDD_INFORMATION), 0);
  EXPECT_TRUE(dialog.pictures.at(0).saveEnabled);  // the change waits to be saved
}

TEST_F(PreviewGridTest, ANumberItsFieldCannotHoldIsRefusedAndNothingIsSaved) {
  MakeTable("ROAD", {{"PT_ID", dbText}, {"I", dbInteger}, {"T", dbText}});
  Sql("INSERT INTO [ROAD] VALUES ('1', 5, 'a')");
  // An Integer field ends at 32767, so 40000 does not fit. The edit of T is valid and comes first,
  // to show that it is not stored either.
  Grid().TypeCell(IDC_PREVIEW_GRID, 3, 1, "b").TypeCell(IDC_PREVIEW_GRID, 2, 1, "40000");
  SaveYes(false);
  Grid().Key(VK_F12).Click(IDCANCEL);
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_TABLE, "ROAD");
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), Texts{"1|5|a"});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("out of the range"), std::string::npos) << Messages()[0];
  // The grid still holds both edits, so the user can correct the number and save again.
  EXPECT_EQ(dialog.pictures.at(0).Row(1), (Texts{"1", "40000", "b"}));
}

TEST_F(PreviewGridTest, FeatureModeCreatesTheTableAndSkipsLockedRows) {
  // N holds whole numbers only, W has a 2.5 and an empty value, and T has texts. The new table
  // should therefore get a Long, a Double and a Text column behind the two keys.
  AddNote("ROAD", "1", {{"N", "5"}, {"W", "2.5"}, {"T", "gravel"}});
  AddNote("ROAD", "2", {{"N", "6"}, {"W", "3"}, {"T", "sand"}});
  AddNote("ROAD", "3", {{"N", "7"}, {"W", ""}, {"T", "mud"}});
  Grid().FocusCell(IDC_PREVIEW_GRID, 1, 3);  // locks point 2
  SaveYes();
  // A second save after a change finds the fields made by the first.
  Grid().TypeCell(IDC_PREVIEW_GRID, 3, 1, "");
  SaveYes();
  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD", TRUE);
  // The message is evaluated only if the check fails, and then there is a first message to read.
  EXPECT_TRUE(driver_.MessageBoxes().empty()) << Messages()[0];
  // Point 2 is absent because its row was locked. Point 1 stands there once, so the second save
  // updated the record the first one had added, and its emptied N became Null.
  EXPECT_EQ(Rows("SELECT [PT_ID], [GIS_KEY], [N], [W], [T] FROM [ROAD]"),
            (Texts{"1|ROAD|<null>|2.5|gravel", "3|ROAD|7|<null>|mud"}));
  CDaoFieldInfo info;
  CDaoTableDef definition(&database_);
  definition.Open("ROAD");
  std::vector<short> types;
  for (short i = 0; i < definition.GetFieldCount(); ++i) {
    definition.GetFieldInfo(i, info);
    types.push_back(info.m_nType);
  }
  EXPECT_EQ(types, (std::vector<short>{dbText, dbText, dbLong, dbDouble, dbText}));
  EXPECT_EQ(Shown(IDD_INFORMATION), 2);
  // The first save made the table, and the dialog must remember that, or the second save would try
  // to create it again.
  EXPECT_FALSE(dialog.tableMissing);
  // After the save every field belongs to the table, so all of them carry two dots.
  EXPECT_EQ(dialog.pictures.at(0).types,
            (Types{{"..PT_ID", "6"}, {"..GIS_KEY", "6"}, {"..N", "2"}, {"..W", "4"}, {"..T", "6"}}));
}

TEST_F(PreviewGridTest, FeatureModeUpdatesItsRecordAddsTheRestAndKeepsWhatTheNotesLack) {
  MakeTable("ROAD", {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"W", dbDouble}, {"KEEP", dbText}});
  Sql("INSERT INTO [ROAD] VALUES ('1', 'ROAD', 9, 'stored')");
  // Shares the point id but not the GIS_KEY. Both keys together identify a record, so this one
  // must not be touched.
  Sql("INSERT INTO [ROAD] VALUES ('1', 'OTHER', 8, 'x')");
  AddNote("ROAD", "1", {{"W", "2"}, {"NEW", "n"}});
  AddNote("ROAD", "2", {{"W", "3"}, {"KEEP", "k"}});
  Grid().Key(VK_F12);
  SaveYes();
  Grid().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD");
  // Point 1 takes W and the new column NEW from its note and keeps stored in KEEP, which the note
  // does not mention. Point 2 had no record and is added.
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), (Texts{"1|ROAD|2|stored|n", "1|OTHER|8|x|<null>", "2|ROAD|3|k|<null>"}));
  // The stored rows keep what they showed before the save.
  EXPECT_EQ(dialog.pictures.at(1).Row(2), dialog.pictures.at(0).Row(2));
}

TEST_F(PreviewGridTest, AFailedSaveStoresNothingAndKeepsTheChanges) {
  // "Notes" names the field NOTES for the engine: making it fails.
  MakeTable("ROAD", {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"NOTES", dbText}, {"W", dbLong}});
  Sql("INSERT INTO [ROAD] VALUES ('1', 'ROAD', 'old', 1)");
  AddNote("ROAD", "1", {{"Notes", "new"}, {"W", "5"}, {"FRESH", "f"}});
  // No notice is expected, since making the column fails and the save ends with an error message.
  SaveYes(false);
  Grid().Key(VK_F12).Close();
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD");
  // Neither the 5 for W nor a column FRESH is left: the valid parts of the save go back together
  // with the failing one.
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), Texts{"1|ROAD|old|1"});
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Error");
  EXPECT_EQ(Shown(IDD_INFORMATION), 0);
  EXPECT_TRUE(dialog.pictures.at(0).saveEnabled);
  // Set back only by a save that succeeds; as long as it holds, the close box asks before it lets
  // the dialog go.
  EXPECT_TRUE(dialog.neverSaved);
  // One question from the Save button and one from the close box.
  EXPECT_EQ(Shown(IDD_ALERT), 2);  // the close box asks again
}

TEST_F(PreviewGridTest, AFieldNameThatCannotNameAColumnIsSkippedWithAMessage) {
  AddNote("ROAD", "1", {{"GOOD", "1"}, {"BAD]NAME", "2"}});
  // Waits for the notice of success, because a name that cannot be a column is left out and does
  // not make the save fail.
  SaveYes();
  Grid().Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD", TRUE);
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), Texts{"1|ROAD|1"});
  EXPECT_EQ(Messages(), Texts{"These fields of ROAD cannot name a column and were not stored:\nBAD]NAME"});
}

TEST_F(PreviewGridTest, NoToTheQuestionLeavesEverythingAsItWas) {
  AddNote("ROAD", "1", {{"X", "1"}});
  Grid().Focus(IDOK).Click(IDOK);
  // No to the question about saving; the second answer below belongs to the close box.
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  Grid().Key(VK_F12).Close();
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD", TRUE);
  EXPECT_TRUE(dialog.tableMissing);
  EXPECT_TRUE(dialog.neverSaved);
  EXPECT_TRUE(dialog.pictures.at(0).saveEnabled);
  CDaoTableDef definition(&database_);
  // Opening the definition throws, which shows that no table was made before the question was
  // answered.
  EXPECT_NE(DaoErrorOf([&] { definition.Open("ROAD"); }), "");
}

// ---- layout --------------------------------------------------------------------------------------

// Where the controls belong in a client area of `client` pixels, each keeping
// the size it had when the dialog showed.
std::map<int, CRect> LaidOut(const GridPicture& shown, CSize client) {
  const auto size = [&](int id) { return shown.places.at(id).Size(); };
  const CSize save = size(IDOK), quit = size(IDCANCEL), bar = size(IDC_PREVIEW_PROGRESS), hint = size(IDC_PREVIEW_HINT);
  const int W = client.cx, H = client.cy;
  // Quit keeps its distance from the right edge. If its left side stood at 300 in a client area
  // 400 wide, it goes to 900 when the width is 1000.
  const int quitLeft = W - (shown.client.cx - shown.places.at(IDCANCEL).left);
  // The controls are stacked from the bottom up, with fixed gaps. For a height of 300, buttons of
  // 20 and a bar of 10, the grid runs from 4 to 254, the bar from 258 to 268 and the buttons from
  // 276 to 296. Save begins 10 pixels to the right of the hint.
  return {
      {IDC_PREVIEW_GRID, CRect(4, 4, W - 4, 4 + H - 20 - save.cy - bar.cy)},
      {IDC_PREVIEW_PROGRESS, CRect(4, H - 12 - save.cy - bar.cy, W - 4, H - 12 - save.cy)},
      {IDOK, CRect(hint.cx + 14, H - 4 - save.cy, hint.cx + 14 + save.cx, H - 4)},
      {IDCANCEL, CRect(quitLeft, H - 4 - quit.cy, quitLeft + quit.cx, H - 4)},
      {IDC_PREVIEW_HINT, CRect(4, H - 4 - hint.cy, 4 + hint.cx, H - 4)},
  };
}

// Compares all controls and goes on after a mismatch, so one run shows everything that is out of
// place. A control that was not recorded throws.
void ExpectPlaces(const std::map<int, CRect>& actual, const std::map<int, CRect>& expected, const char* view) {
  for (const auto& [id, place] : expected) {
    const CRect& is = actual.at(id);
    EXPECT_EQ(is, place) << view << ": control " << id << " at " << is.left << "," << is.top << " " << is.Width() << "x"
                         << is.Height() << ", not " << place.left << "," << place.top << " " << place.Width() << "x"
                         << place.Height();
  }
}

TEST_F(PreviewGridTest, MaximisingSpreadsTheControlsAndRestoringPutsThemBack) {
  AddNote("ROAD", "1", {{"X", "1"}});
  // The four pictures show the dialog at first, maximised, after the foreign size message, and
  // restored. The F11 comes while the dialog is maximised, so a wrong reaction would disturb the
  // spread layout.
  Grid().Key(VK_F12).Maximize().Key(VK_F12).Key(VK_F11).Key(VK_F12).Restore().Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD", TRUE);
  ASSERT_EQ(dialog.pictures.size(), 4u);
  const GridPicture &shown = dialog.pictures[0], &maximised = dialog.pictures[1], &resized = dialog.pictures[2],
                    &restored = dialog.pictures[3];
  EXPECT_EQ(shown.client, dialog.initialClientSize);
  EXPECT_FALSE(shown.maximized);

  EXPECT_TRUE(maximised.maximized);
  EXPECT_GT(maximised.client.cx, shown.client.cx);
  EXPECT_GT(maximised.client.cy, shown.client.cy);
  ExpectPlaces(maximised.places, LaidOut(shown, maximised.client), "maximised");

  // A size that is neither maximised nor the first one moves nothing.
  EXPECT_TRUE(resized.maximized);
  ExpectPlaces(resized.places, maximised.places, "another size");

  EXPECT_FALSE(restored.maximized);
  EXPECT_EQ(restored.client, shown.client);
  // Compared with the layout worked out for the first size, not with the first picture: restoring
  // runs the same arithmetic as maximising.
  ExpectPlaces(restored.places, LaidOut(shown, shown.client), "restored");
  // Back in its first size the grid still stands above the progress bar and the buttons.
  EXPECT_LE(restored.places.at(IDC_PREVIEW_GRID).bottom, restored.places.at(IDC_PREVIEW_PROGRESS).top);
  EXPECT_LE(restored.places.at(IDC_PREVIEW_PROGRESS).bottom, restored.places.at(IDOK).top);
  EXPECT_EQ(restored.places.at(IDCANCEL).left, shown.places.at(IDCANCEL).left);
}

TEST_F(PreviewGridTest, SizesThatAreNotTheDialogsOwnChangeNothing) {
  // Told of another size before it was ever maximised.
  Grid().Key(VK_F12).Key(VK_F11).Key(VK_F12).Click(IDCANCEL);
  CProbeGridDlg dialog;
  Run(dialog, PREVIEW_FEATURE, "ROAD", TRUE);
  ASSERT_EQ(dialog.pictures.size(), 2u);
  EXPECT_FALSE(dialog.pictures[1].maximized);
  // Without a maximise before it, the message must not trigger the layout of the restored state
  // either, so all controls stay where the dialog first put them.
  ExpectPlaces(dialog.pictures[1].places, dialog.pictures[0].places, "another size");
}

}  // namespace
