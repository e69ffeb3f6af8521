// The link settings dialog in the scripted driver: what it opens with, the
// link list's rules, Save, attach and detach, and Load with its chooser.
#include "titleblock/title_block_links_dialog.h"

#include "core/module_settings.h"
#include "mfc/userinput.h"
#include "titleblock/link_databases.h"
#include "titleblock/saved_links_dialog.h"
#include "titleblock_fixture.h"

namespace {

using Dlg = CTitleBlockLinksDlg;

// Gives each test three blocks, a dBASE file and an Access database, and the helpers that act as
// the user. A test first writes the setting with Attach and, if it needs one, the links file, then
// calls Run, and compares what it collected once the dialog has closed.
class TitleBlockLinks : public TitleBlockFixture {
 protected:
  void SetUp() override {
    TitleBlockFixture::SetUp();
    // The tags are in the order that the attribute list is later expected to show. Note is in
    // mixed case to show that names are put in upper case, and PLAIN has no attribute definitions,
    // so it must not be listed.
    DefineBlock("TITLE1", {"DWGNO", "SHEET", "DRAWN", "CLIENT", "REV"});
    DefineBlock("Note", {"TEXT"});
    DefineBlock("PLAIN", {});
    dbf_ = PathOf("Sheets.dbf");
    ASSERT_TRUE(MakeGdalDbf(dbf_));
    mdb_ = PathOf("Projects.mdb");
    ASSERT_TRUE(dialog_test::MakeDatabase(mdb_, false));
    CDaoDatabase db;
    db.Open(mdb_.c_str());
    // The tables are created out of alphabetical order and in mixed case, so a test can tell that
    // the dialog lists them sorted and in upper case: ISSUES, PROJECTS, STAFF.
    for (auto [table, fields] : std::vector<std::pair<const char*, std::vector<const char*>>>{
             {"Projects", {"PROJECT_ID", "DRAWING_NO", "CLIENT"}},
             {"staff", {"ID", "NAME"}},
             {"ISSUES", {"ID", "REV"}}}) {
      // A DAO table definition takes its fields between Create and Append; Append is what stores
      // the table in the database.
      CDaoTableDef def(&db);
      def.Create(table);
      for (const char* field : fields) def.CreateField(field, dbText, 50, 0);
      def.Append();
    }
    db.Close();
  }

  // Joins the columns of each row with bars, in the column order of the list. That is also the
  // field order of a line in kgisblk.ini, so rows and saved lines compare directly, apart from the
  // upper case of the database path.
  static std::vector<std::string> Rows(CDialog& dialog) {
    auto& list = *static_cast<CListCtrl*>(dialog.GetDlgItem(Dlg::IDC_LINK_LIST));
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      std::string row;
      for (int c = 0; c < Dlg::LINK_COLUMN_COUNT; ++c) row += (c ? "|" : "") + list.GetItemText(r, c).str();
      rows.push_back(row);
    }
    return rows;
  }
  static bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
  static void Pick(CDialog& dialog, int id, const char* text) {
    EXPECT_EQ(userinput::SelectItemText(dialog, id, text), "") << id << " " << text;
  }
  static void Press(CDialog& dialog, int id) { EXPECT_EQ(userinput::Click(dialog, id), "") << id; }

  // A link of TITLE1 from the dBASE table, built as a person would.
  static void AddDbfLink(CDialog& dialog, const char* tag, const char* key, const char* field) {
    // The order matters: the block fills the attribute list and the table fills the field list.
    // The key is taken from the selected field, so it is picked and set before the field that
    // supplies the value. Block, table and key stay set afterwards, and a further link needs just
    // an attribute and a field.
    Pick(dialog, Dlg::IDC_BLOCK_LIST, "TITLE1");
    Pick(dialog, Dlg::IDC_ATTRIBUTE_LIST, tag);
    Pick(dialog, Dlg::IDC_TABLE_LIST, "SHEETS");
    Pick(dialog, Dlg::IDC_FIELD_LIST, key);
    Press(dialog, Dlg::IDC_SET_KEY);
    Pick(dialog, Dlg::IDC_FIELD_LIST, field);
    Press(dialog, Dlg::IDC_ADD_LINK);
  }

  // Writes the setting directly, as paths separated by bars. The dialog reads it when it opens, so
  // this has to come before Run.
  void Attach(const std::string& paths) { WriteModuleSetting(paths.c_str(), SETTING_LINK_DATABASES); }
  std::string BlockLinks() const { return ReadFile(PathOf("kgisblk.ini")); }

  // Runs the dialog, the action acting as the person, then Escape.
  void Run(TitleBlockDriver::Action action, Dlg* dialog = nullptr) {
    // The action is queued before the modal loop starts and runs inside it. It may hold references
    // to the test's locals, because Run does not return until the dialog has closed.
    ui_.Then([action](CDialog& shown) {
      action(shown);
      // An action that closes the dialog itself must not be followed by a key press into the
      // closed dialog.
      if (!shown.IsModalEnded()) userinput::PressKey(shown, VK_ESCAPE);
    });
    // A test passes its own dialog when it needs the object before or after the run, for instance
    // to replace listTableFields or to read ModalResult. Otherwise the command itself creates the
    // dialog.
    if (dialog) {
      dialog->DoModal();
    } else {
      EditTitleBlockLinks();
    }
    EXPECT_EQ(ui_.ErrorText(), "");
  }

  std::string dbf_, mdb_;
};

}  // namespace

TEST_F(TitleBlockLinks, OpensWithTheBlocksAndTheDatabasesThatStillExist) {
  // Five entries of which two survive: the missing gone.mdb, the empty entry between the double
  // bars and the second spelling of the dBASE path are dropped. Paths are therefore compared
  // without regard to case.
  Attach(dbf_ + "|" + PathOf("gone.mdb") + "||" + mdb_ + "|" + Upper(dbf_));
  std::string caption;
  std::vector<std::string> blocks, databases, tables, headings;
  std::string current;
  std::vector<bool> enabled;
  bool readOnly = true;
  Run([&](CDialog& dialog) {
    CString title;
    dialog.GetWindowText(title);
    caption = title.str();
    blocks = ListItems(dialog, Dlg::IDC_BLOCK_LIST);
    databases = ListItems(dialog, Dlg::IDC_DATABASE_LIST);
    tables = ListItems(dialog, Dlg::IDC_TABLE_LIST);
    current = ItemText(dialog, Dlg::IDC_CURRENT_DATABASE);
    // The results are collected in this order and compared by position below: with nothing
    // selected yet, Detach, Attach and Load are the enabled ones.
    for (int id : {Dlg::IDC_SET_KEY, Dlg::IDC_ADD_LINK, Dlg::IDC_SAVE, Dlg::IDC_DETACH, Dlg::IDC_REMOVE_LINK,
                   Dlg::IDC_UP, Dlg::IDC_DOWN, Dlg::IDC_ATTACH, Dlg::IDC_LOAD})
      enabled.push_back(Enabled(dialog, id));
    for (int id : {1066, 1069, 1094, 1095, 1096, 1063})
      readOnly = readOnly && (dialog.GetDlgItem(id)->GetStyle() & ES_READONLY);
    auto& list = *static_cast<CListCtrl*>(dialog.GetDlgItem(Dlg::IDC_LINK_LIST));
    for (int c = 0; c < list.GetColumnCount(); ++c) headings.push_back(list.Model()->columns[c].heading.str());
    // The column is sized from its heading plus trailing blanks, measured in the list's own font.
    EXPECT_EQ(list.GetColumnWidth(0), list.GetStringWidth("Block Name      "));
  });
  EXPECT_EQ(caption, "Link Information Stored in Database Fields to Title Block/Note Block Attributes in Drawing");
  EXPECT_EQ(blocks, (std::vector<std::string>{"NOTE", "TITLE1"})) << "blocks with attribute definitions, upper case";
  EXPECT_EQ(databases, (std::vector<std::string>{Upper(dbf_), Upper(mdb_)}));
  EXPECT_EQ(current, Upper(dbf_));
  // The first database becomes the current one, so the tables listed are those of the dBASE file,
  // whose single table is named after the file.
  EXPECT_EQ(tables, std::vector<std::string>{"SHEETS"});
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, false, false, false, true, true}));
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(headings, (std::vector<std::string>{"Block Name", "Attribute Name", "Key Field", "Table Name", "Field Name",
                                                "Database Name"}));
  EXPECT_EQ(ReadModuleSetting(SETTING_LINK_DATABASES), dbf_ + "|" + mdb_) << "the paths keep their case";
}

TEST_F(TitleBlockLinks, LinksAreOnePerTagPlacedByTheirKeyAndSavedWithTheFilesPath) {
  Attach(dbf_);
  // One line of another block, which Save must leave as it is, and one line of TITLE1, which it
  // must replace.
  WriteFile(PathOf("kgisblk.ini"), "OTHER|A|K|T|F|/x.dbf\r\nTITLE1|OLD|K|T|F|/x.dbf\r\n");
  std::vector<std::string> rows;
  bool addEnabledAfter = true;
  ui_.AnswerMessageBox(IDYES, "Update links settings for block: TITLE1");
  Run([&](CDialog& dialog) {
    AddDbfLink(dialog, "DWGNO", "SHEET_NO", "SCALE");
    addEnabledAfter = Enabled(dialog, Dlg::IDC_ADD_LINK);
    // Table and key field are still set from the first link, so they are not picked again.
    Pick(dialog, Dlg::IDC_ATTRIBUTE_LIST, "SHEET");
    Pick(dialog, Dlg::IDC_FIELD_LIST, "COPIES");
    Press(dialog, Dlg::IDC_ADD_LINK);
    // The same key: right after the first row that has it.
    Pick(dialog, Dlg::IDC_ATTRIBUTE_LIST, "DRAWN");
    Pick(dialog, Dlg::IDC_FIELD_LIST, "ISSUED");
    Press(dialog, Dlg::IDC_ADD_LINK);
    // A tag already linked: its row takes the new values.
    Pick(dialog, Dlg::IDC_ATTRIBUTE_LIST, "DWGNO");
    Pick(dialog, Dlg::IDC_FIELD_LIST, "SHEET_NO");
    Press(dialog, Dlg::IDC_ADD_LINK);
    rows = Rows(dialog);
    Press(dialog, Dlg::IDC_SAVE);
  });
  const std::string db = Upper(dbf_);
  EXPECT_FALSE(addEnabledAfter) << "the field is taken for the next link";
  // SHEET is placed after DWGNO, the first row with the key SHEET_NO. DRAWN has the same key and
  // goes to the same place, which pushes SHEET down to third. Adding DWGNO again changes SCALE to
  // SHEET_NO in its own row and does not move it.
  EXPECT_EQ(rows, (std::vector<std::string>{"TITLE1|DWGNO|SHEET_NO|SHEETS|SHEET_NO|" + db,
                                            "TITLE1|DRAWN|SHEET_NO|SHEETS|ISSUED|" + db,
                                            "TITLE1|SHEET|SHEET_NO|SHEETS|COPIES|" + db}));
  // Lines of other blocks come first and the rows of the saved block follow in list order. The
  // list shows the path in upper case, but the file gets it as it was attached, which matters
  // where file names are case sensitive.
  EXPECT_EQ(BlockLinks(), "OTHER|A|K|T|F|/x.dbf\r\nTITLE1|DWGNO|SHEET_NO|SHEETS|SHEET_NO|" + dbf_ +
                              "\r\nTITLE1|DRAWN|SHEET_NO|SHEETS|ISSUED|" + dbf_ +
                              "\r\nTITLE1|SHEET|SHEET_NO|SHEETS|COPIES|" + dbf_ + "\r\n");
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Please confirm");
  // The second button is the default, so a careless Enter answers No and changes nothing.
  EXPECT_EQ(ui_.MessageBoxes()[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST);

  // An empty list erases them, once confirmed; No leaves the file alone.
  const std::string saved = BlockLinks();
  // The answers are used in order: No for the first Save, Yes for the second. The dialog opens
  // with an empty link list although the file holds links of TITLE1, since saved links come in
  // through Load; saving then means erasing.
  ui_.AnswerMessageBox(IDNO, "Erase links settings for block: TITLE1").AnswerMessageBox(IDYES);
  Run([&](CDialog& dialog) {
    Pick(dialog, Dlg::IDC_BLOCK_LIST, "TITLE1");
    Press(dialog, Dlg::IDC_SAVE);
    EXPECT_EQ(BlockLinks(), saved);
    Press(dialog, Dlg::IDC_SAVE);
  });
  EXPECT_EQ(BlockLinks(), "OTHER|A|K|T|F|/x.dbf\r\n");

  // A file that cannot be rewritten keeps its lines, and the user is told.
  std::filesystem::remove(PathOf("kgisblk.ini"));
  // A directory under the file's name makes every attempt to write the file fail. The file has to
  // be removed first, because a directory cannot be created over it.
  std::filesystem::create_directory(PathOf("kgisblk.ini"));
  ui_.AnswerMessageBox(IDYES);
  Run([&](CDialog& dialog) {
    Pick(dialog, Dlg::IDC_BLOCK_LIST, "TITLE1");
    Press(dialog, Dlg::IDC_SAVE);
  });
  // The confirmation comes before the attempt to write, so the error is the last box shown.
  EXPECT_EQ(ui_.MessageBoxes().back().text, "Cannot save the links settings in " + PathOf("kgisblk.ini") + "!");
  EXPECT_EQ(ui_.MessageBoxes().back().caption, "Error");
}

TEST_F(TitleBlockLinks, MissingValuesKeysAndTheExitButton) {
  Attach(dbf_);
  bool openAfterEnterInList = false, openAfterEnterOnExit = true;
  // Declared outside the run so that its modal result can still be read after the dialog has
  // closed.
  Dlg shown;
  Run(
      [&](CDialog& dialog) {
        userinput::Focus(dialog, Dlg::IDC_BLOCK_LIST);
        userinput::PressKey(dialog, VK_RETURN);  // tries to add a link, nothing more
        openAfterEnterInList = !dialog.IsModalEnded();
        userinput::PressKey(dialog, VK_DELETE);  // no row to remove
        // Enter on the exit button also tries to add a link first, which gives the third message,
        // but then closes the dialog. Enter in a list stops after the message.
        userinput::Focus(dialog, IDOK);
        userinput::PressKey(dialog, VK_RETURN);
        openAfterEnterOnExit = !dialog.IsModalEnded();
      },
      &shown);
  EXPECT_TRUE(openAfterEnterInList);
  EXPECT_FALSE(openAfterEnterOnExit);
  std::vector<std::string> texts;
  for (const auto& box : ui_.MessageBoxes()) texts.push_back(box.caption.str() + ": " + box.text.str());
  EXPECT_EQ(texts, (std::vector<std::string>{"Error: Invalid link!", "Error: Please select an item from settings list!",
                                             "Error: Invalid link!"}));
  EXPECT_EQ(shown.ModalResult(), IDOK);
}

TEST_F(TitleBlockLinks, RowsMoveAndGoAndTheirSelectionIsClearedWhenTheFocusMovesOn) {
  Attach(dbf_);
  std::vector<std::string> moved, removed;
  std::vector<bool> atTop, atBottom, single, afterFocus;
  Run([&](CDialog& dialog) {
    AddDbfLink(dialog, "DWGNO", "SHEET_NO", "SCALE");
    Pick(dialog, Dlg::IDC_ATTRIBUTE_LIST, "SHEET");
    Pick(dialog, Dlg::IDC_FIELD_LIST, "COPIES");
    Press(dialog, Dlg::IDC_ADD_LINK);
    Pick(dialog, Dlg::IDC_ATTRIBUTE_LIST, "REV");
    Pick(dialog, Dlg::IDC_FIELD_LIST, "ISSUED");
    Press(dialog, Dlg::IDC_ADD_LINK);  // rows: DWGNO, REV, SHEET
    // Reads the states in the order Remove, Up, Down, which is the order of the expected vectors
    // below.
    auto buttons = [&] {
      return std::vector<bool>{Enabled(dialog, Dlg::IDC_REMOVE_LINK), Enabled(dialog, Dlg::IDC_UP),
                               Enabled(dialog, Dlg::IDC_DOWN)};
    };
    EXPECT_EQ(userinput::SelectItem(dialog, Dlg::IDC_LINK_LIST, 0), "");
    atTop = buttons();
    // Moves DWGNO from row 0 to row 2 in two steps. The selection must travel with the row, or the
    // second press would move another one.
    Press(dialog, Dlg::IDC_DOWN);
    Press(dialog, Dlg::IDC_DOWN);
    atBottom = buttons();
    // Cuts the tag out of the row: "TITLE1|" is 7 characters long, and in "TITLE1|REV|SHEET_NO"
    // the next bar is at 10, which leaves the 3 characters REV.
    for (const std::string& row : Rows(dialog)) moved.push_back(row.substr(7, row.find('|', 7) - 7));
    // Of REV, SHEET, DWGNO this removes DWGNO and the selection passes to SHEET. The button then
    // removes SHEET without a new pick, so REV is left and selected.
    userinput::PressKey(dialog, VK_DELETE);  // the selected row, wherever the focus is
    Press(dialog, Dlg::IDC_REMOVE_LINK);     // the row above it was selected
    for (const std::string& row : Rows(dialog)) removed.push_back(row.substr(7, row.find('|', 7) - 7));
    single = buttons();
    // The three buttons act on the selected row, so clearing the selection has to disable them as
    // well.
    userinput::Focus(dialog, Dlg::IDC_FIELD_LIST);
    afterFocus = buttons();
    EXPECT_EQ(static_cast<CListCtrl*>(dialog.GetDlgItem(Dlg::IDC_LINK_LIST))->GetSelectedCount(), 0u);
  });
  EXPECT_EQ(atTop, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(atBottom, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(moved, (std::vector<std::string>{"REV", "SHEET", "DWGNO"}));
  EXPECT_EQ(removed, std::vector<std::string>{"REV"});
  EXPECT_EQ(single, (std::vector<bool>{true, false, true})) << "a single row may go down, which does nothing";
  EXPECT_EQ(afterFocus, (std::vector<bool>{false, false, false}));
}

TEST_F(TitleBlockLinks, AttachingAndDetachingKeepTheSettingAndTheLinksInStep) {
  const std::string xls = PathOf("drawings.xls");
  ASSERT_TRUE(MakeXls(xls));
  Attach(dbf_ + "|" + mdb_);
  std::vector<std::string> afterAttach, fields, afterDetach, mdbTables, rows;
  // One answer for each press of Attach, in order: a new workbook, the same workbook again, and a
  // cancelled chooser.
  ui_.AnswerFile(xls.c_str()).AnswerFile(xls.c_str()).CancelFile();
  Run([&](CDialog& dialog) {
    // A link from the dBASE file has to exist here, so that detaching that file has a row to take
    // away.
    AddDbfLink(dialog, "DWGNO", "SHEET_NO", "SCALE");
    Press(dialog, Dlg::IDC_ATTACH);
    afterAttach = ListItems(dialog, Dlg::IDC_DATABASE_LIST);
    // A newly attached database becomes the current one at once, and the table list changes to its
    // tables.
    EXPECT_EQ(ListItems(dialog, Dlg::IDC_TABLE_LIST), std::vector<std::string>{"DRAWINGS"});
    Pick(dialog, Dlg::IDC_TABLE_LIST, "DRAWINGS");
    fields = ListItems(dialog, Dlg::IDC_FIELD_LIST);
    Press(dialog, Dlg::IDC_ATTACH);  // already attached
    Press(dialog, Dlg::IDC_ATTACH);  // cancelled
    EXPECT_EQ(ListItems(dialog, Dlg::IDC_DATABASE_LIST), afterAttach);
    // The workbook is current at this point. Detach works on the current database, so the dBASE
    // file has to be picked first.
    Pick(dialog, Dlg::IDC_DATABASE_LIST, Upper(dbf_).c_str());
    Press(dialog, Dlg::IDC_DETACH);
    afterDetach = ListItems(dialog, Dlg::IDC_DATABASE_LIST);
    mdbTables = ListItems(dialog, Dlg::IDC_TABLE_LIST);
    rows = Rows(dialog);
    EXPECT_EQ(ItemText(dialog, Dlg::IDC_CURRENT_DATABASE), Upper(mdb_));
  });
  EXPECT_EQ(afterAttach, (std::vector<std::string>{Upper(dbf_), Upper(mdb_), Upper(xls)}));
  EXPECT_EQ(fields, (std::vector<std::string>{"DRAWN", "DWG_NO", "SCALE", "TITLE"}));
  EXPECT_EQ(afterDetach, (std::vector<std::string>{Upper(mdb_), Upper(xls)}));
  EXPECT_EQ(mdbTables, (std::vector<std::string>{"ISSUES", "PROJECTS", "STAFF"})) << "the first one left is current";
  EXPECT_TRUE(rows.empty()) << "the detached database's links go with it";
  // The setting follows the list: the detached path is gone, the attached one is at the end, and
  // both remaining paths keep their own letter case.
  EXPECT_EQ(ReadModuleSetting(SETTING_LINK_DATABASES), mdb_ + "|" + xls);
  // The chooser opens for every press, since a duplicate is recognised only after a file has been
  // chosen.
  ASSERT_EQ(ui_.FileDialogs().size(), 3u);
  EXPECT_EQ(
      ui_.FileDialogs()[0].request.filter,
      "Microsoft Access Databases (*.mdb)|*.mdb|Microsoft Excel Files (*.xls)|*.xls|dBASE5 Files (*.dbf)|*.dbf||");
  EXPECT_EQ(ui_.FileDialogs()[0].request.initialFolder, folder_ + "/");

  // Detaching the last one is kept: the next opening lists none.
  Run([&](CDialog& dialog) {
    // Two databases are left. Each detach moves the next one up, so index 0 is right both times.
    for (int i = 0; i < 2; ++i) {
      userinput::SelectItem(dialog, Dlg::IDC_DATABASE_LIST, 0);
      Press(dialog, Dlg::IDC_DETACH);
    }
    EXPECT_FALSE(Enabled(dialog, Dlg::IDC_DETACH));
  });
  EXPECT_EQ(ReadModuleSetting(SETTING_LINK_DATABASES), "");
  Run([&](CDialog& dialog) { EXPECT_TRUE(ListItems(dialog, Dlg::IDC_DATABASE_LIST).empty()); });

  // Files that are missing for a while do not empty the setting.
  Attach(PathOf("away.mdb"));
  Run([&](CDialog& dialog) { EXPECT_TRUE(ListItems(dialog, Dlg::IDC_DATABASE_LIST).empty()); });
  // The list is just as empty as after detaching everything, but here the user removed nothing, so
  // the path must survive. A missing path is dropped from the setting when other databases are
  // still found, as in the first test of this fixture.
  EXPECT_EQ(ReadModuleSetting(SETTING_LINK_DATABASES), PathOf("away.mdb"));
}

TEST_F(TitleBlockLinks, LoadKeepsTheLinksThatStillHoldAndOpensEachTableOnce) {
  DefineBlock("OLD", {"A"});
  Attach(dbf_ + "|" + mdb_);
  const std::string m = "|" + mdb_, d = "|" + dbf_;
  // Each line tests one rule of Load. The comments name the rule; a line without one should simply
  // load.
  WriteFile(PathOf("kgisblk.ini"), "TITLE1|DWGNO|PROJECT_ID|PROJECTS|DRAWING_NO" + m + "\r\n" +
                                       "TITLE1|SHEET|id|staff|name" + m + "\r\n" +  // names in any case
                                       "TITLE1|DRAWN|ID|ISSUES|REV" + m + "\r\n" +
                                       "TITLE1|CLIENT|PROJECT_ID|PROJECTS|CLIENT" + m + "\r\n" +  // from the cache
                                       "TITLE1|REV|ID|ISSUES|GONE" + m + "\r\n" +                 // no such field
                                       "TITLE1|DWGNO|SHEET_NO|SHEETS|SCALE" + d + "\r\n" +        // the later line wins
                                       "TITLE1|REV|ID|ISSUES|REV|/elsewhere/p.mdb\r\n" +          // not attached
                                       "TITLE1|REV|ID|NOTABLE|REV" + m + "\r\n" +                 // no such table
                                       "TITLE1|SHEET\r\n" +                                       // incomplete
                                       "Note|TEXT|ID|ISSUES|REV" + m + "\r\n" +                   // not upper case
                                       "NOTE|TEXT|ID|ISSUES|REV" + m + "\r\n" + "OLD|B|ID|ISSUES|REV" + m +
                                       "\r\n");  // a tag it lost
  std::vector<std::string> offered, opened, rows, attributes;
  std::string block;
  Dlg dialog;
  // Records each table that is opened and passes the call on to the real function, so the dialog
  // behaves as usual while its accesses are counted.
  dialog.listTableFields = [&](const CString& path, const CString& table, bool dao) {
    opened.push_back(table.str());
    return LinkTableFields(path, table, dao);
  };
  ui_.AnswerMessageBox(IDYES);
  Run(
      [&](CDialog& shown) {
        // Load opens the chooser from within the button press, so the chooser's script must be
        // queued before Load is pressed.
        ui_.Then([&](CDialog& chooser) {
          offered = ListItems(chooser, CSavedBlockLinksDlg::IDC_BLOCK_LIST);
          EXPECT_FALSE(Enabled(chooser, IDOK));
          Pick(chooser, CSavedBlockLinksDlg::IDC_BLOCK_LIST, "TITLE1");
          Press(chooser, IDOK);
        });
        Press(shown, Dlg::IDC_LOAD);
        rows = Rows(shown);
        block = ItemText(shown, Dlg::IDC_CURRENT_BLOCK);
        attributes = ListItems(shown, Dlg::IDC_ATTRIBUTE_LIST);
        EXPECT_TRUE(Enabled(shown, Dlg::IDC_SAVE));
        // Replaces the nine lines of TITLE1 with the four rows that were loaded. The lines of
        // Note, NOTE and OLD stay, including the one whose tag no longer exists.
        Press(shown, Dlg::IDC_SAVE);
      },
      &dialog);
  // OLD is not offered because its saved tag B is not among its attributes. The line under Note
  // does not add an entry, as saved block names are compared in their exact case with the
  // upper-case names.
  EXPECT_EQ(offered, (std::vector<std::string>{"NOTE", "TITLE1"}));
  // PROJECTS is opened for DWGNO and not again for CLIENT. ISSUES is opened for REV and once more
  // for GONE, a field it does not have. The unattached database and the incomplete line lead to no
  // opening at all.
  EXPECT_EQ(opened, (std::vector<std::string>{"PROJECTS", "STAFF", "ISSUES", "ISSUES", "SHEETS", "NOTABLE"}));
  const std::string um = "|" + Upper(mdb_);
  // DWGNO keeps the first position but holds the values of its later line, from the dBASE file.
  // REV is missing, because each of its three lines failed.
  EXPECT_EQ(rows, (std::vector<std::string>{"TITLE1|DWGNO|SHEET_NO|SHEETS|SCALE|" + Upper(dbf_),
                                            "TITLE1|SHEET|ID|STAFF|NAME" + um, "TITLE1|DRAWN|ID|ISSUES|REV" + um,
                                            "TITLE1|CLIENT|PROJECT_ID|PROJECTS|CLIENT" + um}));
  EXPECT_EQ(block, "TITLE1");
  EXPECT_EQ(attributes, (std::vector<std::string>{"DWGNO", "SHEET", "DRAWN", "CLIENT", "REV"}));
  // The next Save drops what Load left out.
  EXPECT_EQ(BlockLinks(), "Note|TEXT|ID|ISSUES|REV" + m + "\r\nNOTE|TEXT|ID|ISSUES|REV" + m +
                              "\r\nOLD|B|ID|ISSUES|REV" + m + "\r\nTITLE1|DWGNO|SHEET_NO|SHEETS|SCALE" + d +
                              "\r\nTITLE1|SHEET|ID|STAFF|NAME" + m + "\r\nTITLE1|DRAWN|ID|ISSUES|REV" + m +
                              "\r\nTITLE1|CLIENT|PROJECT_ID|PROJECTS|CLIENT" + m + "\r\n");
}

TEST_F(TitleBlockLinks, WithoutTheDatabaseEngineAccessLinksAreDropped) {
  // Must follow SetUp, which itself uses DAO to build the Access database.
  RemoveDaoEngine();
  Attach(mdb_);
  WriteFile(PathOf("kgisblk.ini"), "TITLE1|DWGNO|PROJECT_ID|PROJECTS|DRAWING_NO|" + mdb_ + "\r\n");
  Run([&](CDialog& dialog) {
    // Without the engine the database stays attached and current, but its tables cannot be listed.
    EXPECT_TRUE(ListItems(dialog, Dlg::IDC_TABLE_LIST).empty());
    EXPECT_EQ(ItemText(dialog, Dlg::IDC_CURRENT_DATABASE), Upper(mdb_));
    ui_.Then([&](CDialog& chooser) {
      Pick(chooser, CSavedBlockLinksDlg::IDC_BLOCK_LIST, "TITLE1");
      Press(chooser, IDOK);
    });
    Press(dialog, Dlg::IDC_LOAD);
    // The fields of the linked table cannot be read, so the link counts as one that no longer
    // holds, although its line in the file is correct.
    EXPECT_TRUE(Rows(dialog).empty());
  });
  EXPECT_NE(arx::Transcript().find("\nPlease install DAO 3.6..."), std::string::npos);
}

TEST_F(TitleBlockLinks, TheChooserCancelledOrEnterElsewhereChoosesNothing) {
  WriteFile(PathOf("kgisblk.ini"), "TITLE1|DWGNO|K|T|F|/x.dbf\r\n");
  CString chosen = "x";
  ui_.Then([&](CDialog& chooser) {
    Pick(chooser, CSavedBlockLinksDlg::IDC_BLOCK_LIST, "TITLE1");
    EXPECT_EQ(ItemText(chooser, CSavedBlockLinksDlg::IDC_CURRENT_BLOCK), "TITLE1");
    // Enter is pressed while a block is selected and could be accepted, which shows that the focus
    // decides and not the selection.
    userinput::Focus(chooser, CSavedBlockLinksDlg::IDC_BLOCK_LIST);
    userinput::PressKey(chooser, VK_RETURN);
    EXPECT_FALSE(chooser.IsModalEnded());
    Press(chooser, IDCANCEL);
  });
  CSavedBlockLinksDlg chooser;
  chooser.DoModal();
  // A block that was selected but not confirmed must not reach the caller.
  EXPECT_EQ(chooser.chosenBlock, "");
  // A saved tag inside a longer defined tag counts as present.
  std::vector<DrawingBlock> blocks = {{"B", {"DWGNO"}}, {"C", {"X"}}, {"D", {"Y"}}};
  // B fits because NO occurs inside DWGNO. C has only a line without the closing bar, which does
  // not count as a link. D has one fitting tag, Y, but also Z, which it lacks, and a single lost
  // tag is enough to leave the block out.
  EXPECT_EQ(BlocksWithFittingLinks(blocks, {"B|NO|", "C|X", "D|Y|", "D|Z|"}), std::vector<CString>{"B"});
}

TEST_F(TitleBlockLinks, ADrawingWithoutBlockDefinitionsGetsNoDialog) {
  // Closing the documents invalidates the one the fixture made, so document_ is set to the new one
  // before DefineBlock is used again further down. The transcript is cleared so that it can be
  // compared as a whole.
  arx::CloseAllDocuments();
  document_ = arx::NewDocument();
  arx::ClearTranscript();
  EditTitleBlockLinks();
  EXPECT_EQ(arx::Transcript(), "\nCannot find any blocks with attributes in this drawing!");
  EXPECT_TRUE(ui_.Dialogs().empty());
  // Only blocks without attribute definitions: the dialog lists none.
  DefineBlock("PLAIN", {});
  Run([&](CDialog& dialog) { EXPECT_TRUE(ListItems(dialog, Dlg::IDC_BLOCK_LIST).empty()); });
}

TEST_F(TitleBlockLinks, ADoubleClickedRowGoesBackIntoTheSelectorsToBeChanged) {
  // The Access database is first and therefore current, so the link's own database has to be
  // picked before the link is built.
  Attach(mdb_ + "|" + dbf_);
  std::vector<std::string> selectors, rows;
  bool addEnabled = false;
  Run([&](CDialog& dialog) {
    Pick(dialog, Dlg::IDC_DATABASE_LIST, Upper(dbf_).c_str());
    AddDbfLink(dialog, "DWGNO", "SHEET_NO", "SCALE");
    // Moves the selectors away from the link's database and attribute; otherwise the double click
    // could appear to work without changing anything.
    Pick(dialog, Dlg::IDC_DATABASE_LIST, Upper(mdb_).c_str());
    Pick(dialog, Dlg::IDC_ATTRIBUTE_LIST, "REV");
    EXPECT_EQ(userinput::DoubleClickItem(dialog, Dlg::IDC_LINK_LIST, 0), "");
    for (int id : {Dlg::IDC_CURRENT_BLOCK, Dlg::IDC_CURRENT_ATTRIBUTE, Dlg::IDC_CURRENT_DATABASE,
                   Dlg::IDC_CURRENT_TABLE, Dlg::IDC_CURRENT_FIELD, Dlg::IDC_KEY_FIELD})
      selectors.push_back(ItemText(dialog, id));
    // The double click fills every selector a link needs, so Add is available at once, unlike
    // after adding a link, when the field is cleared.
    addEnabled = Enabled(dialog, Dlg::IDC_ADD_LINK);
    Pick(dialog, Dlg::IDC_FIELD_LIST, "COPIES");
    // Add finds the row by its tag and replaces it, so editing a link does not leave a second row.
    Press(dialog, Dlg::IDC_ADD_LINK);
    rows = Rows(dialog);
  });
  EXPECT_EQ(selectors, (std::vector<std::string>{"TITLE1", "DWGNO", Upper(dbf_), "SHEETS", "SCALE", "SHEET_NO"}));
  EXPECT_TRUE(addEnabled);
  EXPECT_EQ(rows, std::vector<std::string>{"TITLE1|DWGNO|SHEET_NO|SHEETS|COPIES|" + Upper(dbf_)});
}
