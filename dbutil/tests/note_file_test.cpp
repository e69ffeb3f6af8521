/*
 * Follows note text on its way from raw file lines to records: lines are read and filtered, cut
 * into blocks at their PT_ID headers, and each remaining line is classified and turned into field
 * and value pairs. The tests start with the helpers for single values and lines, go on to whole
 * blocks and the flat string list that carries records, and end with files on disk. Pairs are
 * compared as one text, so their order counts as much as their values. The labels that sum up the
 * point numbers of a feature are tested on records built by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/strings.h"
#include "dbutil/note_file.h"
#include "dbutil/note_records.h"
#include "test_support/scratch_folder.h"

namespace {

// Two pairs read "A=1|B=2" and no pairs read "". An empty text marks the first pair, which works
// because each pair adds at least its equals sign.
std::string Pairs(const std::vector<NotePair>& pairs) {
  std::string text;
  for (const auto& [field, value] : pairs) text += (text.empty() ? "" : "|") + field.str() + "=" + value.str();
  return text;
}

// A text is shortened only if it is a number with a point: "12.500" loses its zeros, "3.000" its
// point too, but "1200" keeps zeros that count. A unit or an exponent, as in "2.50m" and "1.0e10",
// leaves the text alone. ".000" has nothing left and becomes empty.
TEST(TrimTrailingZerosTest, RemovesZerosAndThePointOnlyFromNumbersWithAPoint) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"12.500", "12.5"},     {"3.000", "3"},       {"0.000", "0"},     {".000", ""},
      {"1200", "1200"},       {"2.50m", "2.50m"},   {"", ""},           {"10.", "10"},
      {"100.0100", "100.01"}, {"1.0e10", "1.0e10"}, {"-0.500", "-0.5"},
  };
  for (const auto& c : cases) {
    CString text = c.text;
    TrimTrailingZeros(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

// Both ends of the range are tried: blank and tilde pass, while a tab (9), DEL (127) and the bytes
// of an accented letter fail. An empty line passes, as it holds no wrong character.
TEST(IsPrintableLineTest, OnlyCodes32To126) {
  EXPECT_TRUE(IsPrintableLine(""));
  EXPECT_TRUE(IsPrintableLine("PT_ID:12 ~}"));
  EXPECT_FALSE(IsPrintableLine("a\tb"));
  EXPECT_FALSE(IsPrintableLine("caf\xc3\xa9"));
  EXPECT_FALSE(IsPrintableLine("del\x7f"));
}

// The header must begin the line and be in capitals. The feature is the file name up to its first
// point, in capitals, so "Road.Main.gis" gives ROAD; with nothing before the point it is UNKNOWN.
// "PT_ID:" still counts as a header, with an empty identifier.
TEST(NoteHeaderTest, IdentifierAndFeature) {
  struct Case {
    const char* line;
    bool header;
    const char* pointId;
    const char* gisName;
  } cases[] = {
      {"PT_ID:12  GIS_FILE:manhole.gis", true, "12", "MANHOLE"},
      {"PT_ID:12", true, "12", "UNKNOWN"},
      {"PT_ID:12 GIS_FILE:.gis", true, "12", "UNKNOWN"},
      {"PT_ID:12 GIS_FILE:", true, "12", "UNKNOWN"},
      {"PT_ID: a7 GIS_FILE: Road.Main.gis", true, "a7", "ROAD"},
      {"PT_ID:", true, "", "UNKNOWN"},
      {"pt_id:12", false, "", ""},
      {"X PT_ID:12", false, "", ""},
  };
  for (const auto& c : cases) {
    NoteHeader header;
    EXPECT_EQ(ParseNoteHeader(c.line, header), c.header) << c.line;
    // For a line that is no header, nothing is expected of the fields of `header`.
    if (!c.header) continue;
    EXPECT_EQ(header.pointId, c.pointId) << c.line;
    EXPECT_EQ(header.gisName, c.gisName) << c.line;
  }
}

// Every kind, its precedence and the pairs it gives, in order.
TEST(NoteLineTest, KindsAndPairs) {
  // The kinds are tried in a fixed order and need the whole pattern: "CEP,1,SEP,2" has too many
  // parts for kind 2 and ends as plain notes. A line can match and still give no pairs, as a STATE
  // PLANE with one number does. Known fields lose trailing zeros, while the free "name,value"
  // lines of kind 23 keep the value as written, "2.500" included.
  struct Case {
    const char* line;
    int kind;
    const char* pairs;
  } cases[] = {
      {"CEP:0.0120 SEP:0.0250 FIXED", 1, "HRMS_CEP=0.012|RTK_CONDITION=FIXED|VRMS_SEP=0.025"},
      {"CEP:0.010 SEP:0.020", 1, "HRMS_CEP=0.01|VRMS_SEP=0.02"},
      {"CEP,0.010", 2, "HRMS_CEP=0.01"},
      {"CEP,1,SEP,2", 24, "NOTES=CEP,1,SEP,2"},
      {"SEP,0.500", 3, "VRMS_SEP=0.5"},
      {"HRMS:0.0100 VRMS:0.0200 FLOAT RTK", 4, "HRMS_CEP=0.01|RTK_CONDITION=FLOAT RTK|VRMS_SEP=0.02"},
      {"HRMS,0.30", 5, "HRMS_CEP=0.3"},
      {"VRMS,0.40", 6, "VRMS_SEP=0.4"},
      {"Status,RTK Fixed 0", 7, "RTK_CONDITION=RTK Fixed 0"},
      {"STATE PLANE: 6000.500, 5000.250", 8, "STATE_PLANE_EAST=6000.5|STATE_PLANE_NORTH=5000.25"},
      {"STATE PLANE: 6000.500", 8, ""},
      {"LAT:40.5000 LON:-74.2500", 9, "LATITUDE=40.5|LONGITUDE=-74.25"},
      {"ROD HT:2.000", 10, "ROD_HEIGHT=2"},
      {"DOP:1.80 SAT:9", 11, "PDOP=1.8|SATELLITE=9"},
      {"DOP,2.10", 12, "PDOP=2.1"},
      {"SAT,11", 13, "SATELLITE=11"},
      {"Date,12/31/2025", 14, "DATE=12/31/2025"},
      {"Time,10:20:30 12/31/2025", 15, "TIME=10:20:30 12/31/2025"},
      {"Pt Data,7,5000.000,6000.000,100.500,MH", 16, "NORTHING=5000|EASTING=6000|DESCRIPTION=MH|ELEVATION=100.5"},
      {"PT_DATA,7, 5000.10 , 6000.20 , 100.50", 16, "NORTHING=5000.1|EASTING=6000.2|ELEVATION=100.5"},
      {"Pt Data,7,1,2,3,MH, deep", 16, "NORTHING=1|EASTING=2|DESCRIPTION=MH, deep|ELEVATION=3"},
      {"LAT,40.100", 17, "LATITUDE=40.1"},
      {"LON,-74.200", 18, "LONGITUDE=-74.2"},
      {"Latitude,40.100", 19, "LATITUDE=40.1"},
      {"Longitude,-74.200", 20, "LONGITUDE=-74.2"},
      {"10:20:30 12/31/2025", 21, "TIME=10:20:30|DATE=12/31/2025"},
      {"10:20:30/12/31", 21, "TIME=|DATE=10:20:30/12/31"},
      {"7,5000.000,6000.000,100.500,MH", 22, "NORTHING=5000|EASTING=6000|DESCRIPTION=MH|ELEVATION=100.5"},
      {"7 trees by the fence", 22, "NOTES=7 trees by the fence"},
      {"Depth ,2.500", 23, "DEPTH =2.500"},
      {"pipe size, 12 in", 23, "PIPE SIZE=12 in"},
      {"just a remark", 24, "NOTES=just a remark"},
      {"a,b,c", 24, "NOTES=a,b,c"},
  };
  for (const auto& c : cases) {
    // "7" is the identifier of the block the line stands in. Kind 22 depends on it: a line that
    // starts with this number is read as point data if it has the coordinates, and as a note
    // otherwise.
    EXPECT_EQ(ClassifyNoteLine(c.line, "7"), c.kind) << c.line;
    EXPECT_EQ(Pairs(NoteLinePairs(c.line, "7")), c.pairs) << c.line;
  }
  // Without the block's identifier the free text is NOTES.
  EXPECT_EQ(ClassifyNoteLine("7 trees by the fence", "8"), 24);
}

TEST(NoteBlocksTest, EveryHeaderWithAnIdentifierGivesOneRecord) {
  const std::vector<CString> lines = {"before any header",
                                      "PT_ID:1  GIS_FILE:road.gis",
                                      "PT_ID:2  GIS_FILE:road.gis",
                                      "CEP,0.010",
                                      "PT_ID:",
                                      "Status,FIXED",
                                      "PT_ID:3",
                                      "remark",
                                      "PT_ID:4 GIS_FILE:mh.gis"};
  // Nine lines give four records. The line before the first header belongs to no block and is
  // dropped, and headers 1 and 4 give records without pairs.
  const std::vector<NoteRecord> records = CutNoteBlocks(lines);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].pointId, "1");
  EXPECT_TRUE(records[0].pairs.empty());
  EXPECT_EQ(records[1].gisName, "ROAD");
  EXPECT_EQ(Pairs(records[1].pairs), "HRMS_CEP=0.01|RTK_CONDITION=FIXED");  // an empty header does not end the block
  EXPECT_EQ(records[2].gisName, "UNKNOWN");
  EXPECT_EQ(Pairs(records[2].pairs), "NOTES=remark");
  EXPECT_EQ(records[3].gisName, "MH");
  EXPECT_TRUE(records[3].pairs.empty());

  CStringList list;
  for (const NoteRecord& record : records) AppendNoteRecord(list, record);
  // Each record takes three entries, for feature, identifier and number of pairs, and each pair
  // two more. The second record has two pairs and the third has one: 12 + 4 + 2 = 18.
  EXPECT_EQ(list.GetCount(), 4 * 3 + 2 * 2 + 2);
  // Index 2 is the pair count of the first record, which is written even when it is zero, since
  // the reader relies on it.
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), "0");
  const std::vector<NoteRecord> back = ReadNoteRecords(list);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(Pairs(back[1].pairs), Pairs(records[1].pairs));
}

TEST(NoteBlocksTest, FieldNamesThatCannotNameAColumnAreSkippedAndReported) {
  const std::vector<CString> lines = {"PT_ID:1 GIS_FILE:road.gis", "Width,5",       "x];DROP TABLE ROAD;--,1",
                                      "PT_ID:2 GIS_FILE:road.gis", ",orphan",       "Depth\"q,2",
                                      "x];DROP TABLE ROAD;--,3",   "Surface,gravel"};
  std::vector<CString> skipped;
  const std::vector<NoteRecord> records = CutNoteBlocks(lines, &skipped);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Pairs(records[0].pairs), "WIDTH=5");
  EXPECT_EQ(Pairs(records[1].pairs), "SURFACE=gravel");
  // Names are reported in capitals and once each: the first one appears in both blocks but is
  // listed a single time. ",orphan" has an empty name, hence the empty entry. The good lines
  // around them are kept.
  EXPECT_EQ(skipped, (std::vector<CString>{"X];DROP TABLE ROAD;--", "", "DEPTH\"Q"}));
  EXPECT_EQ(CutNoteBlocks(lines).size(), 2u);  // without a list to report to
}

TEST(NoteRecordsTest, TheCountIsTheOnlyBoundary) {
  // Values that look like feature names and identifiers stay values.
  NoteRecord tricky{"ROAD", "1", {{"NOTES", "ROAD"}, {"NOTES", "2"}, {"X", "0"}}};
  CStringList list;
  AppendNoteRecord(list, tricky);
  AppendNoteRecord(list, {"MH", "2", {}});
  const std::vector<NoteRecord> records = ReadNoteRecords(list);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].pairs.size(), 3u);
  EXPECT_EQ(records[1].gisName, "MH");
  // A count that promises more than the list holds ends the walk.
  CStringList broken;
  // The count of 5 calls for ten more entries, but two follow. The incomplete record is dropped as
  // a whole instead of being returned with one pair.
  for (const char* text : {"ROAD", "1", "5", "A", "1"}) broken.AddTail(text);
  EXPECT_TRUE(ReadNoteRecords(broken).empty());
}

TEST(NoteRecordsTest, TimeKeysDifferWithinOneSecond) {
  const CString first = NewTimeKey();
  const CString second = NewTimeKey();
  EXPECT_NE(first, second);
  // The part before the dash is equal for both keys, so what makes them differ stands after it.
  EXPECT_EQ(first.Left(first.Find('-')), second.Left(second.Find('-')).GetString()) << "same second expected";
  // atol stops at the dash and so reads the leading number alone.
  EXPECT_GT(std::atol(first), 1700000000L);
}

// Records without pairs, since the labels look at the feature and the identifiers only.
std::vector<NoteRecord> RecordsWithIds(const std::vector<const char*>& ids, const char* feature = "ROAD") {
  std::vector<NoteRecord> records;
  for (const char* id : ids) records.push_back({feature, id, {}});
  return records;
}

// Identifiers are sorted, and equal texts count once: 5, 5, 6 are two points. "01" and "1" are
// different texts and count twice. A range shows its first identifier as written and its end as a
// number, so 001 to 003 gives "001-3". One identifier without a leading number, such as A2,
// reduces the label to the count.
TEST(PointRangeLabelTest, Labels) {
  struct Case {
    std::vector<const char*> ids;
    const char* expected;
  } cases[] = {
      {{"1", "2", "3", "5", "7", "8"}, "6 points >> 1-3,5,7-8"},
      {{"8", "7", "5", "3", "2", "1"}, "6 points >> 1-3,5,7-8"},
      {{"5", "5", "6"}, "2 points >> 5-6"},
      {{"001", "002", "003"}, "3 points >> 001-3"},
      {{"12Q", "13"}, "2 points >> 12Q-13"},
      {{"1", "A2", "3"}, "3 points >>..."},
      {{"1", "1"}, "1 points >> 1"},
      {{"1000000001", "1000000002"}, "2 lines >> 1000000001-1000000002"},
      {{"01", "1", "2"}, "3 points >> 01,1-2"},
  };
  for (const auto& c : cases) {
    std::vector<NoteRecord> records = RecordsWithIds(c.ids);
    // A record of another feature must change neither the count nor the ranges; the feature itself
    // is found regardless of case.
    records.push_back({"OTHER", "99", {}});
    EXPECT_EQ(BuildPointRangeLabel(records, "road"), c.expected);
  }
  EXPECT_EQ(BuildPointRangeLabel({}, "ROAD"), "");
}

TEST(PointRangeLabelTest, StopsFoldingPastAThousandCharacters) {
  std::vector<std::string> texts;
  // Steps of two leave no neighbours to fold, so each of the 1000 six-digit numbers needs its own
  // place and the full label would run to about 7000 characters.
  for (int i = 0; i < 2000; i += 2) texts.push_back(std::to_string(i + 100000));
  // The pointers are taken after `texts` is complete, because a vector that grows moves its
  // strings and would leave them dangling.
  std::vector<const char*> ids;
  for (const std::string& text : texts) ids.push_back(text.c_str());
  const CString label = BuildPointRangeLabel(RecordsWithIds(ids), "ROAD");
  // The count covers all 1000 points even though the list after it is cut short.
  EXPECT_EQ(label.Left(16), "1000 points >> 1");
  // The length is checked after a piece is added, so the label ends a little beyond 1024; 30
  // characters leave room for the last piece.
  EXPECT_LT(label.GetLength(), 1024 + 30);
  EXPECT_GT(label.GetLength(), 1024);
}

class NoteFileReadTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = folder_ + "/" + name;
    // Binary mode keeps the mix of line ends that the tests write. The stream is a temporary,
    // closed at the end of the statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  test_support::ScratchFolder scratch_{"geoatt-notes"};
  std::string folder_ = scratch_.path().string();
};

TEST_F(NoteFileReadTest, LinesAreTrimmedFilteredAndCutInPieces) {
  // The empty line, the line with a tab inside and the one with an accented letter are dropped.
  // The 5000 characters are cut into pieces of 4095 and 905. "last" has no line end and must still
  // be read.
  const std::string path = Write("job.vtt", "  PT_ID:1 GIS_FILE:road.gis  \r\n\r\n\tCEP,0.010\r\nA\tB\n" +
                                                std::string(5000, 'x') + "\ncaf\xc3\xa9\nlast");
  std::vector<CString> lines;
  ASSERT_TRUE(ReadNoteFileLines(path.c_str(), lines));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "PT_ID:1 GIS_FILE:road.gis");
  EXPECT_EQ(lines[1], "CEP,0.010");  // the leading tab is trimmed away
  EXPECT_EQ(lines[2].GetLength(), 4095);
  EXPECT_EQ(lines[3].GetLength(), 905);
  EXPECT_EQ(lines[4], "last");
  EXPECT_FALSE(ReadNoteFileLines((folder_ + "/missing.not").c_str(), lines));
}

// A file as the coordinate-file notes writer and collectors make them,
// written here by Python.
TEST_F(NoteFileReadTest, AFileWrittenByAnotherProgram) {
  const std::string path = folder_ + "/field.not";
  // The script ends its lines with CR LF, through the newline argument of open, so the reader
  // meets line ends made by another program.
  const std::string script =
      "import sys\n"
      "lines = ['PT_ID:100  GIS_FILE:manhole.gis', 'Pt Data,100,5000.000,6000.000,100.500,MH', 'Depth,2.40',\n"
      "         'PT_ID:101  GIS_FILE:manhole.gis', 'HRMS:0.010 VRMS:0.020', 'Invert, 98.1',\n"
      "         'PT_ID:7', '7,1.0,2.0,3.0']\n"
      "open(sys.argv[1], 'w', newline='\\r\\n').write('\\n'.join(lines) + '\\n')\n";
  const std::string scriptPath = Write("make.py", script);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + scriptPath + " " + path).c_str()), 0);
  std::vector<CString> lines;
  ASSERT_TRUE(ReadNoteFileLines(path.c_str(), lines));
  const std::vector<NoteRecord> records = CutNoteBlocks(lines);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Pairs(records[0].pairs), "NORTHING=5000|EASTING=6000|DESCRIPTION=MH|ELEVATION=100.5|DEPTH=2.40");
  EXPECT_EQ(Pairs(records[1].pairs), "HRMS_CEP=0.01|VRMS_SEP=0.02|INVERT=98.1");
  EXPECT_EQ(records[2].gisName, "UNKNOWN");
  // "7,1.0,2.0,3.0" has no keyword; it is taken as point data because it starts with the
  // identifier of its block.
  EXPECT_EQ(Pairs(records[2].pairs), "NORTHING=1|EASTING=2|ELEVATION=3");
  const std::vector<NoteFeature> features = NoteFeatures(records);
  // Three records but two features, since both manhole records are joined under one name.
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(features[0].name, "MANHOLE");
  // The fields of a feature are gathered from all its records: five from the first manhole and
  // three from the second.
  EXPECT_EQ(features[0].fields.size(), 8u);
}

}  // namespace
