// Prompting tests: the dialog fixture (document, user folder, key store,
// module resources, scripted driver) with template and output databases
// made in the test's folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dao/dao.h"
#include "dialog_fixture.h"
#include "prompting/prompt_state.h"
#include "prompting/smart_prompting.h"
#include "prompting_driver.h"

// The data source SURVEY (the SQLite ODBC driver over a file of its own).
// The driver manager reads its configuration once per process, so every
// test of the process shares this one; the file is removed when it ends.
inline const std::filesystem::path& SurveyDataSource() {
  static const std::filesystem::path file = [] {
    auto folder = std::filesystem::temp_directory_path() / ("prompting_odbc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
    std::ofstream(folder / "odbc.ini") << "[SURVEY]\nDriver=SQLite3\nDatabase=" << (folder / "survey.db").string()
                                       << "\n";
    ::setenv("ODBCSYSINI", folder.c_str(), 1);
    ::setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    static struct Remover {
      std::filesystem::path folder;
      ~Remover() { std::filesystem::remove_all(folder); }
    } remover{folder};
    return folder / "survey.db";
  }();
  return file;
}

class PromptingFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    templatePath_ = PathOf("template.mdb");
    outputPath_ = PathOf("output.mdb");
    ASSERT_TRUE(dialog_test::MakeDatabase(templatePath_, true));
  }

  // A PromptField row of `gisName` in the template.
  void AddField(const char* gisName, const char* fieldName, const char* prompt, const char* defaultValue = "",
                const char* listValues = "") {
    Execute(templatePath_,
            "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], "
            "[LIST_VALUES]) VALUES (?, ?, ?, ?, ?)",
            {gisName, fieldName, prompt, defaultValue, listValues});
  }

  // A table of `columns` (name, DAO type) in the database at `path`, which
  // is made when it is missing.
  static void MakeTable(const std::string& path, const char* name,
                        const std::vector<std::pair<const char*, short>>& columns) {
    CDaoDatabase db;
    if (std::filesystem::exists(path)) db.Open(path.c_str());
    else db.Create(path.c_str());
    CDaoTableDef table(&db);
    table.Create(name);
    for (const auto& [column, type] : columns) {
      CDaoFieldInfo info;
      info.m_strName = column;
      info.m_nType = type;
      info.m_lSize = type == dbText ? 255 : type == dbLong ? 4 : 8;
      info.m_bAllowZeroLength = type == dbText;
      table.CreateField(info);
    }
    table.Append();
    table.Close();
    db.Close();
  }

  // TRUE when `action` fails with a database error (which is deleted).
  template <class Action>
  static bool FailsWithDaoError(Action&& action) {
    try {
      action();
    } catch (CDaoException* e) {
      e->Delete();
      return true;
    }
    return false;
  }

  // `path` may be a connect string.
  static void Execute(const std::string& path, const char* sql, const std::vector<COleVariant>& parameters = {}) {
    CDaoDatabase db;
    db.Open(path.c_str(), FALSE, FALSE, path.rfind("ODBC;", 0) == 0 ? path.c_str() : "");
    db.Execute(sql, parameters);
    db.Close();
  }

  // Every row of a query as "A|B|C", Null as "<null>".
  static std::vector<std::string> Rows(const std::string& path, const char* sql) {
    std::vector<std::string> rows;
    CDaoDatabase db;
    db.Open(path.c_str(), FALSE, FALSE, path.rfind("ODBC;", 0) == 0 ? path.c_str() : "");
    CDaoRecordset records(&db);
    records.Open(dbOpenDynaset, sql);
    for (; !records.IsEOF(); records.MoveNext()) {
      std::string row;
      for (int i = 0; i < records.GetFieldCount(); ++i) {
        COleVariant value = records.GetFieldValue(i);
        row += (i ? "|" : "") + (value.IsNull() ? std::string("<null>") : value.ToText());
      }
      rows.push_back(row);
    }
    records.Close();
    db.Close();
    return rows;
  }

  static std::vector<std::string> Columns(const std::string& path, const char* table) {
    std::vector<std::string> columns;
    CDaoDatabase db;
    db.Open(path.c_str());
    CDaoTableDef definition(&db);
    definition.Open(table);
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
      CDaoFieldInfo info;
      definition.GetFieldInfo(i, info);
      columns.push_back(info.m_strName.str());
    }
    definition.Close();
    db.Close();
    return columns;
  }

  std::string templatePath_;
  std::string outputPath_;
};

// The prompting dialog run by the test's driver for a line in the drawing.
class PromptingDialogFixture : public PromptingFixture {
 protected:
  void SetUp() override {
    PromptingFixture::SetUp();
    driverScope_ = std::make_unique<CUiDriverScope>(prompting_);
    ads_point start = {0, 0, 0};
    ads_point end = {1, 1, 0};
    ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0), entity_), RTNORM);
  }

  void TearDown() override {
    ReleaseSmartPromptStrings();
    ClearPromptRowLists();
    driverScope_.reset();
    PromptingFixture::TearDown();
  }

  // The operation's arguments for the line: key field pt_id, the point at
  // northing 5000, easting 2000, elevation 12.
  void SetArguments(const char* key, const char* description, int fromDescription = 0) {
    ReleaseSmartPromptStrings();
    SmartPromptArguments& args = SmartPromptArgs;
    args.moduleFolder = acad_strdup((folder_ + "/").c_str());
    args.templatePath = acad_strdup(templatePath_.c_str());
    args.outputDatabase = acad_strdup(outputPath_.c_str());
    args.keyField = acad_strdup("pt_id");
    args.keyValue = key ? acad_strdup(key) : nullptr;
    args.pointDescription = description ? acad_strdup(description) : nullptr;
    args.featureFromDescription = fromDescription;
    args.entity[0] = entity_[0];
    args.entity[1] = entity_[1];
    args.northing = 5000.0;
    args.easting = 2000.0;
    args.elevation = 12.0;
    args.latitude = 0.0;
    args.latitudeGiven = 0;
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : prompting_.MessageBoxes()) texts.push_back(box.text.str());
    return texts;
  }

  PromptingDriver prompting_;
  std::unique_ptr<CUiDriverScope> driverScope_;
  ads_name entity_ = {0, 0};
};
