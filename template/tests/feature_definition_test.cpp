/*
 * Checks the rules that turn grid rows into stored template fields and back, without opening the
 * editor window. The tests start with the encodings of field names and lists, then join them in
 * whole rows, and go on to the checks made before a save. The last two cover column definitions
 * taken from a Lisp result list and the rules for attribute names. Most work through tables of
 * cases, each giving an input and the exact result expected.
 */
#include "template/feature_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "arx/ads.h"
#include "core/dialogs/common_dialogs.h"
#include "template/lisp_columns.h"

namespace {

// Builds a row with only the texts a case cares about; required and type keep the defaults of
// AttributeRow unless the test sets them.
AttributeRow Row(const char* name, const char* prompt, const char* value = "", std::vector<CString> items = {},
                 bool hasList = false) {
  AttributeRow row;
  row.name = name;
  row.prompt = prompt;
  row.value = value;
  row.items = std::move(items);
  // Items always imply a list, and the flag is needed only for a combo without items. The test
  // reads row.items because the parameter has just been moved from.
  row.hasList = hasList || !row.items.empty();
  return row;
}

}  // namespace

TEST(FieldNameMarkers, RoundTripAndTheDotsThatRemain) {
  struct Case {
    const char* name;
    bool required;
    const char* type;
    const char* stored;
  };
  // The required mark comes before the type mark: "~" for required, then ".." for Real or "." for
  // Int. A required Real DEPTH is therefore "~..DEPTH", and a Char has no type mark.
  for (const Case& c : {Case{"DEPTH", true, "Real", "~..DEPTH"}, Case{"COUNT", false, "Int", ".COUNT"},
                        Case{"NAME", false, "Char", "NAME"}, Case{"NOTE", true, "Memo", "~NOTE"}}) {
    EXPECT_EQ(EncodeFieldName(c.name, c.required, c.type), c.stored);
    FieldNameMarkers decoded = DecodeFieldNameMarkers(c.stored);
    EXPECT_EQ(decoded.name, c.name);
    EXPECT_EQ(decoded.required, c.required);
    // Memo has no mark of its own, so "~NOTE" comes back as Char. Wrapping the type in CString
    // compares the text; two plain pointers would compare addresses.
    EXPECT_EQ(decoded.type, CString(c.type) == "Memo" ? "Char" : c.type);
  }
  // The third test runs after the second: three dots read as an Int.
  FieldNameMarkers dots = DecodeFieldNameMarkers("...X");
  EXPECT_EQ(dots.name, "X");
  EXPECT_EQ(dots.type, "Int");
  EXPECT_FALSE(dots.required);
}

TEST(ListValues, TheDefaultGoesInFrontOnlyWhenItIsNoWholeItem) {
  struct Case {
    const char* value;
    std::vector<CString> items;
    const char* stored;
  };
  // With the items A and B, the default B leaves "A,B" while C gives "C,A,B". Without items the
  // result stays empty, so a default alone never makes a list.
  for (const Case& c : {Case{"B", {"A", "B"}, "A,B"}, Case{"C", {"A", "B"}, "C,A,B"},
                        // A substring of an item is no item.
                        Case{"A", {"AB"}, "A,AB"}, Case{"X", {}, ""}}) {
    EXPECT_EQ(EncodeListValues(c.value, c.items), c.stored) << c.value;
  }
  // Blanks around an item are trimmed, and empty items are dropped, including the one after the
  // last comma.
  EXPECT_EQ(DecodeListValues(" A , ,B,"), (std::vector<CString>{"A", "B"}));
  EXPECT_EQ(DecodeListValues(""), std::vector<CString>{});
}

TEST(StoredFields, AGridRowAndItsPromptFieldRowMapBothWays) {
  AttributeRow depth = Row("DEPTH", "Depth of hole");
  depth.required = "Yes";
  depth.type = "Real";
  StoredField stored = StoredFieldOf(depth);
  EXPECT_EQ(stored.fieldName, "~..DEPTH");
  // With neither default nor list both columns are absent, which is not the same as empty: reading
  // the row back then gives no combo.
  EXPECT_FALSE(stored.defaultValue.has_value());
  EXPECT_FALSE(stored.listValues.has_value());
  std::optional<AttributeRow> back = AttributeRowOf(stored);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->required, "Yes");
  EXPECT_EQ(back->type, "Real");
  EXPECT_FALSE(back->hasList);

  // A typed default without a list: an empty LIST_VALUES, read back as a
  // combo without items showing the default, of the fixed type Char.
  AttributeRow typed = Row("COUNT", "Count", "7");
  typed.type = "Int";
  stored = StoredFieldOf(typed);
  EXPECT_EQ(stored.fieldName, ".COUNT");
  EXPECT_EQ(stored.defaultValue.value_or("?"), "7");
  // The "?" tells an absent value from an empty one; an absent list would give "?" and fail here.
  EXPECT_EQ(stored.listValues.value_or("?"), "");
  back = AttributeRowOf(stored);
  EXPECT_TRUE(back->hasList);
  EXPECT_TRUE(back->items.empty());
  EXPECT_EQ(back->value, "7");
  // The Int does not survive the round trip although ".COUNT" still carries its mark, because a
  // row read back with a list is always Char.
  EXPECT_EQ(back->type, "Char");

  // A default taken whole: a comma in it (written by another program) no
  // longer shifts the list.
  back = AttributeRowOf({"KIND", "Kind", CString("A, B"), CString("OAK,PINE")});
  EXPECT_EQ(back->value, "A, B");
  // The default counts as one item despite its comma, and goes in front because it is not among
  // the stored ones.
  EXPECT_EQ(back->items, (std::vector<CString>{"A, B", "OAK", "PINE"}));
  // The loader compares whole items too: A is not in AB.
  back = AttributeRowOf({"KIND", "Kind", CString("A"), CString("AB")});
  EXPECT_EQ(back->items, (std::vector<CString>{"A", "AB"}));
  // No default: the list is not loaded; no name: no row.
  back = AttributeRowOf({"KIND", "Kind", std::nullopt, CString("OAK")});
  EXPECT_FALSE(back->hasList);
  // Once the marks are taken off "~.." no name is left, so there is no row to show.
  EXPECT_FALSE(AttributeRowOf({"~..", "Nothing", std::nullopt, std::nullopt}).has_value());
}

TEST(SaveChecks, CodesAndTheirPrecedence) {
  // One character more than a stored text may have here is not claimed; the cases only show that
  // 256 are refused.
  const std::string longText(256, 'x');
  struct Case {
    const char* what;
    CString feature;
    std::vector<AttributeRow> rows;
    int code;
    // Columns and rows count from 1: column 1 is the name, 2 the prompt, 3 the values. Both are 0
    // when no cell is to blame, as for a valid grid or a bad feature name.
    int col;
    int row;
  };
  // Several faults can meet in one grid, and the table fixes which is reported. With an empty name
  // in row 1 and an empty prompt in row 2, the prompt wins at column 2, row 2. An empty default
  // hides a text that is too long. The list of 200, 1 and 60 characters has 263 with its two
  // commas, so the joined length counts and not that of each item.
  const std::vector<Case> cases = {
      {"valid", "TREE", {Row("NAME", "Name"), Row("KIND", "Kind", "OAK", {"OAK", "PINE"})}, SAVE_OK, 0, 0},
      {"empty name", "TREE", {Row("A", "a"), Row("", "b")}, SAVE_EMPTY_NAME, 1, 2},
      {"duplicate", "TREE", {Row("A", "a"), Row("A", "b")}, SAVE_DUPLICATE_NAME, 1, 2},
      {"empty prompt", "TREE", {Row("A", "")}, SAVE_EMPTY_PROMPT, 2, 1},
      {"the later walk wins", "TREE", {Row("", "a"), Row("B", "")}, SAVE_EMPTY_PROMPT, 2, 2},
      {"no rows", "TREE", {}, SAVE_NO_ROWS, 1, 1},
      {"invalid feature and no rows", "TREE.1", {}, SAVE_NO_ROWS, 1, 1},
      {"invalid name", "TREE", {Row("A.B", "a")}, SAVE_INVALID_NAME, 1, 1},
      {"comma in prompt", "TREE", {Row("A", "a,b")}, SAVE_COMMA_IN_PROMPT, 2, 1},
      {"comma in prompt wins over invalid name",
       "TREE",
       {Row("A/B", "a"), Row("C", "c,d")},
       SAVE_COMMA_IN_PROMPT,
       2,
       2},
      {"comma in a default", "TREE", {Row("A", "a", "1,5")}, SAVE_COMMA_IN_LIST, 3, 1},
      {"comma in an item", "TREE", {Row("A", "a", "X", {"X", "Y,Z"})}, SAVE_COMMA_IN_LIST, 3, 1},
      {"empty default of a list", "TREE", {Row("A", "a", "", {"X"})}, SAVE_EMPTY_DEFAULT, 3, 1},
      {"an empty combo without default passes", "TREE", {Row("A", "a", "", {}, true)}, SAVE_OK, 0, 0},
      {"invalid name hides the empty default", "TREE", {Row("A.", "a", "", {"X"})}, SAVE_INVALID_NAME, 1, 1},
      {"too long", "TREE", {Row("A", "a", "", {longText.c_str(), "Y"})}, SAVE_EMPTY_DEFAULT, 3, 1},
      {"too long list",
       "TREE",
       {Row("A", "a", "Y", {CString(std::string(200, 'y').c_str()), "Y", CString(std::string(60, 'z').c_str())})},
       SAVE_TEXT_TOO_LONG,
       1,
       1},
      {"too long prompt", "TREE", {Row("A", longText.c_str())}, SAVE_TEXT_TOO_LONG, 1, 1},
      {"invalid feature", "TREE.1", {Row("A", "a")}, SAVE_INVALID_FEATURE, 0, 0},
      {"a row fault wins over the feature name", "TREE.1", {Row("", "a")}, SAVE_EMPTY_NAME, 1, 1},
  };
  // The label is added to each check because all cases share these lines, and a failure could not
  // be traced to its case without it.
  for (const Case& c : cases) {
    SaveCheck check = CheckAttributeRows(c.feature, c.rows);
    EXPECT_EQ(check.code, c.code) << c.what;
    EXPECT_EQ(check.col, c.col) << c.what;
    EXPECT_EQ(check.row, c.row) << c.what;
  }
  EXPECT_STREQ(SaveCheckMessage(SAVE_COMMA_IN_LIST), "Invalid characters <<,(comma)>> in <LIST VALUES>!");
  EXPECT_STREQ(SaveCheckMessage(SAVE_NO_ROWS), "Cannot create an empty *.gis file!");
}

TEST(LispColumns, ColumnDefinitionsFromAResultList) {
  // (("colname" . "Depth") ("coldesc" . "  ") ("coltype" . "Real")
  //  ("colname" . "pic") ("coldesc" . "Picture") ("coltype" . "blob")
  //  ("colname" . "kind") ("coldesc" . " Kind of tree ") ("coltype" . "character") ("colname" . "last"))
  resbuf* chain = acutBuildList(RTLB, RTSTR, "colname", RTDOTE, RTSTR, "Depth", RTLE, RTLB, RTSTR, "COLDESC", RTDOTE,
                                RTSTR, "  ", RTLE, RTLB, RTSTR, "coltype", RTDOTE, RTSTR, "Real", RTLE, RTSTR,
                                "colname", RTSTR, "pic", RTSTR, "coldesc", RTSTR, "Picture", RTSTR, "coltype", RTSTR,
                                "blob", RTSTR, "colname", RTSTR, "kind", RTSTR, "coldesc", RTSTR, " Kind of tree ",
                                RTSTR, "coltype", RTSTR, "character", RTSTR, "colname", RTSTR, "last", 0);
  // Stops the test here if the list could not be built, since the next lines follow its pointers.
  ASSERT_NE(chain, nullptr);
  // The search ignores case and finds the first "coltype". In a dotted pair the next node is the
  // dot and the one after it the value, hence two steps to "Real".
  EXPECT_EQ(FindLispString("COLTYPE", chain)->rbnext->rbnext->resval.rstring, std::string("Real"));
  EXPECT_EQ(FindLispString("absent", chain), nullptr);
  CStringList columns;
  EXPECT_EQ(ParseColumnDefinitions(chain, columns), 1);
  std::vector<CString> texts;
  for (POSITION at = columns.GetHeadPosition(); at;) texts.push_back(columns.GetNext(at));
  // Each accepted column adds three texts: name, prompt and type. The blank description of Depth
  // becomes "DEPTH:", and "character" becomes "Char". The blob column is left out, and so is
  // "last", which has neither description nor type.
  EXPECT_EQ(texts, (std::vector<CString>{"DEPTH", "DEPTH:", "Real", "KIND", "Kind of tree", "Char"}));
  // The list is released by hand; the texts compared above are copies in CString objects.
  acutRelRb(chain);
}

TEST(AttributeNames, TheUpperCasedTrimmedNameIsChecked) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The length limit lies between 63 and 64 characters. Blanks, "#", "$", ":" and parentheses may
  // stand inside a name, but "." and "~" may not: they are the marks put in front of stored field
  // names.
  for (const Case& c : {Case{"  tree no #1 ", true}, Case{"A_B-$(C):D", true}, Case{std::string(63, 'x'), true},
                        Case{std::string(64, 'x'), false}, Case{"A.B", false}, Case{"A/B", false}, Case{"   ", false},
                        Case{"", false}, Case{"TR~EE", false}}) {
    // The quotes make names of blanks, or of nothing, visible in a failure message.
    EXPECT_EQ(IsValidAttributeName(c.name.c_str()) != FALSE, c.valid) << '"' << c.name << '"';
  }
}
