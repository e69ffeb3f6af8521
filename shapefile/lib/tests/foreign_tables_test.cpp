// Attribute tables written by pyshp, some of them then damaged or declared as
// other writers do: what is readable reads as those writers meant, the rest
// is refused rather than read into the wrong fields.
#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "test_support.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

class ForeignTables : public ScratchFolder {
 protected:
  void SetUp() override {
    // The scratch folder is set up first; the import then serves as a probe, so a machine without
    // the module skips the tests instead of failing them.
    ScratchFolder::SetUp();
    std::string output;
    if (RunProgram({kPython, "-c", "import shapefile"}, output) != 0) GTEST_SKIP() << "python3-pyshp is missing";
  }
  // t.shp/.shx/.dbf: fields NAME C24, DEPTH N8.2, L1 C4 and one record, no .cpg.
  void WriteWithPyshp(const std::string& name, const std::string& encoding) {
    // The path, encoding and name are pasted into quoted Python strings, so they must not contain
    // a single quote or a backslash.
    const std::string script =
        "import shapefile\n"
        "w = shapefile.Writer('" +
        Path("t") + "', shapeType=1, encoding='" + encoding +
        "')\n"
        "w.field('NAME', 'C', 24)\nw.field('DEPTH', 'N', 8, 2)\nw.field('L1', 'C', 4)\n"
        "w.point(1, 2)\nw.record('" +
        name + "', 1.5, 'ab')\nw.close()\n";
    std::string output;
    ASSERT_EQ(RunProgram({kPython, "-c", script}, output), 0) << output;
  }
  // Overwrites one byte of the finished table; `at` counts from the start of the file and must lie
  // within it.
  void Patch(size_t at, unsigned char value) {
    Bytes bytes = ReadBytes(Path("t.dbf"));
    bytes[at] = static_cast<char>(value);
    WriteBytes(Path("t.dbf"), bytes);
  }
  // The cells of record 0, or "refused".
  std::vector<std::string> ReadCells() {
    DbfHandle* table = DbfOpen(Path("t").c_str(), "rb");
    if (!table) return {"refused"};
    std::vector<std::string> cells;
    for (int field = 0; field < DbfGetFieldCount(table); ++field) {
      const char* text = DbfReadStringAttribute(table, 0, field);
      cells.push_back(text ? text : "<null>");
    }
    DbfClose(table);
    return cells;
  }
};

using CellTexts = std::vector<std::string>;

TEST_F(ForeignTables, DamagedLayoutsAreRefusedAndTextWidthsReadAsOtherReadersDo) {
  // The intact table has a header of 32 + 32 * 3 + 1 = 129 bytes and records of 1 + 24 + 8 + 4 =
  // 37, so 40 and 38 contradict the fields. The decimals byte of a text field is ignored: the
  // width stays 24.
  struct Case {
    const char* what;
    size_t at;
    unsigned char value;
    CellTexts expected;
  } cases[] = {
      {"as written", 0, 3, {"Quebec", "1.50", "ab"}},
      {"a header too short for its fields", 8, 40, {"refused"}},
      {"a field of width 0", 32 + 16, 0, {"refused"}},
      {"a record length that is not the widths", 10, 38, {"refused"}},
      {"decimals set on a text field", 32 + 17, 2, {"Quebec", "1.50", "ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, so that the damage does not add up.
    WriteWithPyshp("Quebec", "utf-8");
    Patch(c.at, c.value);
    EXPECT_EQ(ReadCells(), c.expected);
  }
}

TEST_F(ForeignTables, TheCodePageIsDeclaredOrFoundInTheText) {
  // With language id 0 the text itself decides: the accented letter is two bytes in valid UTF-8
  // but a single byte in cp1252, which is not valid UTF-8. Otherwise the id selects the code page.
  struct Case {
    const char* what;
    const char* encoding;
    unsigned char languageId;
    const char* codePage;
    const char* name;
  } cases[] = {
      {"UTF-8 without a declaration", "utf-8", 0, "UTF-8", "Québec"},
      {"Latin text without a declaration", "cp1252", 0, "1252", "Québec"},
      {"language id 0x6C", "cp863", 0x6C, "863", "Québec"},
      {"language id 0x96", "mac_cyrillic", 0x96, "10007", "Москва"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWithPyshp(c.name, c.encoding);
    // Byte 29 of the header holds the language id.
    Patch(29, c.languageId);
    DbfHandle* table = DbfOpen(Path("t").c_str(), "rb");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(DbfGetCodePage(table), c.codePage);
    EXPECT_STREQ(DbfReadStringAttribute(table, 0, 0), c.name);
    DbfClose(table);
  }
}

}  // namespace
