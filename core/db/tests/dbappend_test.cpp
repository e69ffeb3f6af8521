/*
 * Runs AppendRecordFromLisp against a database file that the fixture makes afresh for each test,
 * with the tables POLES and TREES. Argument lists are built with acutBuildList and passed through
 * Append, and Rows reads the stored records back as text lines to compare. The tests cover the
 * conversion of values, the result for each shape of argument list, and what remains after a
 * database error.
 */
#include "core/db/dbappend.h"

#include <vector>

#include "db_fixture.h"

namespace {

class AppendRecord : public DbFixture {
 protected:
  void SetUp() override {
    // The base fixture has to run first: it sets up the folder and the registered engine that the
    // database below needs.
    DbFixture::SetUp();
    path_ = PathOf("out.mdb");
    CDaoDatabase db;
    db.Create(path_.c_str());
    CDaoTableDef poles(&db);
    poles.Create("POLES");
    poles.CreateField("PT_ID", dbText, 255, 0x22);
    poles.CreateField("HEIGHT", dbDouble, 8, dbUpdatableField);
    poles.CreateField("COUNT", dbLong, 4, dbUpdatableField);
    poles.CreateField("SMALL", dbInteger, 2, dbUpdatableField);
    poles.CreateField("RATIO", dbSingle, 4, dbUpdatableField);
    CDaoFieldInfo note;
    note.m_strName = "NOTE";
    note.m_nType = dbMemo;
    note.m_bAllowZeroLength = TRUE;
    // With this default a record that does not set NOTE reads NOTE=none. As the column accepts
    // empty texts, this also shows that an empty value is dropped and not stored.
    note.m_strDefaultValue = "none";
    poles.CreateField(note);
    // A date column, a type that the append does not set.
    poles.CreateField("WHEN", dbDate, 8, dbUpdatableField);
    poles.Append();
    CDaoTableDef trees(&db);
    trees.Create("TREES");
    trees.CreateField("PT_ID", dbText, 255, 0x22);
    trees.Append();
  }

  // Rows of a table as "field=value|field=value" lines.
  std::vector<std::string> Rows(const char* table) {
    CDaoDatabase db;
    db.Open(path_.c_str());
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, table);
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string row;
      for (int i = 0; i < rs.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        COleVariant value = rs.GetFieldValue(i);
        // Null fields are left out, so a record with nothing set gives an empty line.
        if (!value.IsNull()) row += (row.empty() ? "" : "|") + info.m_strName.str() + "=" + value.ToText();
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Releases the list after the call, so each list can be used only once.
  double Append(resbuf* args) {
    double result = AppendRecordFromLisp(args);
    acutRelRb(args);
    return result;
  }

  std::string path_;
};

TEST_F(AppendRecord, GroupsAppendOneRecordEachWithConvertedValues) {
  // Names are trimmed and upper-cased, while the value " 7 " keeps its blanks. WHEN and MISSING
  // are passed over, and the group for NO_SUCH_TABLE adds nothing, yet the result stays 1.0.
  double result =
      Append(acutBuildList(RTSTR, path_.c_str(), RTSHORT, 1, RTSTR, "  poles ", RTSTR, " pt_id ", RTSTR, " 7 ", RTSTR,
                           "HEIGHT", RTSTR, "12.5m", RTSTR, "COUNT", RTSTR, "42abc", RTSTR, "SMALL", RTSTR, "x9", RTSTR,
                           "RATIO", RTSTR, "0.25", RTSTR, "NOTE", RTSTR, "", RTSTR, "WHEN", RTSTR, "1/2/2003", RTSTR,
                           "MISSING", RTSTR, "x", RTSHORT, 1, RTSTR, "POLES", RTSTR, "PT_ID", RTSTR, "8", RTSHORT, 1,
                           RTSTR, "TREES", RTSTR, "PT_ID", RTSTR, "T1", RTSHORT, 1, RTSTR, "NO_SUCH_TABLE", RTSTR,
                           "PT_ID", RTSTR, "9", RTSHORT, 1, RTSTR, "POLES", RTSTR, "COUNT", RTSTR, "99999999999", 0));
  EXPECT_DOUBLE_EQ(result, 1.0);
  // The numbers come from the leading part of each text: "12.5m" gives 12.5, "42abc" gives 42 and
  // "x9" gives 0. The last COUNT is held to the largest 32-bit value.
  EXPECT_EQ(Rows("POLES"), (std::vector<std::string>{"PT_ID= 7 |HEIGHT=12.5|COUNT=42|SMALL=0|RATIO=0.25|NOTE=none",
                                                     "PT_ID=8|NOTE=none", "COUNT=2147483647|NOTE=none"}));
  EXPECT_EQ(Rows("TREES"), std::vector<std::string>{"PT_ID=T1"});
}

TEST_F(AppendRecord, ArgumentsDecideTheResult) {
  struct Case {
    const char* name;
    resbuf* args;
    double expected;
  } cases[] = {
      {"no arguments", nullptr, -1.0},
      {"missing file", acutBuildList(RTSTR, PathOf("none.mdb").c_str(), RTSHORT, 1, RTSTR, "POLES", 0), -2.0},
      {"not a text", acutBuildList(RTREAL, 1.0, RTSHORT, 1, RTSTR, "POLES", 0), -2.0},
      {"long path", acutBuildList(RTSTR, std::string(1100, 'a').c_str(), 0), -2.0},
      {"no group", acutBuildList(RTSTR, path_.c_str(), 0), 0.0},
      {"one group without pairs", acutBuildList(RTSTR, path_.c_str(), RTSHORT, 1, RTSTR, "POLES", 0), 0.0},
      {"pairs before any group", acutBuildList(RTSTR, path_.c_str(), RTSTR, "PT_ID", RTSTR, "1", 0), 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Append(c.args), c.expected) << c.name;
  // None of the cases above may have added a record.
  EXPECT_TRUE(Rows("POLES").empty());

  // Two groups without pairs each append a record, unlike the single one above. TREES has no
  // default, so its record reads as an empty line.
  EXPECT_DOUBLE_EQ(
      Append(acutBuildList(RTSTR, path_.c_str(), RTSHORT, 1, RTSTR, "POLES", RTSHORT, 2, RTSTR, "TREES", 0)), 1.0);
  EXPECT_EQ(Rows("POLES"), std::vector<std::string>{"NOTE=none"});
  EXPECT_EQ(Rows("TREES"), std::vector<std::string>{""});

  // An empty table name joins the pairs that follow to the group before.
  EXPECT_DOUBLE_EQ(Append(acutBuildList(RTSTR, path_.c_str(), RTSHORT, 1, RTSTR, "TREES", RTSTR, "PT_ID", RTSTR, "A",
                                        RTSHORT, 1, RTSTR, "  ", RTSTR, "PT_ID", RTSTR, "B", 0)),
                   1.0);
  // The empty line is the record from the step before. A and B went to the same column of one
  // record, where the later value wins.
  EXPECT_EQ(Rows("TREES"), (std::vector<std::string>{"", "PT_ID=B"}));
}

TEST_F(AppendRecord, ARefusedValueIsReportedAndEarlierRecordsStay) {
  // Longer than the 255 characters that PT_ID holds.
  std::string tooLong(300, 'x');
  EXPECT_DOUBLE_EQ(Append(acutBuildList(RTSTR, path_.c_str(), RTSHORT, 1, RTSTR, "TREES", RTSTR, "PT_ID", RTSTR, "A",
                                        RTSHORT, 1, RTSTR, "TREES", RTSTR, "PT_ID", RTSTR, tooLong.c_str(), 0)),
                   -4.0);
  EXPECT_EQ(ErrorBoxCount(), 1u);
  // The first record was stored by its own Update before the second one failed.
  EXPECT_EQ(Rows("TREES"), std::vector<std::string>{"PT_ID=A"});

  // A number an Integer field cannot hold is refused, not wrapped around.
  EXPECT_DOUBLE_EQ(
      Append(acutBuildList(RTSTR, path_.c_str(), RTSHORT, 1, RTSTR, "POLES", RTSTR, "SMALL", RTSTR, "40000", 0)), -4.0);
  EXPECT_TRUE(HasErrorBoxContaining("SMALL"));
  // The error came before Update, so the started record was never stored.
  EXPECT_TRUE(Rows("POLES").empty());

  // Done last, since without the engine no further append in this test could succeed. The file and
  // the pair below are valid, so the 0.0 comes from the engine check alone.
  RemoveDaoEngine();
  EXPECT_DOUBLE_EQ(
      Append(acutBuildList(RTSTR, path_.c_str(), RTSHORT, 1, RTSTR, "TREES", RTSTR, "PT_ID", RTSTR, "B", 0)), 0.0);
  EXPECT_NE(arx::Transcript().find("\nPlease install DAO 3.6..."), std::string::npos);
}

}  // namespace
