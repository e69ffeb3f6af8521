// "Import ASCII Data" in the scripted driver. F12 is the tests' own key: at
// F12 the probe takes a picture of the controls; the grid is replaced by a
// recorder of what it is handed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "core/dialogs/common_dialogs.h"
#include "core/module_settings.h"
#include "dbutil/database_utilities.h"
#include "dbutil/import_ascii_dialog.h"
#include "dbutil/note_import.h"
#include "db_fixture.h"
#include "dialog_fixture.h"
#include "mfc/userinput.h"

namespace {

// The state of the dialog at one F12, copied into plain values because the controls are gone by
// the time DoModal returns and the test looks at them. A selection of -1 means that nothing is
// selected.
struct Picture {
  std::vector<std::string> rows;  // "No|Name|Type|Is Key"
  std::vector<std::string> samples;
  int selectedSample = -1;
  std::vector<std::string> tables;
  int selectedTable = -1;
  std::vector<std::string> tableFields;
  // These three maps are keyed by control id. Tests read them with at(), so an id the dialog does
  // not have throws instead of passing as false or empty.
  std::map<int, bool> enabled;
  std::map<int, bool> visible;
  std::map<int, std::string> texts;
  int typeSelection = -1;
  int delimiter = -1;
  int nameDelimiter = -1;
  int extent = 0;
};

// What one call of RunGrid was given: the request itself, the records read back from
// g_noteRecords, and the type code of each import field by its name.
struct GridHandOver {
  PreviewRequest request;
  std::vector<NoteRecord> records;
  std::map<std::string, std::string> fields;
};

std::vector<std::string> ListTexts(const CListBox& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    texts.push_back(text.str());
  }
  return texts;
}

// Replaces the grid and listens for the two test keys; the rest of the dialog runs as it is.
// Pictures and hand-overs are appended in the order they happen, so a test finds them by index
// after DoModal.
class CProbeAsciiDlg : public CImportAsciiDlg {
 public:
  std::vector<Picture> pictures;
  std::vector<GridHandOver> grids;
  std::function<void(CProbeAsciiDlg&)> atF11;  // runs inside the dialog at F11

 protected:
  // Both globals must be copied during the call: the tests expect g_asciiImportFields to be empty
  // again once the dialog has closed.
  void RunGrid(const PreviewRequest& request) override {
    GridHandOver handOver{request, ReadNoteRecords(g_noteRecords), {}};
    // GetNextAssoc moves the position on and sets it to null after the last entry. The CMap has no
    // useful order, so the entries go into a std::map, which makes the comparison in the tests
    // independent of hashing.
    POSITION position = g_asciiImportFields.GetStartPosition();
    while (position) {
      CString name, code;
      g_asciiImportFields.GetNextAssoc(position, name, code);
      handOver.fields[name.str()] = code.str();
    }
    grids.push_back(handOver);
  }

  BOOL PreTranslateMessage(MSG* msg) override {
    // Without a handler in atF11 the key falls through to the next check, which passes it to the
    // dialog like any other key.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F11 && atF11) {
      atF11(*this);
      return TRUE;
    }
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_F12) return CImportAsciiDlg::PreTranslateMessage(msg);
    Picture p;
    for (int row = 0; row < m_fieldList.GetItemCount(); ++row) {
      std::string shown;
      for (int c = 0; c < 4; ++c) shown += (c ? "|" : "") + m_fieldList.GetItemText(row, c).str();
      p.rows.push_back(shown);
    }
    p.samples = ListTexts(m_sampleList);
    p.selectedSample = m_sampleList.GetCurSel();
    p.tables = ListTexts(m_tableList);
    p.selectedTable = m_tableList.GetCurSel();
    p.tableFields = ListTexts(m_tableFieldList);
    // Takes all children of the dialog, not just the ones a test asks about, so one picture serves
    // any check of state or text.
    for (auto& child : Model()->children) {
      p.enabled[child->id] = child->IsEnabled();
      p.visible[child->id] = child->IsVisible();
      p.texts[child->id] = child->text.str();
    }
    p.typeSelection = m_typeCombo.GetCurSel();
    p.delimiter = m_delimiterCombo.GetCurSel();
    p.nameDelimiter = m_nameDelimiterCombo.GetCurSel();
    p.extent = m_sampleList.GetHorizontalExtent();
    pictures.push_back(p);
    return TRUE;
  }
};

// Gives each test a fresh out.mdb with two tables and empty import globals. A test queues its
// steps first, then calls Run, which plays them inside the modal dialog; pictures and hand-overs
// are checked afterwards.
class ImportAsciiDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // The two globals outlive a test, so they are cleared here and again in TearDown; otherwise
    // records of one test could show up in the next.
    g_noteRecords.RemoveAll();
    g_asciiImportFields.RemoveAll();
    output_ = PathOf("out.mdb");
    // The database is local to SetUp, so this object is gone before a dialog works on the same
    // file.
    CDaoDatabase database;
    database.Create(output_.c_str());
    CDaoTableDef definition(&database);
    definition.Create("Manhole");
    // The mixed case of Manhole and Depth matters: the dialog shows both in capitals. PT_ID,
    // GIS_KEY and the date INSPECTED are there to be left out of the list of table fields.
    const std::pair<const char*, short> columns[] = {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"Depth", dbDouble},
                                                     {"CODE", dbText},  {"RINGS", dbLong},   {"INSPECTED", dbDate}};
    for (const auto& [name, type] : columns) {
      CDaoFieldInfo info;
      info.m_strName = name;
      info.m_nType = type;
      info.m_lSize = type == dbText ? 255 : 8;
      info.m_lAttributes = dbUpdatableField;
      info.m_bAllowZeroLength = TRUE;
      definition.CreateField(info);
    }
    definition.Append();
    // The second table holds nothing but the key column. It makes the table list longer than one
    // entry, so that selecting the table named after the file can be told from listing it.
    CDaoTableDef other(&database);
    other.Create("road");
    CDaoFieldInfo key = ImportFieldInfo(KEY_COLUMN, FIELD_TYPE_TEXT);
    other.CreateField(key);
    other.Append();
  }
  void TearDown() override {
    g_noteRecords.RemoveAll();
    g_asciiImportFields.RemoveAll();
    DialogFixture::TearDown();
  }
  // Steps are bound to the template id of the dialog, so they wait until a dialog of that template
  // is open.
  ui::ScriptedDriver& Steps() { return driver_.In(IDD_IMPORT_ASCII); }
  // Blocks until a scripted step closes the dialog, so each script must end with OK, Cancel or
  // Escape. A step that failed or was never reached fails the test here, before its own checks are
  // made.
  INT_PTR Run(CProbeAsciiDlg& dialog, const std::string& ascii) {
    dialog.databasePath = output_.c_str();
    dialog.asciiPath = ascii.c_str();
    const INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    EXPECT_EQ(driver_.PendingSteps(), 0u);
    return result;
  }
  std::string Ascii(const std::string& name, const std::string& content) {
    const std::string path = PathOf(name);
    WriteFile(path, content);
    return path;
  }
  std::string Content(const std::string& path) {
    // Binary mode keeps the line ends as they were written, so a comparison sees the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string output_;
};

TEST_F(ImportAsciiDialogTest, OpensWithTheTablesTheSortedSampleLinesAndTheRememberedDelimiters) {
  // The setting holds the index of the delimiter, a sign, and the index of the name delimiter.
  // "3+1" comes back below as delimiter 3 and name delimiter 1, with embedded names switched on by
  // the plus.
  WriteModuleSetting("3+1", SETTING_ASCII_IMPORT_OPTIONS);
  std::string content = "zeta 1\r\n\r\nalpha 2\r\n";
  for (int i = 3; i <= 600; ++i) content += "line " + std::to_string(i) + "\r\n";
  Steps().Key(VK_F12).Key(VK_ESCAPE);
  CProbeAsciiDlg dialog;
  EXPECT_EQ(Run(dialog, Ascii("manhole.txt", content)), IDCANCEL);
  const Picture& p = dialog.pictures.at(0);
  EXPECT_EQ(p.tables, (std::vector<std::string>{"MANHOLE", "ROAD"}));
  // The file is called manhole.txt, and the table of that name is preselected.
  EXPECT_EQ(p.selectedTable, 0);
  EXPECT_EQ(p.texts.at(IDC_ASCII_TABLE_NAME), "MANHOLE");
  EXPECT_EQ(p.tableFields, (std::vector<std::string>{"CODE", "DEPTH", "RINGS"}));  // no keys, no dates
  // 501 lines are read, the empty one among them is left out, and the list sorts them.
  ASSERT_EQ(p.samples.size(), 500u);
  EXPECT_EQ(p.samples.front(), "alpha 2");
  EXPECT_EQ(p.samples.back(), "zeta 1");
  EXPECT_EQ(std::count(p.samples.begin(), p.samples.end(), "line 500"), 1);
  EXPECT_EQ(std::count(p.samples.begin(), p.samples.end(), "line 501"), 0);
  EXPECT_EQ(p.selectedSample, 0);
  EXPECT_GT(p.extent, 0);
  EXPECT_EQ(p.delimiter, 3);
  EXPECT_EQ(p.nameDelimiter, 1);
  EXPECT_TRUE(p.enabled.at(IDC_ASCII_NAME_DELIMITER));
  EXPECT_EQ(p.texts.at(IDC_ASCII_KEY_FIELD), "NONE");
  EXPECT_EQ(p.typeSelection, 0);
  // Before a sample line is split there are no fields to import, accept, save or load, so these
  // four buttons stay disabled.
  for (int id : {IDOK, IDC_ASCII_ACCEPT, IDC_ASCII_SAVE_SETTINGS, IDC_ASCII_LOAD_SETTINGS})
    EXPECT_FALSE(p.enabled.at(id)) << id;
  EXPECT_FALSE(p.visible.at(IDC_ASCII_PROGRESS));
  EXPECT_FALSE(p.visible.at(IDC_ASCII_EXISTS_LABEL));
  EXPECT_EQ(p.texts.at(IDC_ASCII_FILE_LABEL), PathOf("manhole.txt"));
  EXPECT_EQ(p.texts.at(IDC_ASCII_DATABASE_LABEL), output_);
  EXPECT_EQ(ReadModuleSetting(SETTING_ASCII_IMPORT_OPTIONS), "3+1");  // Exit stores nothing
}

// Drives the list box inside the live dialog, because its extent depends on measuring text in a
// real window.
TEST_F(ImportAsciiDialogTest, TheSampleListScrollsAsFarAsItsWidestLine) {
  Steps().Key(VK_F11).Key(VK_ESCAPE);
  CProbeAsciiDlg dialog;
  dialog.atF11 = [](CProbeAsciiDlg& d) {
    CExtentListBox& list = d.m_sampleList;
    list.ResetContent();
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
    CClientDC dc(&list);
    // The expected widths are measured with a device context of the list itself, plus a margin of
    // 6, so the test holds no fixed pixel numbers.
    auto width = [&](const char* text) { return dc.GetTextExtent(text).cx + 6; };
    const char* narrow = "ab";
    const char* wide = "a rather long sample line of the file";
    const char* middle = "a middle line";
    list.AddString(narrow);
    list.AddString(wide);
    list.InsertString(0, middle);
    EXPECT_EQ(list.GetHorizontalExtent(), width(wide));
    // The list box keeps one width per item; the count must follow AddString and InsertString
    // alike, or a later deletion would take out the wrong width.
    EXPECT_EQ(list.widths.size(), 3u);
    list.DeleteString(static_cast<UINT>(list.FindStringExact(-1, narrow)));  // narrower: the extent stays
    EXPECT_EQ(list.GetHorizontalExtent(), width(wide));
    // With the widest line gone the extent must shrink to the next widest, the middle line, which
    // needs the widths of the items that remain.
    list.DeleteString(static_cast<UINT>(list.FindStringExact(-1, wide)));
    EXPECT_EQ(list.GetHorizontalExtent(), width(middle));
    // One item is left, so index 7 is out of range. The call must fail without touching the
    // widths, which the next deletion relies on.
    EXPECT_EQ(list.DeleteString(7), LB_ERR);
    list.DeleteString(0);
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
    EXPECT_TRUE(list.widths.empty());
  };
  EXPECT_EQ(Run(dialog, Ascii("points.txt", "1,2\n")), IDCANCEL);
}

TEST_F(ImportAsciiDialogTest, OkReadsEveryLineIntoRecordsAndHandsThemToTheGrid) {
  // Four lines for four cases: a plain one, one with the delimiter inside quotes, one with an
  // empty key, and one that does not split into the fields. The last gives no record, so three
  // records are expected.
  const std::string ascii =
      Ascii("manhole.txt", "7,MH,2.5,Main St\r\n8,CB,1.25,\"Oak, Ave\"\r\n,MH,3,Elm\r\nbad line\r\n");
  // Pictures are taken after the split, after the key is set, after "code" is typed but not yet
  // accepted, and at the end. Row 3 takes its name from the table field DEPTH without a click on
  // Accept, while typed names need one.
  Steps()
      .Select(IDC_ASCII_SAMPLE_LIST, "7,MH,2.5,Main St")
      .Click(IDC_ASCII_SET_FIELDS)
      .Key(VK_F12)
      .Select(IDC_ASCII_FIELD_LIST, 0)
      .Click(IDC_ASCII_KEY_BUTTON)
      .Key(VK_F12)
      .Select(IDC_ASCII_FIELD_LIST, 1)
      .Type(IDC_ASCII_FIELD_NAME, "code")
      .Key(VK_F12)
      .Click(IDC_ASCII_ACCEPT)
      .Select(IDC_ASCII_FIELD_LIST, 2)
      .Select(IDC_ASCII_TABLE_FIELDS, "DEPTH")
      .Select(IDC_ASCII_FIELD_LIST, 3)
      .Type(IDC_ASCII_FIELD_NAME, "street")
      .Click(IDC_ASCII_ACCEPT)
      .Key(VK_F12)
      .Click(IDOK);
  CProbeAsciiDlg dialog;
  EXPECT_EQ(Run(dialog, ascii), IDOK);
  ASSERT_EQ(dialog.pictures.size(), 4u);
  // Types come from the values of the chosen sample line: 7 is Int, MH is Char, 2.5 is Real and
  // Main St is Char. The names are numbered placeholders.
  const Picture& split = dialog.pictures[0];
  EXPECT_EQ(split.rows,
            (std::vector<std::string>{"1|FIELD1|Int|No", "2|FIELD2|Char|No", "3|FIELD3|Real|No", "4|FIELD4|Char|No"}));
  EXPECT_EQ(split.texts.at(IDC_ASCII_FIELD_NAME), "FIELD1");
  for (int id : {IDOK, IDC_ASCII_ACCEPT, IDC_ASCII_SAVE_SETTINGS, IDC_ASCII_LOAD_SETTINGS})
    EXPECT_TRUE(split.enabled.at(id)) << id;

  // Setting the key renames the row to PT_ID and turns its type from Int to Char. Name, type and
  // Accept are locked while the key row is selected, and the same button now takes the key back.
  const Picture& keyed = dialog.pictures[1];
  EXPECT_EQ(keyed.rows[0], "1|PT_ID|Char|Yes");
  EXPECT_EQ(keyed.texts.at(IDC_ASCII_KEY_FIELD), "1");
  EXPECT_EQ(keyed.texts.at(IDC_ASCII_KEY_BUTTON), "Reset &Key Field");
  for (int id : {IDC_ASCII_FIELD_NAME, IDC_ASCII_FIELD_TYPE, IDC_ASCII_ACCEPT})
    EXPECT_FALSE(keyed.enabled.at(id)) << id;

  // A name of the existing table takes its type and locks the type.
  const Picture& existing = dialog.pictures[2];
  EXPECT_TRUE(existing.visible.at(IDC_ASCII_EXISTS_LABEL));
  EXPECT_FALSE(existing.enabled.at(IDC_ASCII_FIELD_TYPE));
  EXPECT_EQ(existing.typeSelection, 0);
  EXPECT_EQ(existing.texts.at(IDC_ASCII_KEY_BUTTON), "Set &Key Field");

  EXPECT_EQ(dialog.pictures[3].rows,
            (std::vector<std::string>{"1|PT_ID|Char|Yes", "2|CODE|Char|No", "3|DEPTH|Real|No", "4|STREET|Char|No"}));

  ASSERT_EQ(dialog.grids.size(), 1u);
  const GridHandOver& grid = dialog.grids[0];
  EXPECT_EQ(grid.request.mode, PREVIEW_FEATURE);
  EXPECT_FALSE(grid.request.tableMissing);
  EXPECT_EQ(grid.request.tableName, "MANHOLE");
  EXPECT_EQ(grid.request.databasePath, output_.c_str());
  ASSERT_EQ(grid.records.size(), 3u);
  EXPECT_EQ(grid.records[0].gisName, "MANHOLE");
  EXPECT_EQ(grid.records[0].pointId, "7");
  // The key is not among the pairs, since it is already the pointId. The others follow the order
  // of the rows, under the names given in the dialog.
  EXPECT_EQ(grid.records[0].pairs, (std::vector<NotePair>{{"CODE", "MH"}, {"DEPTH", "2.5"}, {"STREET", "Main St"}}));
  // The quotes are removed and the comma inside them does not split the value.
  EXPECT_EQ(grid.records[1].pairs[2], (NotePair{"STREET", "Oak, Ave"}));
  // The third line has no key value, so the record gets an identifier made for it; its text is not
  // fixed, hence the check for not empty.
  EXPECT_FALSE(grid.records[2].pointId.IsEmpty());
  // The codes are texts: "6" for the Char fields and "4" for the Real one. PT_ID is left out, as
  // the key is not a field to import.
  EXPECT_EQ(grid.fields, (std::map<std::string, std::string>{{"CODE", "6"}, {"DEPTH", "4"}, {"STREET", "6"}}));
  EXPECT_TRUE(g_asciiImportFields.IsEmpty());
  // OK stores the delimiters, unlike Exit. Both are at index 0 and embedded names are off, which
  // gives "0-0".
  EXPECT_EQ(ReadModuleSetting(SETTING_ASCII_IMPORT_OPTIONS), "0-0");
}

// Each refusal leaves the dialog open with its rows kept, so one script can meet the errors one
// after another, mend each and finish with a successful OK.
TEST_F(ImportAsciiDialogTest, OkRefusesWhatCannotBeImportedAndStaysOpen) {
  const std::string ascii = Ascii("points.txt", "1,2,3\n4,5,6\n");
  // Accept refuses names that cannot be a column and the reserved GIS_KEY. OK then looks for a
  // missing key, duplicate names, a bad table name and a file without records. "field3" is a
  // duplicate because names are put in capitals and row 3 is still FIELD3. With Semicolon the
  // comma lines give no records.
  Steps()
      .Click(IDC_ASCII_SET_FIELDS)
      .Click(IDOK)
      .AnswerMessageBox(IDOK, "Key Field is missing!")
      .Select(IDC_ASCII_FIELD_LIST, 0)
      .Click(IDC_ASCII_KEY_BUTTON)
      .Select(IDC_ASCII_FIELD_LIST, 1)
      .Type(IDC_ASCII_FIELD_NAME, "bad;name")
      .Click(IDC_ASCII_ACCEPT)
      .AnswerMessageBox(IDOK, "Invalid Field Name!")
      .Type(IDC_ASCII_FIELD_NAME, "gis_key")
      .Click(IDC_ASCII_ACCEPT)
      .AnswerMessageBox(IDOK, "Invalid Field Name!")
      .Type(IDC_ASCII_FIELD_NAME, "field3")
      .Click(IDC_ASCII_ACCEPT)  // a duplicate is refused at OK, not here
      .Click(IDOK)
      .AnswerMessageBox(IDOK, "Cannot allow duplicate Name in the Fields List!")
      .Type(IDC_ASCII_FIELD_NAME, "X")
      .Click(IDC_ASCII_ACCEPT)
      .Type(IDC_ASCII_TABLE_NAME, "bad;table")
      .Click(IDOK)
      .AnswerMessageBox(IDOK, "Invalid Table Name!")
      .Type(IDC_ASCII_TABLE_NAME, "new points")
      .Select(IDC_ASCII_DELIMITER, "Semicolon")
      .Click(IDOK)
      .AnswerMessageBox(IDOK,
                        "No records found in the ASCII file!\nPlease select new sample line or new delimiters and try "
                        "again.")
      .Key(VK_F12)
      .Select(IDC_ASCII_DELIMITER, "Comma")
      .Click(IDOK);
  CProbeAsciiDlg dialog;
  EXPECT_EQ(Run(dialog, ascii), IDOK);
  for (const auto& box : driver_.MessageBoxes()) {
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  }
  // Taken after the failed OK with Semicolon: the rows survive the change of delimiter, so going
  // back to Comma is enough for the next OK.
  EXPECT_EQ(dialog.pictures.at(0).rows,
            (std::vector<std::string>{"1|PT_ID|Char|Yes", "2|X|Int|No", "3|FIELD3|Int|No"}));
  ASSERT_EQ(dialog.grids.size(), 1u);
  // "new points" names no table of the database. It is accepted as a valid name, and the grid is
  // told that the table is missing.
  EXPECT_TRUE(dialog.grids[0].request.tableMissing);
  EXPECT_EQ(dialog.grids[0].request.tableName, "NEW POINTS");
  ASSERT_EQ(dialog.grids[0].records.size(), 2u);
  EXPECT_EQ(dialog.grids[0].records[1].pointId, "4");
  EXPECT_EQ(dialog.grids[0].fields, (std::map<std::string, std::string>{{"X", "2"}, {"FIELD3", "2"}}));
}

TEST_F(ImportAsciiDialogTest, AFileGoneBeforeOkIsReportedAsUnreadable) {
  const std::string ascii = Ascii("points.txt", "1,2\n");
  Steps()
      .Click(IDC_ASCII_SET_FIELDS)
      .Select(IDC_ASCII_FIELD_LIST, 0)
      .Click(IDC_ASCII_KEY_BUTTON)
      .Key(VK_F11)
      .Click(IDOK)
      .AnswerMessageBox(IDOK, ("Cannot read the ASCII file!\n" + ascii).c_str())
      .Key(VK_ESCAPE);
  CProbeAsciiDlg dialog;
  // F11 deletes the file after the sample list was filled from it. OK reads the file again rather
  // than reusing the list, so it has to notice the loss.
  dialog.atF11 = [&](CProbeAsciiDlg&) { std::filesystem::remove(ascii); };
  EXPECT_EQ(Run(dialog, ascii), IDCANCEL);
  // A failed read must neither open the grid nor leave half a list of records behind.
  EXPECT_TRUE(dialog.grids.empty());
  EXPECT_TRUE(g_noteRecords.IsEmpty());
}

TEST_F(ImportAsciiDialogTest, WithoutSampleLinesNothingCanBeSplit) {
  Steps()
      .Click(IDC_ASCII_SET_FIELDS)
      .AnswerMessageBox(IDOK, "Please select a sample text line from the list!")
      .Key(VK_F12)
      .Key(VK_ESCAPE);
  CProbeAsciiDlg dialog;
  // The file does not exist, yet the dialog opens without a message and with an empty sample list;
  // the first message comes from the click on Set Fields.
  EXPECT_EQ(Run(dialog, PathOf("missing.txt")), IDCANCEL);
  EXPECT_TRUE(dialog.pictures.at(0).samples.empty());
  EXPECT_FALSE(dialog.pictures[0].enabled.at(IDOK));
  // The table name is taken from the file name even when the file cannot be read. No table is
  // called MISSING, so there are no table fields to offer.
  EXPECT_EQ(dialog.pictures[0].texts.at(IDC_ASCII_TABLE_NAME), "MISSING");
  EXPECT_TRUE(dialog.pictures[0].tableFields.empty());
}

TEST_F(ImportAsciiDialogTest, EmbeddedNamesComeFromTheNameDelimiter) {
  // Two values carry a name before the colon and the last carries none. It becomes FIELD1 although
  // it stands third, so the placeholders count the unnamed fields and not the positions.
  const std::string ascii = Ascii("tagged.txt", "ID:7,ELEV:12.5,9\n");
  Steps()
      .Click(IDC_ASCII_EMBEDDED_NAMES)
      .Select(IDC_ASCII_NAME_DELIMITER, "Colon")
      .Click(IDC_ASCII_SET_FIELDS)
      .Key(VK_F12)
      .Click(IDC_ASCII_EMBEDDED_NAMES)
      .Key(VK_F12)
      .Key(VK_ESCAPE);
  CProbeAsciiDlg dialog;
  EXPECT_EQ(Run(dialog, ascii), IDCANCEL);
  EXPECT_EQ(dialog.pictures.at(0).rows, (std::vector<std::string>{"1|ID|Int|No", "2|ELEV|Real|No", "3|FIELD1|Int|No"}));
  EXPECT_TRUE(dialog.pictures[0].enabled.at(IDC_ASCII_NAME_DELIMITER));
  // The second click switches embedded names off, and the name delimiter is disabled with them.
  EXPECT_FALSE(dialog.pictures.at(1).enabled.at(IDC_ASCII_NAME_DELIMITER));
  EXPECT_TRUE(g_asciiImportFields.IsEmpty());
}

TEST_F(ImportAsciiDialogTest, FieldsSettingsFilesKeepTheFieldListAndTheKey) {
  const std::string ascii = Ascii("points.txt", "7,12.5,MH\n");
  const std::string saved = PathOf("points.fds");
  // One line more than the three rows of the split, and its key mark sits on that extra line.
  const std::string longer = Ascii("longer.fds", "A|Int|No\nB|Real|No\nC|Text|No\nD|Char|Yes\n");
  // Three cases in one file: a table field whose type in the file differs from the table's, a name
  // that cannot be a column, and a plain match.
  const std::string bad = Ascii("bad.fds", "DEPTH|Int|Yes\nbad;name|Real|No\nCODE|Text|No\n");
  // After saving, the line is split again to wipe names and key, so what the next picture shows
  // can come only from the loaded file. MANHOLE is selected before the third load because no table
  // is called POINTS, and types are taken from an existing table.
  Steps()
      .Click(IDC_ASCII_SET_FIELDS)
      .Select(IDC_ASCII_FIELD_LIST, 0)
      .Type(IDC_ASCII_FIELD_NAME, "id")
      .Click(IDC_ASCII_ACCEPT)
      .Click(IDC_ASCII_KEY_BUTTON)
      .Click(IDC_ASCII_SAVE_SETTINGS)
      .AnswerFile(saved.c_str())
      .Click(IDC_ASCII_SET_FIELDS)
      .Key(VK_F12)
      .Click(IDC_ASCII_LOAD_SETTINGS)
      .AnswerFile(saved.c_str())
      .Key(VK_F12)
      .Click(IDC_ASCII_LOAD_SETTINGS)
      .AnswerFile(longer.c_str())
      .Key(VK_F12)
      .Select(IDC_ASCII_TABLE_LIST, "MANHOLE")
      .Click(IDC_ASCII_LOAD_SETTINGS)
      .AnswerFile(bad.c_str())
      .AnswerMessageBox(IDOK,
                        "These field names of the Fields Settings File cannot name a column and were not loaded:\n"
                        "BAD;NAME")
      .Key(VK_F12)
      .Click(IDC_ASCII_LOAD_SETTINGS)
      .CancelFile()
      .Key(VK_ESCAPE);
  CProbeAsciiDlg dialog;
  EXPECT_EQ(Run(dialog, ascii), IDCANCEL);
  // The key row is saved under the name it had before it became the key.
  EXPECT_EQ(Content(saved), "ID|Char|Yes\nFIELD2|Real|No\nFIELD3|Char|No\n");
  // The first file dialog is the one for saving; it is offered the folder the test files are in.
  const FileDialogRequest& request = driver_.FileDialogs().at(0).request;
  EXPECT_EQ(request.filter, "Fields Settings Files (*.fds)|*.fds||");
  EXPECT_EQ(request.defaultExtension, "*.fds");
  EXPECT_EQ(request.initialFolder, folder_ + "/");

  ASSERT_EQ(dialog.pictures.size(), 4u);
  EXPECT_EQ(dialog.pictures[0].texts.at(IDC_ASCII_KEY_FIELD), "NONE");  // a new split has no key
  EXPECT_EQ(dialog.pictures[1].rows,
            (std::vector<std::string>{"1|PT_ID|Char|Yes", "2|FIELD2|Real|No", "3|FIELD3|Char|No"}));
  EXPECT_EQ(dialog.pictures[1].texts.at(IDC_ASCII_KEY_FIELD), "1");
  // Lines beyond the rows are ignored, their key mark too; the key row that
  // the first line overwrote is no key any more.
  EXPECT_EQ(dialog.pictures[2].rows, (std::vector<std::string>{"1|A|Int|No", "2|B|Real|No", "3|C|Text|No"}));
  EXPECT_EQ(dialog.pictures[2].texts.at(IDC_ASCII_KEY_FIELD), "NONE");
  // With the table chosen, its field names take its types; a bad name leaves
  // its row as it was.
  EXPECT_EQ(dialog.pictures[3].rows, (std::vector<std::string>{"1|PT_ID|Real|Yes", "2|B|Real|No", "3|CODE|Char|No"}));
  EXPECT_EQ(dialog.pictures[3].texts.at(IDC_ASCII_KEY_FIELD), "1");
}

TEST_F(ImportAsciiDialogTest, TheUtilitiesOpenItForTheChosenFileAndDatabase) {
  // The utilities take their database from this setting, so no step has to choose it.
  WriteModuleSetting(output_.c_str(), SETTING_UTILITIES_MDB);
  const std::string ascii = Ascii("road.txt", "1,2\n");
  // The click opens the file dialog and then the import dialog on top of the utilities. Each
  // dialog has its own steps, so the Escape for the utilities waits until the import dialog has
  // closed.
  driver_.In(IDD_DATABASE_UTILITIES).Click(IDC_UTILITIES_IMPORT_ASCII).AnswerFile(ascii.c_str());
  driver_.In(IDD_IMPORT_ASCII).Click(IDC_ASCII_SET_FIELDS).Click(IDCANCEL);
  driver_.In(IDD_DATABASE_UTILITIES).Key(VK_ESCAPE);
  CDatabaseFileUtilitiesDlg utilities;
  EXPECT_EQ(utilities.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  ASSERT_EQ(driver_.Dialogs().size(), 2u);
  EXPECT_EQ(driver_.Dialogs()[1].templateId, static_cast<UINT>(IDD_IMPORT_ASCII));
  EXPECT_EQ(driver_.Dialogs()[1].caption, "Import ASCII Data");
  EXPECT_EQ(driver_.Dialogs()[1].result, IDCANCEL);
  EXPECT_EQ(driver_.FileDialogs().at(0).request.filter, "ASCII File|*.txt||");
}

// The whole way a surveyor takes: the utilities' button, the file, the
// fields of the import, then Save in the grid; the records reach the table.
TEST_F(ImportAsciiDialogTest, ImportedLinesAreSavedFromTheGridIntoTheTable) {
  // Uses the real dialogs without the probe, since RunGrid must open the real grid here.
  WriteModuleSetting(output_.c_str(), SETTING_UTILITIES_MDB);
  const std::string ascii = Ascii("manhole.txt", "7,MH,2.5\r\n8,CB,1.25\r\n");
  driver_.In(IDD_DATABASE_UTILITIES).Click(IDC_UTILITIES_IMPORT_ASCII).AnswerFile(ascii.c_str());
  Steps()
      .Select(IDC_ASCII_SAMPLE_LIST, "7,MH,2.5")
      .Click(IDC_ASCII_SET_FIELDS)
      .Select(IDC_ASCII_FIELD_LIST, 0)
      .Click(IDC_ASCII_KEY_BUTTON)
      .Select(IDC_ASCII_FIELD_LIST, 1)
      .Type(IDC_ASCII_FIELD_NAME, "code")
      .Click(IDC_ASCII_ACCEPT)
      .Select(IDC_ASCII_FIELD_LIST, 2)
      .Select(IDC_ASCII_TABLE_FIELDS, "DEPTH")
      .Click(IDOK);
  // Save asks in an alert first and then reports in an information box. The grid stays open
  // afterwards and needs its own Cancel before the utilities can be closed.
  driver_.In(IDD_PREVIEW_EDIT_VALUES).Focus(IDOK).Click(IDOK);
  driver_.In(IDD_ALERT).Click(IDOK);
  // The information box closes by itself after CLOSE_DELAY_MS; the extra 100 ms make sure that its
  // timer has run out.
  driver_.In(IDD_INFORMATION).Wait(CInformationDlg::CLOSE_DELAY_MS + 100);
  driver_.In(IDD_PREVIEW_EDIT_VALUES).Click(IDCANCEL);
  driver_.In(IDD_DATABASE_UTILITIES).Key(VK_ESCAPE);
  CDatabaseFileUtilitiesDlg utilities;
  EXPECT_EQ(utilities.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  EXPECT_EQ(driver_.PendingSteps(), 0u);
  // Reads through a database object of its own, so the rows seen are those stored in the file and
  // not the state of a dialog.
  CDaoDatabase database;
  database.Open(output_.c_str());
  // GIS_KEY is in no line of the text file; saving fills it with the name of the table.
  EXPECT_EQ(RowsOf(database, "SELECT PT_ID, GIS_KEY, CODE, Depth FROM Manhole ORDER BY PT_ID"),
            (std::vector<std::string>{"7|MANHOLE|MH|2.5", "8|MANHOLE|CB|1.25"}));
}

}  // namespace
