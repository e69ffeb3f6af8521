// What the database commands need around them in a test: a key store of the
// test's own and a UI driver that keeps the message boxes; and the fixture of
// a host document and a temporary folder with them.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>
#include <string>

#include "core/dispatch.h"
#include "dao/dao.h"
#include "host_fixture.h"
#include "mfc/uidriver.h"
#include "registry/registry.h"
#include "test_support/box_recorder.h"

using test_support::BoxRecorder;

// The key store in `registryFile` (which registers the database engine) and
// the box recorder, for as long as the scope lives.
class DbTestScope {
 public:
  explicit DbTestScope(const std::string& registryFile) { ::setenv("GEOATT_REGISTRY_FILE", registryFile.c_str(), 1); }
  ~DbTestScope() {
    driver_.reset();
    ::unsetenv("GEOATT_REGISTRY_FILE");
  }
  DbTestScope(const DbTestScope&) = delete;
  DbTestScope& operator=(const DbTestScope&) = delete;

  BoxRecorder recorder;

 private:
  std::unique_ptr<CUiDriverScope> driver_ = std::make_unique<CUiDriverScope>(recorder);
};

// A database file with the tables given as "NAME:COL1,COL2,..." (text columns).
inline void MakeDatabase(const std::string& path, std::initializer_list<std::string> tables) {
  CDaoDatabase db;
  db.Create(path.c_str(), dbLangGeneral, dbVersion40);
  for (const std::string& table : tables) {
    size_t colon = table.find(':');
    CDaoTableDef def(&db);
    def.Create(table.substr(0, colon).c_str());
    std::string columns = table.substr(colon + 1);
    for (size_t start = 0; start <= columns.size();) {
      size_t comma = columns.find(',', start);
      std::string column = columns.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      def.CreateField(column.c_str(), dbText, 255, 0x22);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    def.Append();
  }
}

// The version text of the database file at `path` ("3.0" Access 97, "4.0" Access 2000).
inline std::string DatabaseVersionOf(const std::string& path) {
  CDaoDatabase db;
  db.Open(path.c_str());
  return db.GetVersion().str();
}

class DbFixture : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    scope_ = std::make_unique<DbTestScope>(PathOf("registry.reg"));
  }
  void TearDown() override {
    scope_.reset();
    ReleaseSmartPromptStrings();
    HostFixture::TearDown();
  }

  // The database errors shown: each an "Error" box with the exclamation
  // icon, on top.
  bool HasErrorBoxContaining(const std::string& text) const {
    for (const MessageBoxRequest& box : Boxes()) {
      EXPECT_EQ(box.caption, "Error");
      EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST));
      if (box.text.str().find(text) != std::string::npos) return true;
    }
    return false;
  }
  size_t ErrorBoxCount() const { return Boxes().size(); }
  void ClearBoxes() { scope_->recorder.boxes.clear(); }

  static void SetText(char*& field, const std::string& text) {
    ReleaseMallocText(field);
    field = acad_strdup(text.c_str());
  }

  static void RemoveDaoEngine() { RegDeleteKeyA(HKEY_CLASSES_ROOT, "DAO.DBEngine.36"); }

 private:
  const std::vector<MessageBoxRequest>& Boxes() const { return scope_->recorder.boxes; }

  std::unique_ptr<DbTestScope> scope_;
};
