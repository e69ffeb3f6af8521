/*
 * Exercises the dBASE table functions against files in a scratch folder and checks both the raw
 * bytes on disk and the values read back. The usual path is to create a table, declare its fields,
 * write cells, close it and only then look at the file, because closing is what puts a new table
 * in place. Other tests build a table byte by byte, as another program might have written it, and
 * then damage it or change its declared code page. The fixture carries the two short round trips,
 * one from a write to the raw cell and one from a file to the text of a cell.
 */
#include "shapefile/dbase_table.h"

#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

class DbaseTable : public ScratchFolder {
 protected:
  // A new table with one field, one record holding `value` written by `write`.
  template <typename Write>
  std::string CellAfterWrite(int type, int width, int decimals, Write write, int* result) {
    DbfHandle* table = DbfCreate(Path("cell.dbf").c_str());
    EXPECT_EQ(DbfAddField(table, "VALUE", type, width, decimals), 0);
    *result = write(table);
    // The table has to be closed before the bytes are read, because a new table appears under its
    // name only on closing.
    EXPECT_EQ(DbfClose(table), 1);
    Bytes bytes = ReadBytes(Path("cell.dbf"));
    // The cell starts at byte 66: 32 bytes of header, 32 for the single field descriptor, one
    // terminator and one deletion flag of the record.
    return TextAt(bytes, 32 + 32 + 1 + 1, width);
  }

  std::string ReadCell(const std::string& name, int record, int field) {
    DbfHandle* table = DbfOpen(Path(name).c_str(), "rb");
    EXPECT_NE(table, nullptr);
    // Leaves before the handle is used. The marker text makes the caller's comparison fail as
    // well, instead of passing as an empty cell.
    if (table == nullptr) return "<not opened>";
    const char* text = DbfReadStringAttribute(table, record, field);
    // The text is copied while the table is still open, and a null result becomes a marker because
    // a std::string cannot be built from a null pointer.
    std::string cell = text ? text : "<null>";
    DbfClose(table);
    return cell;
  }
};

TEST_F(DbaseTable, TableWithoutRecordsIsHeaderDescriptorAndTerminator) {
  DbfHandle* table = DbfCreate(Path("empty.dbf").c_str());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(DbfAddField(table, "PT_ID", 0, 32, 0), 0);
  EXPECT_EQ(DbfClose(table), 1);
  Bytes b = ReadBytes(Path("empty.dbf"));
  // 32 bytes of header, 32 of descriptor and the terminator make 65, so no end-of-file byte is
  // expected after them.
  ASSERT_EQ(b.size(), 65u);
  EXPECT_EQ(b[0], 3);
  // The date stays zero as long as no record was written; the next test shows the stamp that comes
  // with a record.
  EXPECT_EQ((Bytes{b[1], b[2], b[3]}), (Bytes{0, 0, 0}));
  EXPECT_EQ(LittleInt32At(b, 4), 0);
  EXPECT_EQ(b[8] + 256 * b[9], 65);
  // A record is one byte longer than its fields, for the deletion flag: 32 + 1 = 33.
  EXPECT_EQ(b[10] + 256 * b[11], 33);
  EXPECT_EQ(b[29], 0x57) << "language driver of Windows-1252";
  // The length is given explicitly because the literal contains zero bytes: five letters and six
  // zeros fill the 11-byte name slot.
  EXPECT_EQ(TextAt(b, 32, 11), std::string("PT_ID\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[43], 'C');
  EXPECT_EQ(b[48], 32);
  EXPECT_EQ(b[49], 0);
  EXPECT_EQ(b[64], 0x0D);
  EXPECT_EQ(TextAt(ReadBytes(Path("empty.cpg")), 0, 4), "1252");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"empty.cpg", "empty.dbf"}));
}

TEST_F(DbaseTable, OneRecordStampsDateAndCount) {
  DbfHandle* table = DbfCreate(Path("one").c_str());
  DbfAddField(table, "PT_ID", 0, 32, 0);
  EXPECT_EQ(DbfWriteStringAttribute(table, 0, 0, "105"), 1);
  EXPECT_EQ(DbfClose(table), 1);
  Bytes b = ReadBytes(Path("one.dbf"));
  // The 65 bytes of an empty table plus one record of 33.
  ASSERT_EQ(b.size(), 98u);
  // The year, month and day bytes are compared with constants, so the stamp must not follow the
  // clock: the same input has to give the same file.
  EXPECT_EQ((Bytes{b[1], b[2], b[3]}), (Bytes{95, 7, 26}));
  EXPECT_EQ(LittleInt32At(b, 4), 1);
  // A blank deletion flag, three characters of text and 29 blanks make up the 33 bytes; text is
  // aligned to the left.
  EXPECT_EQ(TextAt(b, 65, 33), " 105" + std::string(29, ' '));
  EXPECT_EQ(ReadCell("one.dbf", 0, 0), "105");
}

TEST_F(DbaseTable, NumbersAreRoundedToFitOrMarkedAsNotFitting) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int width, decimals;
    double value;
    const char* cell;
    int result;
  };
  // With decimals the value is rounded, and decimals are given up until it fits: 1234567890.12345
  // needs 15 characters with four decimals but exactly 12 with one. Without decimals the fraction
  // is cut toward zero, so -2.7 becomes -2. A result of zero carries no minus sign. If even the
  // whole part is too wide, or the value is not finite, the cell is filled with asterisks and the
  // write returns 0.
  const Case cases[] = {
      {12, 4, 3.14159, "      3.1416", 1},
      {8, 0, 3.14159, "       3", 1},
      {8, 0, -2.7, "      -2", 1},
      {8, 0, -0.5, "       0", 1},
      {12, 4, -0.00001, "      0.0000", 1},
      {12, 4, 1234567890.12345, "1234567890.1", 1},
      {12, 4, 123456789012.6, "123456789013", 1},
      {12, 4, 1234567890123.0, "************", 0},
      {8, 0, 123456789.0, "********", 0},
      {12, 0, 5e9, "  5000000000", 1},
      {12, 0, -5e9, " -5000000000", 1},
      {8, 2, nan, "********", 0},
      {8, 2, inf, "********", 0},
  };
  for (const Case& c : cases) {
    int result = -1;
    // Cases without decimals use field type 1 and the others type 2, so both number kinds are
    // covered. The 5e9 cases lie beyond 32 bits and show that an integer field is limited by its
    // width alone.
    std::string cell = CellAfterWrite(
        c.decimals ? 2 : 1, c.width, c.decimals,
        [&](DbfHandle* t) { return DbfWriteDoubleAttribute(t, 0, 0, c.value); }, &result);
    EXPECT_EQ(cell, c.cell) << c.value;
    EXPECT_EQ(result, c.result) << c.value;
  }
}

TEST_F(DbaseTable, IntegersTextsAndNumbersMeetEveryFieldKind) {
  int result = 0;
  EXPECT_EQ(CellAfterWrite(
                1, 8, 0, [](DbfHandle* t) { return DbfWriteIntegerAttribute(t, 0, 0, -42); }, &result),
            "     -42");
  // The text is parsed and written anew in the field's own format, so the leading blank goes and
  // four decimals appear.
  EXPECT_EQ(CellAfterWrite(
                2, 12, 4, [](DbfHandle* t) { return DbfWriteStringAttribute(t, 0, 0, " 12.5"); }, &result),
            "     12.5000");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(CellAfterWrite(
                2, 12, 4, [](DbfHandle* t) { return DbfWriteStringAttribute(t, 0, 0, ""); }, &result),
            std::string(12, ' '));
  EXPECT_EQ(result, 1) << "an empty text is a number field without a value";
  // Text that is not a number leaves the cell blank and returns 0, unlike a number that is too
  // wide, which leaves asterisks.
  EXPECT_EQ(CellAfterWrite(
                2, 12, 4, [](DbfHandle* t) { return DbfWriteStringAttribute(t, 0, 0, "abc"); }, &result),
            std::string(12, ' '));
  EXPECT_EQ(result, 0);
  // In a text field a number takes its short form, without padding decimals, and is aligned to the
  // left.
  EXPECT_EQ(CellAfterWrite(
                0, 6, 0, [](DbfHandle* t) { return DbfWriteDoubleAttribute(t, 0, 0, 2.5); }, &result),
            "2.5   ");
}

TEST_F(DbaseTable, NumbersKeepTheDecimalPointInAnyLocale) {
  CommaDecimalLocale comma(folder_.string());
  if (!comma.Active()) GTEST_SKIP() << "no German locale can be made here";
  int result = 0;
  // Checks the formatting side: a conversion that follows the locale would put a comma into the
  // cell.
  EXPECT_EQ(CellAfterWrite(
                2, 12, 4, [](DbfHandle* t) { return DbfWriteDoubleAttribute(t, 0, 0, 3.25); }, &result),
            "      3.2500");
  // Checks the parsing side: a parser that follows the locale would stop at the point and store
  // 3.0000.
  EXPECT_EQ(CellAfterWrite(
                2, 12, 4, [](DbfHandle* t) { return DbfWriteStringAttribute(t, 0, 0, "3.25"); }, &result),
            "      3.2500");
}

TEST_F(DbaseTable, LongTextsAreCutAndTextFieldsStayWithinOneByte) {
  std::string text(300, 'x');
  // Marks the last byte that still fits in 254, so a cut one byte too early or too late shows up
  // in the comparison.
  text[253] = 'y';
  int result = 0;
  std::string cell = CellAfterWrite(
      0, 254, 0, [&](DbfHandle* t) { return DbfWriteStringAttribute(t, 0, 0, text.c_str()); }, &result);
  EXPECT_EQ(cell, text.substr(0, 254));
  // Cutting a text to the field width still counts as success.
  EXPECT_EQ(result, 1);

  // Other readers take the width from its low byte: C(300) would shift the next field.
  DbfHandle* table = DbfCreate(Path("wide").c_str());
  EXPECT_EQ(DbfAddField(table, "NOTE", 0, 255, 0), -1);
  // The low byte of 300 is 44, which is the width such a reader would take.
  EXPECT_EQ(DbfAddField(table, "NOTE", 0, 300, 0), -1);
  DbfClose(table);
}

// DbfAddField returns the index of the new field, or -1 when it refuses the declaration.
TEST_F(DbaseTable, FieldDeclarationRules) {
  DbfHandle* table = DbfCreate(Path("fields").c_str());
  EXPECT_EQ(DbfAddField(table, "A", 0, 10, 2), -1) << "decimals on text";
  EXPECT_EQ(DbfAddField(table, "B", 1, 8, 2), -1) << "decimals on an integer";
  EXPECT_EQ(DbfAddField(table, "C", 1, 0, 0), -1) << "no width";
  EXPECT_EQ(DbfAddField(table, "D", 1, 256, 0), -1) << "a number wider than its width byte";
  // Four decimals would fill all four characters and leave none for the point and a digit before
  // it.
  EXPECT_EQ(DbfAddField(table, "E", 2, 4, 4), -1) << "no room for the integer part";
  EXPECT_EQ(DbfAddField(table, "F", 0, 70000, 0), -1) << "wider than a record can be";
  EXPECT_EQ(DbfAddField(table, "\xCE\xA9", 0, 5, 0), -1) << "a name outside the code page";
  // Index 0 after seven refusals shows that a refused declaration takes up no place.
  EXPECT_EQ(DbfAddField(table, "HEIGHT", 2, 12, 4), 0);
  EXPECT_EQ(DbfAddField(table, "SURFACE_MATERIAL", 0, 50, 0), 1);
  EXPECT_EQ(DbfAddField(table, "PT_ID", 0, 32, 0), 2);
  EXPECT_EQ(DbfAddField(table, "PT_ID", 0, 32, 0), 3) << "the caller decides on repeated names";
  EXPECT_EQ(DbfWriteStringAttribute(table, 0, 2, "7"), 1);
  // The first write fixes the record layout, since a later field would change the length of
  // records already written.
  EXPECT_EQ(DbfAddField(table, "LATE", 0, 10, 0), -1) << "after the first write";
  EXPECT_EQ(DbfGetFieldCount(table), 4);
  // Room for the 11 bytes of a name slot and a closing zero.
  char name[12];
  int width = 0, decimals = 0;
  EXPECT_EQ(DbfGetFieldInfo(table, 0, name, &width, &decimals), DBF_DOUBLE);
  EXPECT_STREQ(name, "HEIGHT");
  EXPECT_EQ(width, 12);
  EXPECT_EQ(decimals, 4);
  // Width and decimals may be passed as null by a caller who wants only the name and type.
  EXPECT_EQ(DbfGetFieldInfo(table, 1, name, nullptr, nullptr), DBF_STRING);
  EXPECT_STREQ(name, "SURFACE_MA");
  // Valid indexes are 0 to 3 here, so 4 is the first one out of range.
  EXPECT_EQ(DbfGetFieldInfo(table, 4, name, nullptr, nullptr), DBF_INVALID);
  EXPECT_EQ(DbfClose(table), 1);
  Bytes b = ReadBytes(Path("fields.dbf"));
  // The second descriptor begins at 32 + 32 = 64; the long name is cut to ten characters so that a
  // zero still ends the slot.
  EXPECT_EQ(TextAt(b, 64, 11), std::string("SURFACE_MA\0", 11));
}

TEST_F(DbaseTable, CellsReadWithoutSurroundingBlanksAndRangesAreChecked) {
  DbfHandle* table = DbfCreate(Path("cells").c_str());
  DbfAddField(table, "NAME", 0, 10, 0);
  DbfAddField(table, "SIZE", 1, 5, 0);
  EXPECT_EQ(DbfWriteStringAttribute(table, 0, 0, "  oak  "), 1);
  EXPECT_EQ(DbfWriteStringAttribute(table, 1, 0, "   "), 1);
  EXPECT_EQ(DbfWriteIntegerAttribute(table, 1, 1, 12), 1);
  EXPECT_EQ(DbfWriteStringAttribute(table, 0, 1, "7"), 1) << "back to an earlier record";
  // With records 0 and 1 present, only record 2 could be appended; writing record 3 would leave a
  // hole, so it is refused.
  EXPECT_EQ(DbfWriteStringAttribute(table, 3, 0, "gap"), 0);
  EXPECT_EQ(DbfWriteStringAttribute(table, -1, 0, "x"), 0);
  EXPECT_EQ(DbfClose(table), 1);

  table = DbfOpen(Path("cells").c_str(), "rb");
  ASSERT_NE(table, nullptr);
  // The two refused writes must not have added to the count.
  EXPECT_EQ(table->recordCount, 2);
  EXPECT_STREQ(DbfReadStringAttribute(table, 0, 0), "oak");
  EXPECT_STREQ(DbfReadStringAttribute(table, 0, 1), "7");
  EXPECT_STREQ(DbfReadStringAttribute(table, 1, 0), "");
  EXPECT_STREQ(DbfReadStringAttribute(table, 1, 1), "12");
  // Record 2 and field 2 are each one past the end; null tells them apart from a blank cell, which
  // reads as an empty string.
  EXPECT_EQ(DbfReadStringAttribute(table, 2, 0), nullptr);
  EXPECT_EQ(DbfReadStringAttribute(table, 0, 2), nullptr);
  EXPECT_EQ(DbfWriteStringAttribute(table, 0, 0, "elm"), 0) << "opened read-only";
  DbfClose(table);
  EXPECT_EQ(DbfOpen(Path("cells").c_str(), "w"), nullptr);
  EXPECT_EQ(DbfOpen(Path("absent").c_str(), "rb"), nullptr);
  std::filesystem::rename(Path("cells.dbf"), Path("CELLS.DBF"));
  // The name passed ends in .shp and the file is in capitals, so the extension is replaced and the
  // case ignored in the lookup.
  EXPECT_EQ(ReadCell("cells.shp", 0, 0), "oak") << "found without regard to letter case";
}

TEST_F(DbaseTable, UpdateInPlaceKeepsTheOtherRecords) {
  DbfHandle* table = DbfCreate(Path("update").c_str());
  DbfAddField(table, "NAME", 0, 10, 0);
  for (int i = 0; i < 3; ++i) DbfWriteStringAttribute(table, i, 0, std::to_string(i).c_str());
  DbfClose(table);
  // Reads and writes alternate on one handle from here on, so a changed record has to survive a
  // move to another one and the reads must see it.
  table = DbfOpen(Path("update.dbf").c_str(), "r+b");
  EXPECT_STREQ(DbfReadStringAttribute(table, 0, 0), "0");
  EXPECT_EQ(DbfWriteStringAttribute(table, 1, 0, "one"), 1);
  EXPECT_STREQ(DbfReadStringAttribute(table, 2, 0), "2");
  // Record 3 is one past the three existing ones, so an update can also append.
  EXPECT_EQ(DbfWriteStringAttribute(table, 3, 0, "three"), 1);
  EXPECT_STREQ(DbfReadStringAttribute(table, 1, 0), "one");
  EXPECT_EQ(DbfWriteStringAttribute(table, 2, 0, "two"), 1);
  EXPECT_EQ(DbfClose(table), 1);
  // Opened afresh, so these reads depend on what reached the disk and not on what the handle still
  // held.
  EXPECT_EQ(ReadCell("update", 2, 0), "two");
  EXPECT_EQ(ReadCell("update", 0, 0), "0");
  EXPECT_EQ(ReadCell("update", 1, 0), "one");
  EXPECT_EQ(ReadCell("update", 3, 0), "three");
}

TEST_F(DbaseTable, CreationReplacesTheOldTableOnlyWhenClosed) {
  DbfHandle* table = DbfCreate(Path("keep").c_str());
  DbfAddField(table, "NAME", 0, 10, 0);
  DbfWriteStringAttribute(table, 0, 0, "old");
  DbfClose(table);
  Bytes old = ReadBytes(Path("keep.dbf"));
  table = DbfCreate(Path("keep").c_str());
  DbfAddField(table, "OTHER", 0, 4, 0);
  DbfWriteStringAttribute(table, 0, 0, "new");
  // The new table is already written to but not closed, and the old file must still be there byte
  // for byte.
  EXPECT_EQ(ReadBytes(Path("keep.dbf")), old);
  EXPECT_EQ(DbfClose(table), 1);
  EXPECT_EQ(ReadCell("keep", 0, 0), "new");
  // No temporary file may remain beside the pair after the replacement.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"keep.cpg", "keep.dbf"}));
  // A folder that does not exist is reported at creation, before any records are written.
  EXPECT_EQ(DbfCreate(Path("no/such/folder/t").c_str()), nullptr);
}

// A table as other programs write them: a longer header with bytes after the
// terminator, D, L and F fields, a deleted record and an end-of-file byte.
Bytes ForeignTable(unsigned char languageDriver = 0) {
  struct Field {
    const char* name;
    char type;
    int width, decimals;
  };
  const Field fields[] = {
      {"NAME      ", 'C', 8, 0}, {"WHEN", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"RATE", 'F', 7, 2}, {"COUNT", 'N', 4, 0}};
  // Each record is 29 bytes: a flag and widths 8 + 8 + 1 + 7 + 4. The asterisk flags the second
  // one as deleted.
  const std::string records[] = {" Ash     20240131T   1.50  12", "*Elm     19991231F  -0.25   3"};
  // This gives 456, stored below as 200 + 256 * 1, so a reader that took only the low byte would
  // find the records in the wrong place.
  int headerLength = 32 + 32 * 5 + 1 + 263;
  Bytes b(headerLength, 0);
  b[0] = 0x30;
  b[4] = 2;
  b[8] = headerLength % 256;
  b[9] = headerLength / 256;
  b[10] = 29;
  b[29] = languageDriver;
  for (int i = 0; i < 5; ++i) {
    unsigned char* d = b.data() + 32 + 32 * i;
    std::memcpy(d, fields[i].name, strlen(fields[i].name));
    d[11] = fields[i].type;
    d[16] = fields[i].width;
    d[17] = fields[i].decimals;
  }
  b[32 + 32 * 5] = 0x0D;
  b[32 + 32 * 5 + 1] = 'X';  // what follows the terminator is not a field
  for (const std::string& r : records) b.insert(b.end(), r.begin(), r.end());
  b.push_back(0x1A);
  return b;
}

TEST_F(DbaseTable, TablesWrittenElsewhereReadAsText) {
  WriteBytes(Path("foreign.dbf"), ForeignTable());
  DbfHandle* table = DbfOpen(Path("foreign").c_str(), "rb");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(DbfGetFieldCount(table), 5);
  char name[12];
  // A logical field reads as text, F as a number with decimals, and N without decimals as an
  // integer.
  const DbfFieldType kinds[] = {DBF_STRING, DBF_DATE, DBF_STRING, DBF_DOUBLE, DBF_INTEGER};
  const char* names[] = {"NAME", "WHEN", "OK", "RATE", "COUNT"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(DbfGetFieldInfo(table, i, name, nullptr, nullptr), kinds[i]) << i;
    EXPECT_STREQ(name, names[i]);
  }
  // The record flagged as deleted is still returned like any other.
  const char* cells[2][5] = {{"Ash", "20240131", "T", "1.50", "12"}, {"Elm", "19991231", "F", "-0.25", "3"}};
  for (int r = 0; r < 2; ++r)
    for (int f = 0; f < 5; ++f) EXPECT_STREQ(DbfReadStringAttribute(table, r, f), cells[r][f]);
  DbfClose(table);
}

TEST_F(DbaseTable, DamagedTablesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // The undamaged table has 515 bytes: 456 of header, two records of 29 and the end-of-file byte.
  // Three records would need 543 bytes. With the huge count, count times record length no longer
  // fits in 32 bits, so the size check needs wider arithmetic. Removing five bytes takes the
  // end-of-file byte and four bytes of the last record.
  const Case cases[] = {
      {"zero bytes", [](Bytes& b) { b.clear(); }},
      {"header cut", [](Bytes& b) { b.resize(31); }},
      {"header length beyond the file", [](Bytes& b) { b[8] = 0xFF, b[9] = 0xFF; }},
      {"header length below a header", [](Bytes& b) { b[8] = 10, b[9] = 0; }},
      {"record length below the fields", [](Bytes& b) { b[10] = 20; }},
      {"record length zero", [](Bytes& b) { b[10] = 0; }},
      {"more records than the file", [](Bytes& b) { b[4] = 3; }},
      {"record count beyond 31 bits", [](Bytes& b) { b[7] = 0x80; }},
      {"huge record count", [](Bytes& b) { b[4] = b[5] = b[6] = 0xFF, b[7] = 0x7F; }},
      {"field wider than the record", [](Bytes& b) { b[32 + 16] = 200; }},
      {"last record cut", [](Bytes& b) { b.resize(b.size() - 5); }},
  };
  for (const Case& c : cases) {
    Bytes b = ForeignTable();
    c.damage(b);
    WriteBytes(Path("bad.dbf"), b);
    DbfHandle* table = DbfOpen(Path("bad").c_str(), "rb");
    EXPECT_EQ(table, nullptr) << c.what;
    // After a refusal this passes null, so the test relies on DbfClose accepting it.
    DbfClose(table);
  }
  const Bytes whole = ForeignTable();
  // tableEnd is 514, so of the lengths tried, 0 to 514, only the last may open.
  size_t tableEnd = whole.size() - 1;  // the end-of-file byte is not needed
  for (size_t length = 0; length < whole.size(); ++length) {
    WriteBytes(Path("cut.dbf"), Bytes(whole.begin(), whole.begin() + length));
    DbfHandle* table = DbfOpen(Path("cut").c_str(), "rb");
    EXPECT_EQ(table != nullptr, length >= tableEnd) << length;
    DbfClose(table);
  }
}

TEST_F(DbaseTable, TextsKeepTheirCharactersThroughTheCodePage) {
  DbfHandle* table = DbfCreate(Path("names").c_str());
  DbfAddField(table, "NAME", 0, 12, 0);
  EXPECT_EQ(DbfWriteStringAttribute(table, 0, 0, "Müller €"), 1);
  // The write returns 0 but still stores the rest of the text, with a question mark for the
  // character that has no place in the code page.
  EXPECT_EQ(DbfWriteStringAttribute(table, 1, 0, "Ωmega"), 0) << "not in Windows-1252";
  EXPECT_EQ(DbfClose(table), 1);
  Bytes b = ReadBytes(Path("names.dbf"));
  EXPECT_EQ(TextAt(b, 32 + 32 + 1 + 1, 12), "M\xFCller \x80    ");
  EXPECT_EQ(ReadCell("names", 0, 0), "Müller €");
  EXPECT_EQ(ReadCell("names", 1, 0), "?mega");

  table = DbfCreateWithCodePage(Path("utf8").c_str(), "UTF-8");
  ASSERT_NE(table, nullptr);
  DbfAddField(table, "NAME", 0, 4, 0);
  EXPECT_EQ(DbfWriteStringAttribute(table, 0, 0, "aé€"), 1);
  EXPECT_EQ(DbfClose(table), 1);
  // The three characters take 1 + 2 + 3 bytes. A plain cut at four would keep the first byte of
  // the euro sign, so that character is dropped whole and a blank fills the cell.
  EXPECT_EQ(TextAt(ReadBytes(Path("utf8.dbf")), 32 + 32 + 1 + 1, 4), "a\xC3\xA9 ") << "cut between characters";
  EXPECT_EQ(TextAt(ReadBytes(Path("utf8.cpg")), 0, 5), "UTF-8");
  EXPECT_EQ(ReadCell("utf8", 0, 0), "aé");
  EXPECT_EQ(DbfCreateWithCodePage(Path("x").c_str(), "NO-SUCH-PAGE"), nullptr);
}

TEST_F(DbaseTable, CodePageComesFromTheCpgFileThenTheLanguageDriver) {
  Bytes b = ForeignTable(0xC9);  // Windows-1251
  // 32 + 32 * 5 + 264 is 456, the start of the first record, and one more skips its flag. The two
  // bytes replace "As" and leave the "h".
  b[32 + 32 * 5 + 264 + 1] = 0xC4;
  b[32 + 32 * 5 + 264 + 2] = 0xE0;
  WriteBytes(Path("cyr.dbf"), b);
  EXPECT_EQ(ReadCell("cyr", 0, 0), "Даh");
  // The extension in capitals and the line end after the number are both part of the test: the
  // file must be found and the line end ignored.
  WriteBytes(Path("cyr.CPG"), Bytes{'1', '2', '5', '2', '\r', '\n'});
  EXPECT_EQ(ReadCell("cyr", 0, 0), "Äàh");
  DbfHandle* table = DbfOpen(Path("cyr").c_str(), "rb");
  EXPECT_EQ(DbfGetCodePage(table), "1252");
  DbfClose(table);
  WriteBytes(Path("cyr.CPG"), Bytes(40, '9'));
  EXPECT_EQ(ReadCell("cyr", 0, 0), "Даh") << "an unknown code page leaves the language driver";
  WriteBytes(Path("cyr.CPG"), Bytes{'U', 'T', 'F', '-', '8'});
  // Each of the two stray bytes becomes its own replacement character U+FFFD, while the valid
  // letter after them is kept.
  EXPECT_EQ(ReadCell("cyr", 0, 0), "\xEF\xBF\xBD\xEF\xBF\xBDh") << "bytes that are not UTF-8";
}

}  // namespace
