// dBASE and Excel files behind their data sources: the registered keys, and
// the tables read through the connection by the library's table sources.
#include <cstring>
#include <fstream>

#include "registry/registry.h"
#include "titleblock/link_databases.h"
#include "titleblock/odbc_connection.h"
#include "titleblock/odbc_data_sources.h"
#include "titleblock_fixture.h"

namespace {

// Registers dBASE and Excel files as ODBC data sources, then compares what lands in the registry
// and what comes back through a connection with expected text. Value turns a registry value into a
// string and Read turns a table into a list of strings, so a whole result is checked in one
// comparison. Registration comes before the connection is used, because a source that is not
// registered cannot be queried. Messages shown on the way gather in ui_, where the tests count
// them.
class LinkTables : public TitleBlockFixture {
 protected:
  static std::string Value(const std::string& key, const char* name, DWORD* type = nullptr) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return "<no key>";
    BYTE data[1024] = {};
    DWORD size = sizeof data, kind = 0;
    LSTATUS status = RegQueryValueExA(opened, name, nullptr, &kind, data, &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS) return "<none>";
    if (type) *type = kind;
    if (kind == REG_SZ) return std::string(reinterpret_cast<char*>(data));
    // Builds the number from the three low bytes, lowest first: 600 is stored as 0x58, 0x02, 0x00,
    // giving 88 + 2 * 256. Values from 16777216 up do not fit this form.
    if (kind == REG_DWORD) return std::to_string(data[0] | data[1] << 8 | data[2] << 16);
    return std::to_string(data[0]);
  }

  // Every column's name and C type, then every row's cells, through the
  // connection that names the file.
  std::vector<std::string> Read(const std::string& path, const CString& table) {
    std::vector<std::string> out;
    if (!RegisterOdbcDataSource(path)) return {"not registered"};
    COdbcConnection connection(LinkFileConnectText(path.c_str()).str());
    if (connection.ExecDirect("SELECT * FROM [" + table + "]") != 0) return {"query failed"};
    int count = connection.ColumnCount();
    std::string columns;
    for (int c = 1; c <= count; ++c)
      columns += connection.ColumnName(c).str() + ":" + std::to_string(connection.ColumnCType(c)) + " ";
    out.push_back(columns);
    while (connection.Fetch() == 0) {
      std::string row;
      // The bar after each cell keeps empty ones visible: A-2 with an empty memo gives "A-2||".
      for (int c = 1; c <= count; ++c) row += connection.GetData(c).str() + "|";
      out.push_back(row);
    }
    return out;
  }

  static constexpr const char* SOURCES = "Software\\ODBC\\ODBC.INI\\";
};

}  // namespace

TEST_F(LinkTables, RegisteringADbaseFileWritesItsSourceAndEngineKeys) {
  const std::string dbase = std::string(SOURCES) + DBF_DATA_SOURCE;
  EXPECT_EQ(RegisterOdbcDataSource("C:\\DATA\\TITLES.DBF"), 1) << "no list of data sources is needed";
  EXPECT_EQ(Value(dbase, "DefaultDir"), "C:\\DATA");
  // A dBASE source names a folder whose files are its tables, so it has no DBQ; the Excel source
  // further down names the workbook itself there.
  EXPECT_EQ(Value(dbase, "DBQ"), "<none>");
  EXPECT_EQ(Value(dbase, "DriverId"), "533");
  EXPECT_EQ(Value(dbase, "FIL"), "dBase III;");
  EXPECT_EQ(Value(dbase, "UID"), "");
  EXPECT_EQ(Value(dbase + "\\Engines\\Xbase", "PageTimeout"), "600");
  DWORD type = 0;
  EXPECT_EQ(Value(dbase + "\\Engines\\Xbase", "Deleted", &type), "1");
  EXPECT_EQ(type, REG_BINARY);
  // Registration adds to the list of sources when that key exists but does not create it.
  EXPECT_EQ(Value(std::string(SOURCES) + "ODBC Data Sources", DBF_DATA_SOURCE), "<no key>");

  // With the list present the source is listed; a second file re-points it;
  // the extension's case does not matter.
  HKEY list = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\ODBC Data Sources", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &list, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(list);
  EXPECT_EQ(RegisterOdbcDataSource(PathOf("roads.dbf")), 1);
  EXPECT_EQ(Value(dbase, "DefaultDir"), folder_);
  EXPECT_EQ(Value(std::string(SOURCES) + "ODBC Data Sources", DBF_DATA_SOURCE), DBF_DRIVER_NAME);

  const std::string excel = std::string(SOURCES) + XLS_DATA_SOURCE;
  EXPECT_EQ(RegisterOdbcDataSource("C:\\DATA\\SHEETS.XLS"), 1);
  EXPECT_EQ(Value(excel, "DBQ"), "C:\\DATA\\SHEETS.XLS");
  EXPECT_EQ(Value(excel, "DefaultDir"), "C:\\DATA");
  EXPECT_EQ(Value(excel, "DriverId"), "790");
  EXPECT_EQ(Value(excel + "\\Engines\\Excel", "MaxScanRows"), "1");
  // The last path has no dot, so "dbf" here is a file name and not an extension.
  for (const char* other : {"C:\\DATA\\PROJECTS.MDB", "/data/notes.txt", "dbf"})
    EXPECT_EQ(RegisterOdbcDataSource(other), 0) << other;
}

TEST_F(LinkTables, ADriverRegisteredWithoutTheExtensionWritesNothing) {
  HKEY driver = nullptr;
  std::string key = std::string("SOFTWARE\\ODBC\\ODBCINST.INI\\") + DBF_DRIVER_NAME;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &driver, nullptr),
            ERROR_SUCCESS);
  // An array and not a pointer, so sizeof counts the text and its terminator: 11 characters + 1 =
  // 12 bytes.
  const char extensions[] = "*.ndx,*.mdx";
  RegSetValueExA(driver, "FileExtns", 0, REG_SZ, reinterpret_cast<const BYTE*>(extensions), sizeof extensions);
  EXPECT_EQ(RegisterOdbcDataSource(PathOf("roads.dbf")), 0);
  EXPECT_EQ(Value(std::string(SOURCES) + DBF_DATA_SOURCE, "DefaultDir"), "<no key>");
  const char withDbf[] = "*.dbf,*.ndx";
  const char driverPath[] = "/opt/dbase/driver.so";
  RegSetValueExA(driver, "FileExtns", 0, REG_SZ, reinterpret_cast<const BYTE*>(withDbf), sizeof withDbf);
  RegSetValueExA(driver, "Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(driverPath), sizeof driverPath);
  RegCloseKey(driver);
  EXPECT_EQ(RegisterOdbcDataSource(PathOf("roads.dbf")), 1);
  EXPECT_EQ(Value(std::string(SOURCES) + DBF_DATA_SOURCE, "Driver"), driverPath);
}

TEST_F(LinkTables, ADbaseTableWrittenByGdalListsItsFieldsAndLiveRecords) {
  const std::string path = PathOf("Sheets.dbf");
  ASSERT_TRUE(MakeGdalDbf(path));
  // C and D are text, N without decimals an integer, N with decimals a double.
  EXPECT_EQ(Read(path, "SHEETS"), (std::vector<std::string>{"SHEET_NO:1 COPIES:4 SCALE:8 ISSUED:1 ",
                                                            "A-101|3|0.500|20240501|", "Qu\u00e9bec-7||250.250||"}));
  EXPECT_EQ(Read(path, "OTHER"), std::vector<std::string>{"query failed"}) << "the file's one table is its title";
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].text, "The table 'OTHER' does not exist.");
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Error");
}

TEST_F(LinkTables, EachConnectionReadsTheFileItNamesWhateverWasRegisteredLast) {
  std::filesystem::create_directories(PathOf("a"));
  std::filesystem::create_directories(PathOf("b"));
  ASSERT_TRUE(MakeGdalDbf(PathOf("a/sheets.dbf")));
  // The second file shares its name with the first but has another column, so the first column's
  // name tells which folder was read. The writer pairs each record with a shape, hence the null
  // one.
  ASSERT_TRUE(
      RunPython("import shapefile\n"
                "w = shapefile.Writer('" +
                PathOf("b/sheets") +
                "', shapeType=shapefile.NULL)\n"
                "w.field('OWNER', 'C', 20)\nw.null()\nw.record('Council')\nw.close()\n"));
  ASSERT_EQ(RegisterOdbcDataSource(PathOf("a/sheets.dbf")), 1);
  COdbcConnection first(LinkFileConnectText(PathOf("a/sheets.dbf").c_str()).str());
  ASSERT_EQ(RegisterOdbcDataSource(PathOf("b/sheets.dbf")), 1);
  // By now the shared source points at folder b, so SHEET_NO can come only from the path in this
  // connection's own text.
  ASSERT_EQ(first.ExecDirect("SELECT * FROM [SHEETS]"), 0);
  EXPECT_EQ(first.ColumnName(1), "SHEET_NO");
  // The data source alone serves the folder it was registered for last.
  COdbcConnection byName(DBF_DATA_SOURCE);
  ASSERT_EQ(byName.ExecDirect("SELECT * FROM sheets"), 0);
  EXPECT_EQ(byName.ColumnName(1), "OWNER");
  ASSERT_EQ(byName.Fetch(), 0);
  EXPECT_EQ(byName.GetData(1), "Council");
}

TEST_F(LinkTables, AWorkbookWrittenByXlwtListsItsSheetByFileTitleOrName) {
  const std::string path = PathOf("Drawings.xls");
  ASSERT_TRUE(MakeXls(path));
  std::vector<std::string> rows = {"DWG_NO:1 TITLE:1 SCALE:8 DRAWN:1 ", "D-1|Site plan|500|2024-05-01|", "D-2||0.25||"};
  EXPECT_EQ(Read(path, "DRAWINGS"), rows);
  EXPECT_EQ(Read(path, "Sheets$"), rows);
  EXPECT_EQ(Read(path, "Other"), std::vector<std::string>{"query failed"});
}

TEST_F(LinkTables, MemoColumnsReadTheirTextFromTheMemoFile) {
  // dBASE III with a memo column: the record holds the block number of its
  // text in the .dbt file, 512-byte blocks ended by 0x1A.
  std::string header(32, '\0');
  header[0] = '\x83';
  header[4] = 2;
  // Header length: 32 bytes of header, two 32-byte field descriptors and the closing 0x0D make 97,
  // where the first record starts.
  header[8] = 32 + 2 * 32 + 1;
  // Record length: the deletion flag, 8 for SHEET and 10 for NOTES make 19. The record strings
  // below must keep these widths, or the second record is read from the wrong place.
  header[10] = 1 + 8 + 10;
  auto descriptor = [](const char* name, char type, int width) {
    std::string d(32, '\0');
    std::copy(name, name + std::strlen(name), d.begin());
    d[11] = type;
    d[16] = static_cast<char>(width);
    return d;
  };
  std::string table = header + descriptor("SHEET", 'C', 8) + descriptor("NOTES", 'M', 10) + "\r" + " A-1     " +
                      "         1" + " A-2     " + "          " + "\x1a";
  WriteFile(PathOf("memo.dbf"), table);
  // Block 0 is the memo file's header, so the text appended after these 512 bytes is block 1, the
  // number in the first record. A blank number means no text.
  std::string memo(512, '\0');
  memo[0] = 2;
  // The literal is split after \xe9 because b, e and c are hex digits and would be taken into the
  // escape.
  memo +=
      "Revised for permit \xe0 Qu\xe9"
      "bec.\x1a\x1a";  // Windows-1252, the table's default
  // The case differs from memo.dbf, so on a case-sensitive file system the memo file has to be
  // found without regard to case.
  WriteFile(PathOf("MEMO.DBT"), memo);
  EXPECT_EQ(Read(PathOf("memo.dbf"), "MEMO"),
            (std::vector<std::string>{"SHEET:1 NOTES:1 ", "A-1|Revised for permit \u00e0 Qu\u00e9bec.|", "A-2||"}));
}

TEST_F(LinkTables, UnsupportedStatementsAndUnregisteredSourcesAreReported) {
  COdbcConnection unregistered(DBF_DATA_SOURCE);
  EXPECT_LT(unregistered.ExecDirect("SELECT * FROM [X]"), 0);
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].text, "Data source name not found: kgis_connect_dbf");
  ASSERT_TRUE(MakeGdalDbf(PathOf("t.dbf")));
  ASSERT_EQ(RegisterOdbcDataSource(PathOf("t.dbf")), 1);
  COdbcConnection connection(LinkFileConnectText(PathOf("t.dbf").c_str()).str());
  EXPECT_LT(connection.ExecDirect("DELETE FROM [T]"), 0);
  EXPECT_LT(connection.Fetch(), 0);
  EXPECT_EQ(connection.ColumnCount(), 0);
  // One box from the unregistered source and three more over the DELETE, Fetch and ColumnCount
  // calls.
  EXPECT_EQ(ui_.MessageBoxes().size(), 4u);
  EXPECT_EQ(ui_.MessageBoxes()[1].text, "Syntax error or unsupported statement: DELETE FROM [T]");
  CString sql;
  EXPECT_TRUE(SelectAllStatement("ROADS-2024 A", sql));
  EXPECT_EQ(sql, "SELECT * FROM [ROADS-2024 A]");
  // Brackets let a name hold spaces and hyphens; a closing bracket would end the name early, and
  // the rest would be read as SQL.
  for (const char* bad : {"", "A]; DROP TABLE B; --", "tab\tle", "\"q\""})
    EXPECT_FALSE(SelectAllStatement(bad, sql)) << bad;
  EXPECT_EQ(ui_.MessageBoxes().back().text, "Invalid table name: \"q\"");
}

TEST_F(LinkTables, AFileTitleThatCannotBeATableNameIsRefusedWithAMessage) {
  const std::string path = PathOf("sheets]x.dbf");
  ASSERT_TRUE(MakeGdalDbf(path));
  EXPECT_EQ(LinkDatabaseTables(path.c_str(), true), std::vector<CString>{"SHEETS]X"});
  // Two kinds of nothing: an empty list when the table exists but its name cannot go into a
  // statement, and nullopt when there is no such table.
  std::optional<std::vector<CString>> fields = LinkTableFields(path.c_str(), "SHEETS]X", true);
  ASSERT_TRUE(fields.has_value()) << "the table is there";
  EXPECT_TRUE(fields->empty()) << "but no statement is made of its name";
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].text, "Invalid table name: SHEETS]X");
  EXPECT_EQ(LinkTableFields(path.c_str(), "OTHER", true), std::nullopt) << "a dBASE file holds only its title";
}
