#include "dbutil/maintenance.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/files.h"
#include "base/safe_file.h"
#include "core/paths.h"
#include "dbutil/note_import.h"

namespace {

CString TemporarySiblingOf(const CString& path) {
  const CString folder = GetFolderOfPath(path);
  for (unsigned attempt = 0;; ++attempt) {
    CString name;
    name.Format("~new-output-%ld-%u.mdb", static_cast<long>(::getpid()), attempt);
    const CString candidate = JoinFolderAndName(folder, name);
    std::error_code error;
    if (!std::filesystem::exists(candidate.str(), error)) return candidate;
  }
}

}  // namespace

bool CreateOutputDatabase(const CString& path, bool access97) {
  const CString temporary = TemporarySiblingOf(path);
  {
    CDaoDatabase database;
    try {
      database.Create(temporary, dbLangGeneral, access97 ? dbVersion30 : dbVersion40);
      database.Close();
    } catch (CDaoException*) {
      std::remove(temporary.GetString());
      throw;
    }
  }
  // The engine writes only to a new file; the bytes then take the place of
  // any database at `path` in one step.
  std::string bytes;
  const bool replaced = base::ReadWholeFile(temporary.str(), &bytes) && base::ReplaceFileSafely(path.str(), bytes);
  std::remove(temporary.GetString());
  return replaced;
}

void RenameFeatureTable(CDaoDatabase& database, const CString& from, const CString& to) {
  CDaoTableDef definition(&database);
  definition.Open(from);
  bool present = false;
  bool text = false;
  const int count = definition.GetFieldCount();
  for (int i = 0; i < count && !text; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    CString name = info.m_strName;
    if (name.MakeUpper() != FEATURE_KEY_COLUMN) continue;
    present = true;
    text = info.m_nType == dbText;
  }
  if (!text) {
    if (present) definition.DeleteField(FEATURE_KEY_COLUMN);
    CDaoFieldInfo info = ImportFieldInfo(FEATURE_KEY_COLUMN, FIELD_TYPE_TEXT);
    definition.CreateField(info);
  }
  definition.SetName(to);
  definition.Close();
  database.Execute(
      "UPDATE " + database.QuoteIdentifier(to) + " SET " + database.QuoteIdentifier(FEATURE_KEY_COLUMN) + " = ?",
      std::vector<COleVariant>{COleVariant(to)});
}
