// The update's values without a drawing: records kept as pairs, the key
// index, one reference's rows with chained lookups, and the texts the
// command and its dialog make.
#include <gtest/gtest.h>

#include "titleblock/link_records.h"
#include "titleblock/title_block_update.h"
#include "titleblock/title_block_update_dialog.h"
#include "titleblock/update_state.h"

namespace {

// Checks how fetched records are stored, found again and turned into attribute rows, using
// hand-made values in place of database tables. Tests put records in with StoreKeyRecord and read
// them back through FindKeyRecord or ReferenceRows. That store is global, so this fixture empties
// it before and after each test; otherwise records of one test would answer lookups in the next.
// The UpdateTexts tests at the end call plain text functions and need no fixture.
class UpdateState : public ::testing::Test {
 protected:
  void SetUp() override { ClearUpdateLists(); }
  void TearDown() override { ClearUpdateLists(); }
};

TEST_F(UpdateState, FieldsAreFoundByTheirWholeNameWhateverTheValuesHold) {
  // The values contain "||", "$$" and even the field name "NO", so a search through joined text
  // could stop at the wrong place; only a comparison field by field passes.
  const RecordText record = {
      {"DWG_NO", "A-1"}, {"NO", "7"}, {"TITLE", "Plan || north $$ east"}, {"EMPTY", ""}, {"NOTE", "NO||x"}};
  // An empty field gives an empty string, while an absent one gives nullopt, and callers can tell
  // the two apart.
  struct Case {
    const char* field;
    std::optional<CString> value;
  } cases[] = {
      {"NO", CString("7")},  // not the tail of DWG_NO
      {"DWG_NO", CString("A-1")}, {"TITLE", CString("Plan || north $$ east")},
      {"EMPTY", CString("")},     {"no", std::nullopt},  // letter case counts
      {"X", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordFieldValue(record, c.field), c.value) << c.field;
}

TEST_F(UpdateState, RecordsOfOneKeyShareANumberAndTheFirstOneWins) {
  StoreKeyRecord({"ID", "5"}, {{"ID", "5"}, {"NAME", "first"}});
  StoreKeyRecord({"ID", "6"}, {{"ID", "6"}, {"NAME", "other"}});
  StoreKeyRecord({"ID", "5"}, {{"ID", "5"}, {"NAME", "second"}});
  // Three stores but two distinct keys: the second record for ID 5 is appended to the first,
  // giving 2 + 2 = 4 fields, and a search from the front meets NAME "first" before "second".
  ASSERT_EQ(g_updateKeyIndex.size(), 2u);
  const RecordText* record = FindKeyRecord({"ID", "5"});
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->size(), 4u) << "both records' fields";
  EXPECT_EQ(RecordFieldValue(*record, "NAME"), CString("first"));
  EXPECT_EQ(FindKeyRecord({"ID", "A"}), nullptr);
  StoreKeyRecord({"CODE", "Ab"}, {{"CODE", "Ab"}});
  EXPECT_EQ(FindKeyRecord({"CODE", "AB"}), nullptr) << "key values compare with their letter case";
  EXPECT_EQ(FindKeyRecord({"ID", "Ab"}), nullptr) << "the key field is part of the key";
}

// Drawings keyed by DWG_NO with their project, projects keyed by
// PROJECT_ID with their client.
class ReferenceRowsTest : public UpdateState {
 protected:
  // The base SetUp has to run first, because it clears the store and would wipe these records if
  // called last. Project P9 gets no record, so that A-103 breaks the chain at its client.
  void SetUp() override {
    UpdateState::SetUp();
    StoreKeyRecord({"DWG_NO", "A-101"}, {{"DWG_NO", "A-101"}, {"PROJECT_ID", "P1"}, {"TITLE", "Site plan"}});
    StoreKeyRecord({"DWG_NO", "A-103"}, {{"DWG_NO", "A-103"}, {"PROJECT_ID", "P9"}, {"TITLE", "Details"}});
    StoreKeyRecord({"PROJECT_ID", "P1"}, {{"PROJECT_ID", "P1"}, {"CLIENT", "Council"}});
  }
  // The order matters: CLIENT is keyed by PROJECT_ID, which is known only after the PROJECT link
  // has fetched it.
  const std::vector<UpdateLink> links_ = {
      {"PROJECT", "db", "DRAWINGS", "DWG_NO", "PROJECT_ID"},
      {"CLIENT", "db", "PROJECTS", "PROJECT_ID", "CLIENT"},
      {"TITLE", "db", "DRAWINGS", "DWG_NO", "TITLE"},
  };
  const std::vector<ReferenceAttribute> attributes_ = {
      {"1A", "old project", "PROJECT"}, {"1B", "old client", "CLIENT"}, {"1C", "old title", "TITLE"}};

  static std::vector<std::string> Texts(const std::vector<TitleBlockRow>& rows) {
    std::vector<std::string> texts;
    for (const TitleBlockRow& row : rows) texts.push_back((row.handle + "|" + row.tag + "|" + row.value).str());
    return texts;
  }
};

TEST_F(ReferenceRowsTest, ALaterLinkLooksUpItsKeyWithTheValueAnEarlierOneFetched) {
  std::optional<CString> missing;
  // A-101 gives project P1, and P1 as PROJECT_ID gives Council. TITLE is again looked up by
  // DWG_NO, so the starting key must survive the steps between.
  EXPECT_EQ(Texts(ReferenceRows(links_, attributes_, "A-101", missing)),
            (std::vector<std::string>{"1A|PROJECT|P1", "1B|CLIENT|Council", "1C|TITLE|Site plan"}));
  EXPECT_FALSE(missing);
}

TEST_F(ReferenceRowsTest, AnAttributeWhoseLookupFindsNoRecordKeepsItsValue) {
  std::optional<CString> missing;
  // The project is found, its client is not: only the client stays.
  EXPECT_EQ(Texts(ReferenceRows(links_, attributes_, "A-103", missing)),
            (std::vector<std::string>{"1A|PROJECT|P9", "1B|CLIENT|old client", "1C|TITLE|Details"}));
  // P9 was itself fetched and written to PROJECT; it is reported because no record is keyed by it.
  EXPECT_EQ(missing, CString("P9"));
  // No record at all (the letter case differs): every value stays, and the
  // first key value that failed is told.
  missing.reset();
  EXPECT_EQ(Texts(ReferenceRows(links_, attributes_, "a-101", missing)),
            (std::vector<std::string>{"1A|PROJECT|old project", "1B|CLIENT|old client", "1C|TITLE|old title"}));
  EXPECT_EQ(missing, CString("a-101"));
}

TEST_F(ReferenceRowsTest, ATagTheReferenceLacksGivesARowWithoutHandle) {
  std::optional<CString> missing;
  // The rows follow the links, so 2D gets none. CLIENT still resolves without a PROJECT attribute,
  // since the chain runs on the fetched P1.
  const std::vector<ReferenceAttribute> partial = {{"2C", "x", "TITLE"}, {"2D", "y", "TITLE"}};
  EXPECT_EQ(Texts(ReferenceRows(links_, partial, "A-101", missing)),
            (std::vector<std::string>{"|PROJECT|P1", "|CLIENT|Council", "2C|TITLE|Site plan"}))
      << "the first attribute of a tag takes the value";
}

TEST(UpdateTexts, WildcardsOfABlockNameAreTakenLiterally) {
  struct Case {
    const char* name;
    const char* pattern;
  } cases[] = {
      {"TITLE1", "TITLE1"},       {"T*", "T`*"},         {"A#B@C.D", "A`#B`@C`.D"}, {"?~", "`?`~"},
      {"[X]-Y,Z", "`[X`]`-Y`,Z"}, {"Q`UOTE", "Q``UOTE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeWildcards(c.name), c.pattern) << c.name;
    // The real matcher must accept the escaped pattern for its own name, which guards against an
    // escape it reads differently.
    EXPECT_EQ(acutWcMatch(c.name, EscapeWildcards(c.name)), RTNORM) << c.name;
  }
  // Unescaped, "T*" would match TX and "A#" would match A1, so other blocks would be selected too.
  EXPECT_NE(acutWcMatch("TX", EscapeWildcards("T*")), RTNORM);
  EXPECT_NE(acutWcMatch("A1", EscapeWildcards("A#")), RTNORM);
}

// Three characters is a minimum width: 1500 widens the item and is not cut.
TEST(UpdateTexts, BlockItemsShowTheCountRightAlignedInThreeCharacters) {
  EXPECT_EQ(BlockListItem("7", "TITLE1"), "QTY:   7\tTITLE1");
  EXPECT_EQ(BlockListItem("12", "NOTE"), "QTY:  12\tNOTE");
  EXPECT_EQ(BlockListItem("150", "A"), "QTY: 150\tA");
  EXPECT_EQ(BlockListItem("1500", "A"), "QTY: 1500\tA");
}

// The point goes when no decimals remain, as in "3.000" to "3", but "100" has no point and must
// keep its zeros.
TEST(UpdateTexts, NumbersLoseTheZerosThatEndTheirDecimals) {
  for (auto [number, text] : std::vector<std::pair<const char*, const char*>>{
           {"12.50", "12.5"}, {"3.000", "3"}, {"100", "100"}, {"0.25", "0.25"}, {"-4.0", "-4"}, {"", ""}})
    EXPECT_EQ(WithoutTrailingZeros(number), text) << number;
}

}  // namespace
