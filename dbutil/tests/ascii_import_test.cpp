// Cutting ASCII lines into fields, the delimiter setting, fields settings
// files, the encodings of the files and the records an import makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dbutil/ascii_import.h"
#include "dbutil/note_import.h"
#include "test_support/scratch_folder.h"

namespace {

// "NAME=VALUE:TYPE" for each field, joined by "|".
std::string Cut(const char* line, const char* fieldDelimiter, const char* nameDelimiter) {
  // Renders one split line as a single string, so that a case can state its whole outcome in one
  // literal. A line without fields gives an empty string. The separator test on `shown` works even
  // for an empty name and value, because the first field always adds at least "=" and ":".
  std::string shown;
  for (const SplitField& field : SplitAsciiLine(line, fieldDelimiter, nameDelimiter)) {
    // Splitting never marks a key, whatever the case, so this is checked here for every field and
    // not written into the expected strings.
    EXPECT_EQ(field.isKey, "No");
    shown += (shown.empty() ? "" : "|") + field.name.str() + "=" + field.value.str() + ":" + field.type.str();
  }
  return shown;
}

// In the expected strings the name ends at the first "=" and the type begins after the last ":".
// "ELEV=1:2:Char" thus means the value "1:2". A name that is a key column or cannot name a column
// is not taken: before a name delimiter the whole text stays as the value of a numbered field,
// while in alternating mode the name is dropped and its value is numbered, as with "PT_ID,7"
// giving FIELD1=7. The number 3000000000 is Real because it exceeds a 32-bit integer.
TEST(AsciiLineSplitting, CutsNamesValuesAndTypesInEveryMode) {
  struct Case {
    const char* line;
    const char* field;
    const char* name;
    const char* expected;
  } cases[] = {
      // automatic names
      {"101,5000.25,6000,MH", ",", "", "FIELD1=101:Int|FIELD2=5000.25:Real|FIELD3=6000:Int|FIELD4=MH:Char"},
      {"1\t2.5\tx", "\t", "", "FIELD1=1:Int|FIELD2=2.5:Real|FIELD3=x:Char"},
      {"1 2", " ", "", "FIELD1=1:Int|FIELD2=2:Int"},
      {"a;b", ";", "", "FIELD1=a:Char|FIELD2=b:Char"},
      // names before the name delimiter; the count runs over unnamed fields only
      {"ID:7,ELEV:12.5,9", ",", ":", "ID=7:Int|ELEV=12.5:Real|FIELD1=9:Int"},
      {"x,code:MH,y", ",", ":", "FIELD1=x:Char|CODE=MH:Char|FIELD2=y:Char"},
      {"Elev:1:2", ",", ":", "ELEV=1:2:Char"},  // the first name delimiter counts
      {"pt_id:7", ",", ":", "FIELD1=pt_id:7:Char"},
      {"GIS_Key:R,Bad;Name:2", ",", ":", "FIELD1=GIS_Key:R:Char|FIELD2=Bad;Name:2:Char"},
      // names and values alternate
      {"CODE,MH,DEPTH,2.5", ",", ",", "CODE=MH:Char|DEPTH=2.5:Real"},
      {"CODE,MH,DEPTH", ",", ",", "CODE=MH:Char|FIELD1=DEPTH:Char"},
      {"PT_ID,7,ELEV,3", ",", ",", "FIELD1=7:Int|ELEV=3:Int"},
      // empty fields and delimiters at the end
      {"a,,b", ",", "", "FIELD1=a:Char|FIELD2=:Char|FIELD3=b:Char"},
      {"a,b,", ",", "", "FIELD1=a:Char|FIELD2=b:Char"},
      {",a", ",", "", "FIELD1=:Char|FIELD2=a:Char"},
      {"", ",", "", ""},
      // the value is cut, not trimmed
      {"1 ,   ,-2", ",", "", "FIELD1=1 :Char|FIELD2=   :Char|FIELD3=-2:Int"},
      {"1e3,0x10,3000000000", ",", "", "FIELD1=1e3:Real|FIELD2=0x10:Char|FIELD3=3000000000:Real"},
      // quoted values keep their delimiters
      {"\"Smith, J\",5", ",", "", "FIELD1=Smith, J:Char|FIELD2=5:Int"},
      {"\"say \"\"hi\"\"\",\"12\"", ",", "", "FIELD1=say \"hi\":Char|FIELD2=12:Int"},
      {"\"open,x", ",", "", "FIELD1=\"open:Char|FIELD2=x:Char"},
      {"\"a\"b,c", ",", "", "FIELD1=\"a\"b:Char|FIELD2=c:Char"},
      {"\"\",x", ",", "", "FIELD1=:Char|FIELD2=x:Char"},
      {"\"New York\" 5", " ", "", "FIELD1=New York:Char|FIELD2=5:Int"},
      {"\"NAME\",\"Main, St\"", ",", ",", "NAME=Main, St:Char"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(c.line, c.field, c.name), c.expected) << c.line;
}

TEST(AsciiLineSplitting, DelimiterNamesAndTheSetting) {
  EXPECT_EQ(DelimiterCharacter("Comma"), ",");
  EXPECT_EQ(DelimiterCharacter("Tab"), "\t");
  EXPECT_EQ(DelimiterCharacter("Space"), " ");
  EXPECT_EQ(DelimiterCharacter(""), ",");  // no selection
  // A known name gives its place in the list, and an unknown one such as "Pipe" falls back to 0.
  EXPECT_EQ(DelimiterIndex("Semicolon"), 2);
  EXPECT_EQ(DelimiterIndex("Pipe"), 0);

  // A setting is a field index, a sign and a name index, where "+" turns embedded names on and "-"
  // leaves them off. Parts that are no usable index become 0 without spoiling the rest: "9+7"
  // gives 0 and 0 but keeps the "+", and "x+2" keeps its 2. A "+" with nothing behind it, as in
  // "1+", does not count.
  struct Case {
    const char* setting;
    int field;
    bool embedded;
    int name;
  } cases[] = {{"", 0, false, 0},   {"4", 4, false, 0},  {"3+1", 3, true, 1}, {"2-4", 2, false, 4},
               {"9+7", 0, true, 0}, {"x+2", 0, true, 2}, {"1+", 1, false, 0}};
  for (const Case& c : cases) {
    const AsciiDelimiters d = ParseDelimiterSetting(c.setting);
    EXPECT_EQ(d.field, c.field) << c.setting;
    EXPECT_EQ(d.embeddedNames, c.embedded) << c.setting;
    EXPECT_EQ(d.name, c.name) << c.setting;
  }
  EXPECT_EQ(FormatDelimiterSetting({4, true, 1}), "4+1");
  // Zero indexes are written out, not left empty, though an empty setting reads back as the same
  // values.
  EXPECT_EQ(FormatDelimiterSetting({0, false, 0}), "0-0");
}

// The formatter returns one text with a newline after every line, while the parser takes lines
// already separated, so the same content is given to it as a list.
TEST(FieldSettingsFiles, FormatAndParseRoundTrip) {
  const std::vector<FieldSetting> settings = {{"ID", "Char", "Yes"}, {"ELEV", "Real", "No"}, {"CODE", "Text", "No"}};
  const std::string text = FormatFieldSettings(settings);
  EXPECT_EQ(text, "ID|Char|Yes\nELEV|Real|No\nCODE|Text|No\n");
  const std::vector<FieldSetting> read = ParseFieldSettings({"ID|Char|Yes", "ELEV|Real|No", "CODE|Text|No"});
  // Must stop the test on a wrong count, since the loop indexes both lists by the size of `read`.
  ASSERT_EQ(read.size(), 3u);
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].name, settings[i].name);
    EXPECT_EQ(read[i].type, settings[i].type);
    EXPECT_EQ(read[i].isKey, settings[i].isKey);
  }
}

// A line is complete when it has a name, a type and a key part, none of them empty. The first one
// that is not ends the reading, so in "a|Int|No", "", "b|Int|No" the last line is never reached.
// Names come back trimmed and in upper case.
TEST(FieldSettingsFiles, ReadingStopsAtTheFirstIncompleteLine) {
  struct Case {
    std::vector<CString> lines;
    std::vector<std::string> names;
  } cases[] = {
      {{"  elev|Real|No \r", "b|Int|No"}, {"ELEV", "B"}},
      {{"a|Int|No", "", "b|Int|No"}, {"A"}},
      {{"a|Int|No", "no bars", "b|Int|No"}, {"A"}},
      {{"a|Int|", "b|Int|No"}, {}},
      {{"|Int|No"}, {}},
      {{"a||No"}, {}},
      {{"a|Int|No|extra"}, {"A"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const FieldSetting& s : ParseFieldSettings(c.lines)) names.push_back(s.name.str());
    EXPECT_EQ(names, c.names) << c.lines.front();
  }
  // Only the first two bars separate; everything behind the second belongs to the key part.
  EXPECT_EQ(ParseFieldSettings({"a|Int|No|extra"}).at(0).isKey, "No|extra");
}

// Blanks and some punctuation are allowed within a name. Refused are the empty name, the two key
// columns in either case, names with a semicolon, bracket or quote, and the last one, which is 64
// characters long.
TEST(AsciiFieldNames, OnlyNamesThatCanNameAColumnAreImportable) {
  for (const char* good : {"ELEV", "depth 2", "A#$-()"}) EXPECT_TRUE(IsImportableFieldName(good)) << good;
  for (const char* bad : {"", "pt_id", "GIS_KEY", "a;b", "x]y", "name\"", "DROP TABLE t; --",
                          "1234567890123456789012345678901234567890123456789012345678901234"})
    EXPECT_FALSE(IsImportableFieldName(bad)) << bad;
}

TEST(AsciiFileEncodings, ValidUtf8IsReadAsItIsAndAnythingElseAsWindows1252) {
  EXPECT_EQ(DecodeAsciiText("caf\xC3\xA9", AsciiEncoding::Automatic), "caf\xC3\xA9");
  // The byte E9 followed by a blank is not valid UTF-8, so the whole text is taken as
  // Windows-1252: E9 becomes C3 A9 and 80 becomes the euro sign, E2 82 AC.
  EXPECT_EQ(DecodeAsciiText("caf\xE9 \x80", AsciiEncoding::Automatic), "caf\xC3\xA9 \xE2\x82\xAC");
  // The byte order mark is dropped and does not become part of the first field.
  EXPECT_EQ(DecodeAsciiText("\xEF\xBB\xBFid", AsciiEncoding::Automatic), "id");
  // A named encoding switches detection off: each of the two bytes is converted as a character of
  // its own.
  EXPECT_EQ(DecodeAsciiText("caf\xC3\xA9", AsciiEncoding::Cp1252), "caf\xC3\x83\xC2\xA9");
  // With UTF-8 forced, the invalid byte turns into the replacement character U+FFFD and the text
  // after it survives.
  EXPECT_EQ(DecodeAsciiText("caf\xE9!", AsciiEncoding::Utf8), "caf\xEF\xBF\xBD!");
  EXPECT_EQ(AsciiEncodingOfSetting(""), AsciiEncoding::Automatic);
  EXPECT_EQ(AsciiEncodingOfSetting(" utf-8 "), AsciiEncoding::Utf8);
  EXPECT_EQ(AsciiEncodingOfSetting("CP1252"), AsciiEncoding::Cp1252);
  // An unknown name is no error and means the same as an empty setting.
  EXPECT_EQ(AsciiEncodingOfSetting("latin9"), AsciiEncoding::Automatic);
}

class AsciiFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete before anything reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Runs python3 with `script`, which writes into the folder given as argv[1].
  void Python(const std::string& script) {
    const std::string path = Write("make.py", script);
    // A fatal assertion needs a function returning void, and it leaves only this helper: the
    // calling test goes on after a failed script.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + path + " " + folder_).c_str()), 0);
  }
  std::vector<std::string> Lines(const std::string& path, AsciiEncoding encoding = AsciiEncoding::Automatic) {
    std::vector<CString> lines;
    EXPECT_TRUE(ReadAsciiFileLines(path.c_str(), encoding, lines));
    std::vector<std::string> texts;
    for (const CString& line : lines) texts.push_back(line.str());
    return texts;
  }

  test_support::ScratchFolder scratch_{"geoatt-ascii"};
  // Has to be declared after `scratch_`, because members are initialized in order of declaration
  // and this one reads the folder's path.
  std::string folder_ = scratch_.path().string();
};

// Blanks around a line are cut off, an empty line in the middle stays, and a last line needs no
// line end. A final line end adds no empty line, so "a\nb\n" gives two lines.
TEST_F(AsciiFileTest, LfAndCrLfEndLinesAndEveryLineIsKept) {
  EXPECT_EQ(Lines(Write("crlf.txt", "a,b\r\n\r\n c,d \r\nlast")), (std::vector<std::string>{"a,b", "", "c,d", "last"}));
  EXPECT_EQ(Lines(Write("lf.txt", "a\nb\n")), (std::vector<std::string>{"a", "b"}));
  const std::string longLine(20000, 'x');
  EXPECT_EQ(Lines(Write("long.txt", longLine + "\n")), (std::vector<std::string>{longLine}));
  std::vector<CString> lines;
  EXPECT_FALSE(ReadAsciiFileLines((folder_ + "/missing.txt").c_str(), AsciiEncoding::Automatic, lines));
}

// The script opens its files with newline='' so that the csv module's own CR LF ends are written
// unchanged. The street with a comma is quoted by the writer and must come back as one field.
TEST_F(AsciiFileTest, ReadsCsvFilesThatPythonWroteInEitherEncoding) {
  Python(
      "import csv, sys\n"
      "rows = [['ID', 'STREET', 'ELEV'], ['1', 'Caf\\u00e9 \\u20ac, Ost', '12.5'], ['2', 'Stra\\u00dfe', '3']]\n"
      "for name, encoding in (('cp1252.csv', 'cp1252'), ('utf8.csv', 'utf-8'), ('bom.csv', 'utf-8-sig')):\n"
      "    with open(sys.argv[1] + '/' + name, 'w', newline='', encoding=encoding) as f:\n"
      "        csv.writer(f).writerows(rows)\n");
  for (const char* name : {"cp1252.csv", "utf8.csv", "bom.csv"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = Lines(folder_ + "/" + name);
    ASSERT_EQ(lines.size(), 3u);
    // For bom.csv this also shows that the mark is gone, since it would otherwise stand before
    // "ID".
    EXPECT_EQ(lines[0], "ID,STREET,ELEV");
    EXPECT_EQ(Cut(lines[1].c_str(), ",", ""),
              "FIELD1=1:Int|FIELD2=Caf\xC3\xA9 \xE2\x82\xAC, Ost:Char|FIELD3=12.5:Real");
    // The literal is split after \x9F because the following "e" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(Cut(lines[2].c_str(), ",", ""),
              "FIELD1=2:Int|FIELD2=Stra\xC3\x9F"
              "e:Char|FIELD3=3:Int");
  }
  // A setting that names the wrong encoding is followed all the same.
  EXPECT_EQ(Lines(folder_ + "/utf8.csv", AsciiEncoding::Cp1252)[2],
            "2,Stra\xC3\x83\xC5\xB8"
            "e,3");
}

// Fields are matched to the definitions by position, and only lines with exactly three fields
// count. Of the seven lines the empty one, "too,few" and "a,b,c,d" are passed over, which leaves
// four records.
TEST(AsciiRecords, LinesOfTheListsLengthBecomeRecordsWithUniqueGeneratedKeys) {
  const std::vector<AsciiFieldDefinition> definitions = {
      {"CODE", FIELD_TYPE_TEXT, false}, {"PT_ID", FIELD_TYPE_TEXT, true}, {"ELEV", FIELD_TYPE_DOUBLE, false}};
  const std::vector<CString> lines = {"CODE,ID,ELEV", "MH,7,12.5", "", "too,few", "CB,,3", "CB,,4", "a,b,c,d"};
  int progress = 0;
  const std::vector<NoteRecord> records =
      AsciiRecords(lines, definitions, "MANHOLE", ",", "", [&](int length) { progress += length; });
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].pointId, "ID");  // a header line is a record too
  EXPECT_EQ(records[1].gisName, "MANHOLE");
  EXPECT_EQ(records[1].pointId, "7");
  // The value of the key field goes into `pointId` and is not repeated among the pairs, which keep
  // the order of the definitions.
  EXPECT_EQ(records[1].pairs, (std::vector<NotePair>{{"CODE", "MH"}, {"ELEV", "12.5"}}));
  // "CB,,3" has an empty key, so one is generated for it.
  EXPECT_FALSE(records[2].pointId.IsEmpty());
  EXPECT_NE(records[2].pointId, records[3].pointId);  // read within one second, still apart
  EXPECT_EQ(records[3].pairs, (std::vector<NotePair>{{"CODE", "CB"}, {"ELEV", "4"}}));
  // Progress counts each line's length plus one for its line end, including the lines that make no
  // record: 13 + 10 + 1 + 8 + 6 + 6 + 8 = 52 here.
  int total = 0;
  for (const CString& line : lines) total += line.GetLength() + 1;
  EXPECT_EQ(progress, total);

  EXPECT_EQ(AsciiTypeCode("Real"), FIELD_TYPE_DOUBLE);
  EXPECT_EQ(AsciiTypeCode("Int"), FIELD_TYPE_LONG);
  EXPECT_EQ(AsciiTypeCode("Text"), FIELD_TYPE_TEXT);
}

}  // namespace
