// Validation rules as the engine reads them, and values in every type.
#include <vector>

#include "dao_test_support.h"

namespace {

// Each test gets a new folder and an empty database in it. folder_ is declared before db_, so db_
// is destroyed first, while the folder object still exists.
class Rules : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.File("rules.mdb");
    db_.Create(path_.c_str());
  }

  // Whether a value passes a field of the given type and rule.
  bool Accepts(short type, const char* rule, const COleVariant& value) {
    // Every call builds a one-field table under a fresh name (T1, T2, ...) and tries a single
    // insert, so neither rules nor rows of earlier calls can influence the answer.
    CDaoTableDef def(&db_);
    std::string table = "T" + std::to_string(++tables_);
    def.Create(table.c_str());
    CDaoFieldInfo info;
    info.m_strName = "V";
    info.m_nType = type;
    info.m_lSize = type == dbText ? 50 : 0;
    // Empty text is allowed by the field itself, so that a refusal of "" under the rule <>"" can
    // only come from the rule.
    info.m_bAllowZeroLength = TRUE;
    info.m_strValidationRule = rule;
    def.CreateField(info);
    def.Append();
    long code = 0;
    // The value travels as a parameter, so it keeps its variant type and needs no quoting. code
    // stays 0 when the insert succeeds.
    DaoError([&] { db_.Execute(("INSERT INTO [" + table + "] (V) VALUES (?)").c_str(), {value}); }, &code);
    // Without this check any other error would pass for a refusal, and the cases that expect false
    // would succeed for the wrong reason.
    EXPECT_TRUE(code == 0 || code == dao::kErrorValidationRule) << rule << " gave " << code;
    return code == 0;
  }

  TempFolder folder_;
  std::string path_;
  CDaoDatabase db_;
  int tables_ = 0;
};

TEST_F(Rules, RulesCompareTheFieldWithWhatTheyName) {
  // A rule may leave out the field: a bare "YES" means equal to it. The rows pin the edges:
  // Between includes its bounds (10 passes, 11 fails), text compares without case ("b" is in the
  // list), * matches any run but ? exactly one character, and Is Not Null is the one rule here
  // that a Null breaks.
  struct Case {
    short type;
    const char* rule;
    COleVariant value;
    bool accepted;
  } cases[] = {
      {dbText, "\"YES\" Or \"NO\"", COleVariant("NO"), true},
      {dbText, "\"YES\" Or \"NO\"", COleVariant("MAYBE"), false},
      {dbText, "\"YES\" Or \"NO\"", COleVariant::Null(), true},  // a Null breaks no rule
      {dbLong, ">0", COleVariant(3L), true},
      {dbLong, ">0", COleVariant(0L), false},
      {dbLong, "Between 1 And 10", COleVariant(10L), true},
      {dbLong, "Between 1 And 10", COleVariant(11L), false},
      {dbLong, "Not Between 1 And 10", COleVariant(11L), true},
      {dbText, "In (\"A\",\"B\")", COleVariant("b"), true},
      {dbText, "In (\"A\",\"B\")", COleVariant("C"), false},
      {dbText, "Like \"P*\"", COleVariant("POLE"), true},
      {dbText, "Like \"P?\"", COleVariant("POLE"), false},
      {dbText, "Is Not Null", COleVariant::Null(), false},
      {dbText, "<>\"\"", COleVariant(""), false},
      {dbText, "Len([V])<=3 And Not \"ABC\"", COleVariant("AB"), true},
      {dbText, "Len([V])<=3 And Not \"ABC\"", COleVariant("ABC"), false},
      {dbDouble, ">=-1.5 And <2e3", COleVariant(-1.5), true},
      {dbDouble, ">=-1.5 And <2e3", COleVariant(2000.0), false},
      {dbText, "(\"X\" Or \"Y\") And <>\"Y\"", COleVariant("Y"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Accepts(c.type, c.rule, c.value), c.accepted) << c.rule << " " << c.value.ToText();
}

TEST_F(Rules, ARuleThatCannotBeReadIsRefusedWhenTheFieldIsMade) {
  // In turn: an operator without operand, an unclosed text, a Between without its And, a function
  // call and a date literal. The refusal is expected from Append, and every pass can reuse the
  // name BAD because a refused table leaves nothing behind.
  for (const char* rule : {"> ", "\"open", "Between 1", "Now()", "#1/1/2000#"}) {
    CDaoTableDef def(&db_);
    def.Create("BAD");
    CDaoFieldInfo info;
    info.m_strName = "V";
    info.m_nType = dbText;
    info.m_lSize = 10;
    info.m_strValidationRule = rule;
    def.CreateField(info);
    long code = 0;
    DaoError([&] { def.Append(); }, &code);
    EXPECT_EQ(code, dao::kErrorSyntax) << rule;
  }
  CDaoTableDef none(&db_);
  long code = 0;
  DaoError([&] { none.Open("BAD"); }, &code);
  EXPECT_EQ(code, dao::kErrorNoSuchTable) << "nothing of a refused table stays";
}

TEST(Variant, ValuesTurnIntoTextAndOtherTypes) {
  // Dates count days from 30 December 1899 with the time as fraction, so 37623.5 is noon on 2
  // January 2003; a whole number shows no time. CURRENCY holds ten-thousandths, so 12345 reads
  // 1.2345. Negative zero loses its sign.
  struct Case {
    COleVariant value;
    const char* text;
  } cases[] = {
      {COleVariant::Null(), ""},
      {COleVariant(), ""},
      {COleVariant("x y"), "x y"},
      {COleVariant(static_cast<short>(-3)), "-3"},
      {COleVariant(70000L), "70000"},
      {COleVariant(2.5), "2.5"},
      {COleVariant(0.1), "0.1"},
      {COleVariant(20.0), "20"},
      {COleVariant(1500.0), "1500"},
      {COleVariant(1e-3), "0.001"},
      {COleVariant(3e9), "3000000000"},
      {COleVariant(-2.5e9), "-2500000000"},
      {COleVariant(1234567.891), "1234567.891"},
      {COleVariant(-0.0), "0"},
      {COleVariant(1e300), "1e+300"},
      {COleVariant(1.5f), "1.5"},
      {COleVariant::Bool(true), "True"},
      {COleVariant::Date(37623.0), "1/2/2003"},
      {COleVariant::Date(37623.5), "1/2/2003 12:00:00"},
      {COleVariant(CURRENCY{12345}), "1.2345"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToText(), c.text);

  // Blanks around a number do not stop the conversion, while trailing letters, as in the next
  // value, do.
  COleVariant number("  42 ");
  EXPECT_TRUE(number.ChangeType(VT_I4));
  EXPECT_EQ(number.lVal, 42);
  COleVariant word("42abc");
  EXPECT_FALSE(word.ChangeType(VT_I4));
  EXPECT_EQ(word.Text(), "42abc") << "a failed conversion leaves the value";
  EXPECT_DOUBLE_EQ(word.ToDouble(), 42.0) << "the C library reads the leading number";
  // The month comes first in slashed dates, which is why 31/31/2003 below fails; the ISO form is
  // read too.
  COleVariant date("1/2/2003 12:00");
  ASSERT_TRUE(date.ChangeType(VT_DATE));
  EXPECT_DOUBLE_EQ(date.date, 37623.5);
  COleVariant iso("2003-01-02");
  ASSERT_TRUE(iso.ChangeType(VT_DATE));
  EXPECT_DOUBLE_EQ(iso.date, 37623.0);
  COleVariant bad("31/31/2003");
  EXPECT_FALSE(bad.ChangeType(VT_DATE));
  // 40000 is above 32767, the largest 16-bit value, and must be refused rather than wrapped.
  COleVariant big(40000L);
  EXPECT_FALSE(big.ChangeType(VT_I2));
  COleVariant yes("Yes");
  ASSERT_TRUE(yes.ChangeType(VT_BOOL));
  // VARIANT_TRUE is -1, so a plain 1 would not pass here.
  EXPECT_EQ(yes.boolVal, VARIANT_TRUE);
  // A null text pointer gives a Null, not an empty text.
  const char* none = nullptr;
  EXPECT_TRUE(COleVariant(none).IsNull());
}

TEST_F(Rules, EveryFieldTypeKeepsItsValueAndStoredQueriesOpenByName) {
  CDaoTableDef def(&db_);
  def.Create("ALL");
  const std::vector<std::pair<const char*, short>> fields = {
      {"B", dbBoolean}, {"Y", dbByte},   {"I", dbInteger}, {"L", dbLong}, {"C", dbCurrency},
      {"S", dbSingle},  {"D", dbDouble}, {"W", dbDate},    {"T", dbText}, {"M", dbMemo}};
  // Only the text field is given a size; the other types pass 0.
  for (auto [name, type] : fields) def.CreateField(name, type, type == dbText ? 20 : 0, dbUpdatableField);
  def.Append();
  const std::vector<std::pair<const char*, const char*>> values = {
      {"B", "True"},    {"Y", "200"},
      {"I", "-300"},    {"L", "100000"},
      {"C", "12.3456"}, {"S", "0.5"},
      {"D", "1e-10"},   {"W", "1/2/2003 12:00:00"},
      {"T", "tee"},     {"M", std::string(2000, 'm').c_str()}};
  std::string memo(2000, 'm');
  CDaoRecordset rs(&db_);
  rs.Open(dbOpenTable, "ALL");
  rs.AddNew();
  for (auto [name, value] : values) rs.SetFieldValue(name, std::string(name) == "M" ? memo.c_str() : value);
  rs.Update();
  rs.Close();

  CDaoQueryDef query(&db_);
  // ALL is an SQL keyword, hence the brackets around the table name.
  query.Create("EVERYTHING", "SELECT * FROM [ALL] WHERE T = ?");
  query.Append();
  EXPECT_EQ(db_.GetQueryDefCount(), 1);
  CDaoRecordset byName(&db_);
  // The query's name stands where a table name or SQL could, and the variant fills its question
  // mark. "TEE" finds the row stored as "tee", since the comparison ignores case.
  byName.Open(dbOpenSnapshot, "EVERYTHING", {COleVariant("TEE")});
  ASSERT_EQ(byName.GetRecordCount(), 1);
  for (auto [name, value] : values) {
    std::string expected = std::string(name) == "M" ? memo : value;
    EXPECT_EQ(byName.GetFieldValue(name).ToText(), expected) << name;
  }
  // Equal texts alone would not show that a column came back as text instead of its own type, so
  // the variant types are checked as well.
  EXPECT_EQ(byName.GetFieldValue("B").vt, VT_BOOL);
  EXPECT_EQ(byName.GetFieldValue("W").vt, VT_DATE);
  EXPECT_EQ(byName.GetFieldValue("C").vt, VT_CY);
  // Query names match without regard to case: it was created as EVERYTHING.
  db_.DeleteQueryDef("everything");
  EXPECT_EQ(db_.GetQueryDefCount(), 0);
}

}  // namespace
