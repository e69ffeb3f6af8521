// The forms libraries formsx97.dll and formsx00.dll as the module calls them:
// "getforms" for the prompting dialog's list of forms, and "dispforms" after a
// saved record, from operation 1 and from the record viewer, for the Access
// version the registry tells.
#include <functional>
#include <string>
#include <vector>

#include "action_driver.h"
#include "automation_classes.h"
#include "commands.h"
#include "core/automation/automation_calls.h"
#include "core/db/dbcheck.h"
#include "core_test/template_database.h"
#include "core/gis_settings.h"
#include "core/module_settings.h"
#include "db_fixture.h"
#include "grid/gridinput.h"
#include "mfc/userinput.h"
#include "module_fixture.h"
#include "prompting/smart_prompting.h"
#include "registry/registry.h"

namespace {

const std::string FORMS_FOLDER = FORMS_DIR;
// The file name is appended directly, so FORMS_DIR has to end with a separator.
const std::string FORMS97 = FORMS_FOLDER + "formsx97.dll";

constexpr const char* CALL_FAILED = "\nAutomation call to nodex2.dll failed";

// Builds the transcript expected for "Tree form", whose field list in KGIS_FORMS is PT_ID and
// NAME. The access argument tells which of the two libraries answered.
std::string ShownForm(const char* access, const char* number, const char* name) {
  return std::string("\nForm \"Tree form\" (TREE), Access ") + access + " forms:\n  PT_ID: " + number +
         "\n  NAME: " + name;
}

// The installed Access version as the registry tells it: 0 none, 1 Access 97, 2 Access 2000.
void InstallAccess(int version) {
  // Version 1 writes a default value under .mdb that would still be there when version 2 is set
  // up, so the key is dropped first.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, ".mdb");
  if (version == 0) return;
  HKEY key = nullptr;
  // Version 1 is recognised by the default value of .mdb, version 2 by a subkey that merely has to
  // exist, which is why no value is written for it.
  const char* subKey = version == 1 ? ".mdb" : ".mdb\\Access.Application.9";
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (version == 1) {
    const char* value = "Access.Application.8";
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
  }
  RegCloseKey(key);
}

// Turns a database exception into a test failure that names the statement. The exception is thrown
// as a pointer, so the handler has to release it with Delete.
void Execute(CDaoDatabase& db, const char* sql, std::vector<COleVariant> values) {
  try {
    db.Execute(sql, values);
  } catch (CDaoException* e) {
    ADD_FAILURE() << sql << ": " << e->m_pErrorInfo->m_strDescription.str();
    e->Delete();
  }
}

// Gives each test an output database with four forms and its own registry. The library's answer
// arrives in g_automationResult, which a test has to collect with TakeResult, because TearDown
// expects the global to be null.
class FormsCall : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // PathOf needs the folder made by the base SetUp, so the registry scope can only be created
    // after it.
    scope_ = std::make_unique<DbTestScope>(PathOf("registry.reg"));
    GisCommands().callFormsDll = CallFormsDll;
    // Drops the class kept from an earlier test, so that a library loaded for another Access
    // version does not answer in this one.
    ForgetAutomationClass("formsx.callfct");
    outputPath_ = PathOf("output.mdb");
    MakeDatabase(outputPath_, {"KGIS_FORMS:FORM_NAME,TABLE_NAME,FIELDS", "POLE:PT_ID,GIS_KEY,HEIGHT"});
    CDaoDatabase db;
    db.Open(outputPath_.c_str());
    const char* insertForm = "INSERT INTO [KGIS_FORMS] ([FORM_NAME], [TABLE_NAME], [FIELDS]) VALUES (?, ?, ?)";
    // The forms differ on purpose: this one lists its fields, and the others leave them null.
    // "Lost form" names a table that does not exist, and "Odd form" a table name with SQL inside.
    // The TREE table is not made here; AddTrees or operation 1 adds it.
    Execute(db, insertForm, {COleVariant("Tree form"), COleVariant("TREE"), COleVariant("PT_ID; NAME")});
    Execute(db, insertForm, {COleVariant("Pole form"), COleVariant("POLE"), COleVariant::Null()});
    Execute(db, insertForm, {COleVariant("Lost form"), COleVariant("NO_SUCH_TABLE"), COleVariant::Null()});
    Execute(db, insertForm, {COleVariant("Odd form"), COleVariant("TREE] ; DELETE FROM [TREE"), COleVariant::Null()});
    db.Close();
    // Taken last, so that what the setup itself allocates is not counted against the test.
    allocationsBefore_ = arx::LiveAllocationCount();
  }

  void TearDown() override {
    g_accessVersion = 0;
    EXPECT_EQ(g_automationResult, nullptr);
    EXPECT_EQ(g_formsArgument, nullptr);
    EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_) << "every text of the calls is released";
    // Undone in the reverse order of SetUp: the registry scope goes before the folder that its
    // file lies in.
    scope_.reset();
    ModuleFixture::TearDown();
  }

  // Creates the TREE table, so it can be called once per database. The order of the pairs matters,
  // because "dispforms" shows the last record.
  void AddTrees(std::initializer_list<std::pair<const char*, const char*>> trees) {
    CDaoDatabase db;
    db.Open(outputPath_.c_str());
    CDaoTableDef def(&db);
    def.Create("TREE");
    for (const char* column : {"PT_ID", "GIS_KEY", "NAME"}) def.CreateField(column, dbText, 255, 0x22);
    def.Append();
    for (const auto& [number, name] : trees)
      Execute(db, "INSERT INTO [TREE] ([PT_ID], [GIS_KEY], [NAME]) VALUES (?, 'TREE', ?)",
              {COleVariant(number), COleVariant(name)});
    db.Close();
  }

  // The text the forms library answered, released here; "<none>" when it gave none.
  static std::string TakeResult() {
    std::string text = g_automationResult ? g_automationResult : "<none>";
    ReleaseMallocText(g_automationResult);
    return text;
  }

  std::unique_ptr<DbTestScope> scope_;
  std::string outputPath_;
};

}  // namespace

TEST_F(FormsCall, GetformsListsTheFormsOfAnOutputDatabase) {
  // The names come in the order they were inserted, joined by "|". Forms with an unusable table
  // are listed too, since "getforms" does not open the tables.
  EXPECT_EQ(CallFormsDll(FORMS97.c_str(), "formsx", "callfct", "getforms", outputPath_.c_str()), 1);
  EXPECT_EQ(TakeResult(), "Tree form|Pole form|Lost form|Odd form");

  std::string plain = PathOf("plain.mdb");
  MakeDatabase(plain, {"TREE:PT_ID"});
  // A database without KGIS_FORMS and a file that does not exist are both a successful call with
  // an empty list, not an error.
  for (const std::string& database : {plain, PathOf("missing.mdb")}) {
    EXPECT_EQ(CallFormsDll(FORMS97.c_str(), "formsx", "callfct", "getforms", database.c_str()), 1);
    EXPECT_EQ(TakeResult(), "") << database << " offers no forms";
  }
  EXPECT_EQ(arx::Transcript(), "");
}

TEST_F(FormsCall, DispformsShowsTheLastRecordOfTheForm) {
  AddTrees({{"1", "ELM"}, {"17", "OAK 7"}});
  struct Case {
    const char* form;
    const char* result;
    std::string transcript;
  } cases[] = {
      {"tree FORM", "shown", ShownForm("97", "17", "OAK 7")},
      {"Pole form", "no record", "\nForm \"Pole form\" has no record to show."},
      {"Palm form", "no such form", "\nForm \"Palm form\" is not defined."},
      {"Lost form", "<none>", CALL_FAILED},
      // A table name is one identifier, whatever it holds.
      {"Odd form", "<none>", CALL_FAILED},
  };
  // The argument is the database path, "|" and the form name. "tree FORM" finds "Tree form"
  // whatever the case and shows the second of the two trees, number 17. A form without records or
  // an unknown name still gives an answer, but a table that cannot be opened fails the whole call
  // and leaves no result.
  for (const Case& c : cases) {
    arx::ClearTranscript();
    CallFormsDll(FORMS97.c_str(), "formsx", "callfct", "dispforms", (outputPath_ + "|" + c.form).c_str());
    EXPECT_EQ(TakeResult(), c.result) << c.form;
    EXPECT_EQ(arx::Transcript(), c.transcript) << c.form;
  }
  // The table name of "Odd form" contains a DELETE on TREE. Both records must still be there,
  // which shows that the name was never run as SQL.
  CDaoDatabase db;
  db.Open(outputPath_.c_str());
  CDaoTableDef trees(&db);
  trees.Open("TREE");
  EXPECT_EQ(trees.GetRecordCount(), 2);
  trees.Close();
  db.Close();
}

namespace {

// The prompting of the record viewer's turn: the user saves the record and
// asks for it to be shown in a form.
std::string g_formsRequest;
// The caller takes over the allocated text and frees it; TearDown checks that the global is null
// again. The result code 1 reports the record as saved.
void SaveAndAskForForm() {
  g_formsArgument = acad_strdup(g_formsRequest.c_str());
  g_lispResultCode = 1;
}

}  // namespace

TEST_F(FormsCall, TheRecordViewerHandsTheRecordToTheFormsLibraryOfTheAccessVersion) {
  AddTrees({{"5", "ELM"}});
  std::string templatePath = PathOf("template.mdb");
  // An empty file is enough, because the replaced prompting never reads the template.
  WriteFile(templatePath, "");
  // Operation 18 gets no paths as arguments, so the viewer has to find the output and the template
  // through gps.ini.
  WriteFile(PathOf("gps.ini"), "is_database=\ngisoutfile=" + outputPath_ + "\ngismdbfile=" + templatePath + "\n");
  SetGisSetting(SETTING_CURRENT_FEATURE, "TREE");
  SetLispText("lspdir$", FORMS_FOLDER);
  GisCommands().selectGisObject = LinkedGisCommands().selectGisObject;
  GisCommands().runSmartPrompting = SaveAndAskForForm;
  g_formsRequest = outputPath_ + "|Tree form";
  // Taken again because the Lisp variable and the setting stored above hold memory that lasts
  // beyond the test body.
  allocationsBefore_ = arx::LiveAllocationCount();
  struct Case {
    int accessVersion;
    std::string transcript;
  } cases[] = {
      {1, ShownForm("97", "5", "ELM")},
      {2, ShownForm("2000", "5", "ELM")},
      {0, ""},
  };
  for (const Case& c : cases) {
    ads_name line;
    ads_point start = {0, 0, 0}, end = {1, 1, 0};
    ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0), line), RTNORM);
    resbuf* data = acdbEntGet(line);
    std::string handle;
    // Group code 5 holds the entity's handle. It is copied to a string because the list is
    // released right after the loop.
    for (const resbuf* item = data; item; item = item->rbnext)
      if (item->restype == 5) handle = item->resval.rstring;
    acutRelRb(data);
    // Each round needs another library for the same class name, so the class from the previous
    // round has to be forgotten.
    ForgetAutomationClass("formsx.callfct");
    g_accessVersion = c.accessVersion;
    // A new queue removes whatever the previous round left unread. The handle picks the line, and
    // the empty answer ends the viewer.
    input_ = arx::QueuedInput();
    input_.Push(handle);
    input_.Push("");
    arx::ClearTranscript();
    // Without an installed Access the result is still 1 and nothing is printed: showing the form
    // is an extra step after saving.
    EXPECT_EQ(Call(acutBuildList(RTSHORT, 18, 0)), "1");
    EXPECT_EQ(arx::Transcript(), c.transcript) << "Access version " << c.accessVersion;
  }
}

namespace {

// Operation 1 with the real prompting dialog: the forms list comes from the
// forms library of the installed Access version, and the saved record is shown
// in the form chosen when the dialog last ended.
class FormsAfterPrompting : public FormsCall {
 protected:
  void SetUp() override {
    FormsCall::SetUp();
    driverScope_ = std::make_unique<CUiDriverScope>(driver_);
    GisCommands().runSmartPrompting = RunSmartPrompting;
    templatePath_ = PathOf("template.mdb");
    ASSERT_TRUE(core_test::MakeTreeTemplate(templatePath_));
    // Stored as the state the dialog left behind when it last ended: a "+", then the database and
    // the form. The saved record is shown in that form without the test choosing one.
    ASSERT_TRUE(WriteModuleSetting(("+" + outputPath_ + "|Tree form").c_str(), SETTING_PROMPT_DIALOG_STATE));
    MakeLine(line_);
    allocationsBefore_ = arx::LiveAllocationCount();
  }

  void TearDown() override {
    // The driver scope refers to driver_, so it ends before the rest of the fixture is taken down.
    driverScope_.reset();
    FormsCall::TearDown();
  }

  std::string Prompt(const char* treeName) {
    // The lambda keeps only the pointer, so the text must live until the dialog has run, which it
    // does because Call returns after that.
    driver_.action = [treeName](CDialog& dialog) {
      EXPECT_EQ(gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 1, treeName), "");
      EXPECT_EQ(userinput::Click(dialog, IDOK), "");
    };
    // The number is 17 each time, so the first call adds the record and later ones edit it; the
    // form then shows the new name under the same number.
    return Call(PromptingArguments(FORMS_FOLDER.c_str(), templatePath_, outputPath_, "17", line_, "TREE", 0));
  }

  ActionDriver driver_;
  std::unique_ptr<CUiDriverScope> driverScope_;
  std::string templatePath_;
  ads_name line_ = {0, 0};
};

}  // namespace

TEST_F(FormsAfterPrompting, TheSavedRecordIsShownByTheFormsLibraryOfTheInstalledAccess) {
  struct Case {
    int accessVersion;
    const char* treeName;
    std::string shown;
  } cases[] = {
      {1, "OAK 1", ShownForm("97", "17", "OAK 1")},
      {2, "OAK 2", ShownForm("2000", "17", "OAK 2")},
      {0, "OAK 3", ""},
  };
  for (const Case& c : cases) {
    // The version is set through the registry here, not through g_accessVersion, so its detection
    // is tested as well.
    InstallAccess(c.accessVersion);
    ForgetAutomationClass("formsx.callfct");
    arx::ClearTranscript();
    EXPECT_EQ(Prompt(c.treeName), "1");
    EXPECT_EQ(driver_.ErrorText(), "");
    EXPECT_EQ(arx::Transcript(), c.shown) << "Access version " << c.accessVersion;
  }
}

namespace {

// The output database as an ODBC data source.
class FormsOverOdbc : public FormsCall {
 protected:
  // Besides the file database of the base class, this builds a second one reached only by its data
  // source name. The two ini files are written first and announced through the environment,
  // because the driver manager needs them when the connection is opened.
  void SetUp() override {
    FormsCall::SetUp();
    WriteFile(PathOf("odbcinst.ini"), "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    WriteFile(PathOf("odbc.ini"), "[SURVEY]\nDriver=SQLite3\nDatabase=" + PathOf("survey.db") + "\n");
    ::setenv("ODBCSYSINI", folder_.c_str(), 1);
    ::setenv("ODBCINI", PathOf("odbc.ini").c_str(), 1);
    CDaoDatabase db;
    db.Open("", FALSE, FALSE, "ODBC;DSN=SURVEY");
    for (const char* table : {"KGIS_FORMS:FORM_NAME,TABLE_NAME,FIELDS", "TREE:PT_ID,GIS_KEY,NAME"}) {
      std::string definition = table;
      size_t colon = definition.find(':');
      CDaoTableDef def(&db);
      def.Create(definition.substr(0, colon).c_str());
      // Splits the field names at the commas. For "TREE:PT_ID,GIS_KEY,NAME", 23 characters long,
      // start takes the values 5, 11 and 19; the last search finds no comma, so comma becomes 23
      // and start 24, which ends the loop.
      for (size_t start = colon + 1; start <= definition.size();) {
        size_t comma = definition.find(',', start);
        if (comma == std::string::npos) comma = definition.size();
        def.CreateField(definition.substr(start, comma - start).c_str(), dbText, 255, 0x22);
        start = comma + 1;
      }
      def.Append();
    }
    Execute(db, "INSERT INTO KGIS_FORMS (FORM_NAME, TABLE_NAME, FIELDS) VALUES (?, ?, ?)",
            {COleVariant("Tree form"), COleVariant("TREE"), COleVariant("NAME")});
    // The apostrophe in the name would break a statement put together from texts, so it shows that
    // values keep their content on the way in and out.
    Execute(db, "INSERT INTO TREE (PT_ID, GIS_KEY, NAME) VALUES (?, ?, ?)",
            {COleVariant("17"), COleVariant("TREE"), COleVariant("O'AK")});
    db.Close();
    allocationsBefore_ = arx::LiveAllocationCount();
  }

  void TearDown() override {
    FormsCall::TearDown();
    ::unsetenv("ODBCSYSINI");
    ::unsetenv("ODBCINI");
  }
};

}  // namespace

TEST_F(FormsOverOdbc, TheFormsOfADataSourceAreListedAndShown) {
  // A connect text takes the place of the path. It holds semicolons and an equals sign, and in
  // "dispforms" the "|" still separates it from the form name.
  EXPECT_EQ(CallFormsDll(FORMS97.c_str(), "formsx", "callfct", "getforms", "ODBC;DSN=SURVEY"), 1);
  EXPECT_EQ(TakeResult(), "Tree form");
  CallFormsDll(FORMS97.c_str(), "formsx", "callfct", "dispforms", "ODBC;DSN=SURVEY|Tree form");
  EXPECT_EQ(TakeResult(), "shown");
  // This form lists only NAME, so PT_ID does not appear although the record has one.
  EXPECT_EQ(arx::Transcript(), "\nForm \"Tree form\" (TREE), Access 97 forms:\n  NAME: O'AK");
}
