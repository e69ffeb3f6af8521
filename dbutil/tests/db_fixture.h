// A temporary folder with an output database, and small readers of what the
// database holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dao/dao.h"
#include "test_support/scratch_folder.h"

// Every row of `sql`, each value as text, joined by "|"; null is "<null>".
inline std::vector<std::string> RowsOf(CDaoDatabase& database, const std::string& sql) {
  // A row of 7 and null gives "7|<null>"; a query without rows gives an empty vector.
  std::vector<std::string> rows;
  CDaoRecordset set(&database);
  set.Open(dbOpenSnapshot, sql.c_str());
  for (; !set.IsEOF(); set.MoveNext()) {
    std::string row;
    for (short i = 0; i < set.GetFieldCount(); ++i) {
      const COleVariant value = set.GetFieldValue(i);
      row += (i ? "|" : "") + (value.IsNull() ? std::string("<null>") : value.ToText());
    }
    rows.push_back(row);
  }
  return rows;
}

// The name must outlive the MakeTableOf call, since only the pointer is kept.
struct TableColumn {
  const char* name;
  short type;
};

// A table of updatable fields; texts of 255 characters that may be empty.
inline void MakeTableOf(CDaoDatabase& database, const char* name, const std::vector<TableColumn>& columns) {
  CDaoTableDef definition(&database);
  definition.Create(name);
  for (const TableColumn& column : columns) {
    CDaoFieldInfo info;
    info.m_strName = column.name;
    info.m_nType = column.type;
    // Only text takes a length here; the other types pass 0.
    info.m_lSize = column.type == dbText ? 255 : 0;
    info.m_lAttributes = dbUpdatableField;
    info.m_bAllowZeroLength = TRUE;
    definition.CreateField(info);
  }
  // The fields above belong to the definition alone until Append puts the table into the database.
  definition.Append();
}

class OutputDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_ + "/out.mdb";
    database_.Create(path_.c_str());
  }
  void TearDown() override {
    // A test may have closed the database itself, so TearDown closes it only while it is open.
    if (database_.IsOpen()) database_.Close();
  }

  std::vector<std::string> Rows(const std::string& sql) { return RowsOf(database_, sql); }

  // "NAME:type:size:zero-length" for every field of the table, in order.
  std::vector<std::string> Fields(const char* table) {
    // A text field CODE of 255 characters that may be empty reads "CODE:10:255:z", 10 being
    // dbText.
    std::vector<std::string> fields;
    CDaoTableDef definition(&database_);
    definition.Open(table);
    for (short i = 0; i < definition.GetFieldCount(); ++i) {
      CDaoFieldInfo info;
      definition.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
      fields.push_back(info.m_strName.str() + ":" + std::to_string(info.m_nType) + ":" + std::to_string(info.m_lSize) +
                       ":" + (info.m_bAllowZeroLength ? "z" : "-"));
    }
    return fields;
  }

  void Sql(const std::string& sql, const std::vector<COleVariant>& parameters = {}) {
    database_.Execute(sql.c_str(), parameters);
  }

  void MakeTable(const char* name, const std::vector<TableColumn>& columns) { MakeTableOf(database_, name, columns); }

  // Members are built in the order of declaration: folder_ reads the path of scratch_, so it must
  // stay below it. database_ comes last and is therefore destroyed before the folder object.
  test_support::ScratchFolder scratch_{"geoatt-dbutil"};
  std::string folder_ = scratch_.path().string();
  std::string path_;
  CDaoDatabase database_;
};

// Gives the description of the DAO error that `work` throws, or an empty string when it throws
// none. MFC throws by pointer, so the text is copied before Delete frees the exception. Exceptions
// of other types pass through to the test.
template <typename Work>
std::string DaoErrorOf(Work work) {
  try {
    work();
  } catch (CDaoException* e) {
    std::string text = e->m_pErrorInfo->m_strDescription.str();
    e->Delete();
    return text;
  }
  return std::string();
}
