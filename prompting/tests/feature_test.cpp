// Field rows, their cells and defaults, and the template and record queries.
#include "prompting/feature.h"

#include "prompting_fixture.h"

// A "~" counts only as the very first character and marks the field as required. Then one dot
// makes an integer and two a real number, and what remains is the name, further marks included:
// "...X" is a real field named ".X", and ".~A" an integer field named "~A" that is not required.
TEST(FeatureRows, FieldNamesDecodeIntoNameTypeAndRequiredFlag) {
  struct Case {
    const char* fieldName;
    const char* name;
    int type;
    int required;
  } cases[] = {
      {"~..AREA", "AREA", FIELD_REAL, 1},
      {".COUNT", "COUNT", FIELD_INT, 0},
      {"~NAME", "NAME", FIELD_CHAR, 1},
      {"PT", "PT", FIELD_CHAR, 0},
      {"..", "", FIELD_REAL, 0},
      {"~", "", FIELD_CHAR, 1},
      {"", "", FIELD_CHAR, 0},
      {"...X", ".X", FIELD_REAL, 0},
      {".~A", "~A", FIELD_INT, 0},
  };
  for (const Case& c : cases) {
    DecodedFieldName decoded = DecodeFieldName(c.fieldName);
    EXPECT_EQ(decoded.name, c.name) << c.fieldName;
    EXPECT_EQ(decoded.type, c.type) << c.fieldName;
    EXPECT_EQ(decoded.required, c.required) << c.fieldName;
  }
}

// A special default wins over the pick list: A*2 is computed although the row offers "X". Case
// matters here: $DSC gives a cell for editing the description, $dsc a computed one, and a default
// that begins with $eqn= is not special at all, so its list is used. A lone $NOR stays an editable
// number.
TEST(FeatureRows, TheDefaultAndThePickListChooseTheValueCell) {
  struct Case {
    const char* defaultValue;
    const char* listValues;
    int type;
    ValueCell cell;
    bool special;
  } cases[] = {
      {"5", "", FIELD_INT, ValueCell::NumberEdit, false},
      {"$EQN=$NOR", "", FIELD_REAL, ValueCell::NumberEdit, false},
      {"X", "", FIELD_CHAR, ValueCell::TextEdit, false},
      {"PINE", "OAK,PINE", FIELD_CHAR, ValueCell::PickList, false},
      {"$EQN=$DSC", "X", FIELD_CHAR, ValueCell::DescriptionEdit, true},
      {"$EQN=$dsc", "X", FIELD_CHAR, ValueCell::Computed, true},
      {"$EQN=A*2", "X", FIELD_INT, ValueCell::Computed, true},
      {"$eqn=A*2", "X", FIELD_INT, ValueCell::PickList, false},
  };
  for (const Case& c : cases) {
    PromptFieldRow row{"F", "Prompt", c.defaultValue, c.listValues};
    EXPECT_EQ(ValueCellOf(row, c.type), c.cell) << c.defaultValue;
    EXPECT_EQ(HasSpecialDefault(row), c.special) << c.defaultValue;
  }
  // Each comma separates two items, so two commas in a row give an empty item and a comma at the
  // end gives an empty last one.
  EXPECT_EQ(PickListItems("OAK,PINE,,ELM"), (std::vector<CString>{"OAK", "PINE", "", "ELM"}));
  EXPECT_EQ(PickListItems("OAK,"), (std::vector<CString>{"OAK", ""}));
}

TEST(FeatureRows, SpecialCodesTakeTheRecordThePointOrTheClock) {
  SpecialCodeContext context;
  context.point.northing = 5000.0;
  context.point.latitude = 33.5;
  // Latitude is marked as given and longitude is not. So $LAT yields 33.5, while $LON alone yields
  // no text and the cell keeps what it has. Inside an expression the longitude counts as 0, and
  // WIDTH*$LON is "0".
  context.given.latitude = true;
  context.pointDescription = "TREE12";
  // A tm structure counts years from 1900 and months from 0, so 105 and 2 stand for March 2005.
  // The text has no leading zeros: 3/7/2005 and 9:5:3.
  context.now.tm_year = 105;
  context.now.tm_mon = 2;
  context.now.tm_mday = 7;
  context.now.tm_hour = 9;
  context.now.tm_min = 5;
  context.now.tm_sec = 3;
  std::vector<NamedValue> fields = {{"WIDTH", "2"}};
  struct Case {
    const char* code;
    const char* text;  // null: the cell keeps its text
  } fresh[] = {
      {"$EQN=$DSC", "TREE12"},  {"$EQN=$DAT", "3/7/2005"},   {"$EQN=$TIM", "9:5:3"}, {"$EQN=$INS", ""},
      {"$EQN=$NOR", "5000"},    {"$EQN=$LAT", "33.5"},       {"$EQN=$LON", nullptr}, {"$EQN=$VRM", nullptr},
      {"$EQN=WIDTH*$LON", "0"}, {"$EQN=$LAT+WIDTH", "35.5"}, {"$EQN=(2+3)*4", ""},
  };
  for (const Case& c : fresh) {
    std::optional<CString> text = SpecialCellText(c.code, context, fields);
    // The substitute text makes a missing result fail as a plain mismatch that names the code.
    if (c.text) EXPECT_EQ(text.value_or("<kept>"), c.text) << c.code;
    else EXPECT_FALSE(text.has_value()) << c.code;
  }
  context.instrument = "GPS1";
  EXPECT_EQ(*SpecialCellText("$EQN=$INS", context, fields), "GPS1");
  // Values from a stored record go before the point, the clock and the instrument, so opening an
  // old record again does not replace its date or description.
  context.storedDescription = "OLD";
  context.storedDate = "1/2/2001";
  context.storedTime = "1:2:3";
  context.storedInstrument = "TS";
  EXPECT_EQ(*SpecialCellText("$EQN=$DSC", context, fields), "OLD");
  EXPECT_EQ(*SpecialCellText("$EQN=$DAT", context, fields), "1/2/2001");
  EXPECT_EQ(*SpecialCellText("$EQN=$TIM", context, fields), "1:2:3");
  EXPECT_EQ(*SpecialCellText("$EQN=$INS", context, fields), "TS");
}

using FeatureQueries = PromptingFixture;

TEST_F(FeatureQueries, TheTemplateGivesFeaturesRowsAndTables) {
  // The two spellings "tree" and "TREE" must come out as one feature, listed once in capitals.
  AddField("tree", "~NAME", "Name");
  AddField("TREE", ".COUNT", "Count", "3");
  AddField("POLE", "H", "Height");
  CDaoDatabase db;
  db.Open(templatePath_.c_str());
  int tableCount = 0;
  EXPECT_TRUE(PrepareTemplateTables(db, tableCount));
  // The count covers the prompt table and KGIS_LINKS, which the preparation has just made.
  EXPECT_EQ(tableCount, 2);
  EXPECT_EQ(ReadFeatureNames(db), (std::vector<CString>{"TREE", "POLE"}));
  std::vector<PromptFieldRow> rows = ReadPromptFieldRows(db, "TREE");
  // The size is asserted because the lines below index into the rows.
  ASSERT_EQ(rows.size(), 2u) << "the feature name compares without regard to case";
  EXPECT_EQ(rows[1].fieldName, ".COUNT");
  EXPECT_EQ(rows[1].defaultValue, "3");
  EXPECT_EQ(rows[0].listValues, "");
  // Without a link the table bears the feature's own name; the row inserted next redirects TREE to
  // PLANTS.
  EXPECT_EQ(LinkedTableName(db, "TREE"), "TREE");
  db.Execute("INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [IS_CURRENT]) VALUES ('TREE', 'PLANTS', 'YES')");
  EXPECT_EQ(LinkedTableName(db, "TREE"), "PLANTS");
  CString gis, table;
  EXPECT_TRUE(ReadCurrentLink(db, gis, table));
  EXPECT_EQ(gis + "/" + table, "TREE/PLANTS");
  // The links table already exists, so nothing is created and the answer is false.
  EXPECT_FALSE(CreateLinksTableIfMissing(db));
  // The database is closed before the helpers below go to the same file by its path.
  db.Close();
  EXPECT_EQ(Columns(templatePath_, "KGIS_LINKS"),
            (std::vector<std::string>{"GIS_NAME", "TABLE_NAME", "LPN_NAME", "IS_CURRENT"}));
  // The made table keeps its rules: IS_CURRENT is YES or NO, NO when not given.
  Execute(templatePath_, "INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [LPN_NAME]) VALUES ('A', 'B', '')");
  EXPECT_EQ(Rows(templatePath_, "SELECT [IS_CURRENT] FROM [KGIS_LINKS] WHERE [GIS_NAME] = 'A'"),
            std::vector<std::string>{"NO"});
  EXPECT_TRUE(FailsWithDaoError([&] { Execute(templatePath_, "UPDATE [KGIS_LINKS] SET [IS_CURRENT] = 'MAYBE'"); }));
}

TEST_F(FeatureQueries, ATemplateWithoutThePromptTableIsNotUsable) {
  std::string other = PathOf("other.mdb");
  ASSERT_TRUE(dialog_test::MakeDatabase(other, false));
  CDaoDatabase db;
  db.Open(other.c_str());
  int tableCount = 0;
  // A false result does not mean an untouched file, so a caller cannot take it as a sign that
  // nothing was written.
  EXPECT_FALSE(PrepareTemplateTables(db, tableCount));
  EXPECT_EQ(tableCount, 1) << "KGIS_LINKS was made all the same";
  db.Close();
}

TEST_F(FeatureQueries, TheStoredRecordIsFoundByKeyAndFeature) {
  // The three tables differ in how a record can be found: TREES has a text key and a feature
  // column, LOOSE has no GIS_KEY, and NUMBERED keeps its key as a number.
  MakeTable(outputPath_, "TREES", {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"HEIGHT", dbDouble}, {"NOTE", dbText}});
  MakeTable(outputPath_, "LOOSE", {{"PT_ID", dbText}, {"NOTE", dbText}});
  MakeTable(outputPath_, "NUMBERED", {{"PT_ID", dbLong}, {"GIS_KEY", dbText}});
  CDaoDatabase db;
  db.Open(outputPath_.c_str());
  db.Execute("INSERT INTO [TREES] VALUES ('17', 'OAK', 12.5, 'o''k')");
  // Both rows share the key 17, so the feature alone decides between them: OAK finds the height
  // 12.5, PINE the row with the NULL note.
  db.Execute("INSERT INTO [TREES] VALUES ('17', 'PINE', 3, NULL)");
  db.Execute("INSERT INTO [LOOSE] VALUES ('17', 'any feature')");
  db.Execute("INSERT INTO [NUMBERED] VALUES (17, 'OAK')");

  // The key column is found in any case, here as "pt_id", and the columns come back as the table
  // spells them.
  StoredRecord oak = FindStoredRecord(db, false, "TREES", "pt_id", "17", "OAK");
  ASSERT_TRUE(oak.found);
  EXPECT_EQ(oak.columns, (std::vector<CString>{"PT_ID", "GIS_KEY", "HEIGHT", "NOTE"}));
  EXPECT_EQ(oak.Text("HEIGHT"), "12.5");
  EXPECT_EQ(oak.Text("NOTE"), "o'k");
  // NULL reads as empty text, so a caller cannot tell it from an empty value by Text alone.
  EXPECT_EQ(FindStoredRecord(db, false, "TREES", "PT_ID", "17", "PINE").Text("NOTE"), "");
  EXPECT_FALSE(FindStoredRecord(db, false, "TREES", "PT_ID", "17", "ELM").found);
  EXPECT_FALSE(FindStoredRecord(db, false, "TREES", "PT_ID", "18", "OAK").found);
  // LOOSE has no feature column to compare, so the key alone finds the row.
  EXPECT_EQ(FindStoredRecord(db, false, "LOOSE", "PT_ID", "17", "OAK").Text("NOTE"), "any feature");
  EXPECT_FALSE(FindStoredRecord(db, false, "NUMBERED", "PT_ID", "17", "OAK").found) << "a key that is no text";
  // A missing table is reported as not found, just like a missing row, and does not raise a
  // database error.
  EXPECT_FALSE(FindStoredRecord(db, false, "MISSING", "PT_ID", "17", "OAK").found);
  EXPECT_FALSE(FindStoredRecord(db, false, "TREES", "KEY", "17", "OAK").found) << "no key column";
  db.Close();
}
