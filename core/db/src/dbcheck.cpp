/*
 * Creates output and template databases and answers the questions asked before they are used:
 * engine registered, folder writable, template layout right, feature defined. The functions that
 * open or create a database share one path: they test for the engine, start a DaoSession, work
 * inside a try block and turn a database error into a message box and a failure result. Both kinds
 * of creation go through CreateNewMdb, which checks the format digit and the path before the
 * engine makes the file. The forms without parameters take both from
 * SmartPromptArgs.outputDatabase.
 */
#include "core/db/dbcheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "arx/ads.h"
#include "core/db/dberror.h"
#include "core/dispatch.h"
#include "core/paths.h"
#include "registry/registry.h"

namespace {

// The SELECT in FeatureExistsInTemplate spells this name out again, so a change has to be made in
// both places.
const char* const TEMPLATE_PROMPT_TABLE = "KGIS_SMART_PROMPTING";
const char* const TEMPLATE_CATEGORY_TABLE = "KGIS_CAT";
// The order counts, since ColumnsMatch compares by position. CreateTemplateTables writes the same
// names in the same order on its own, and the two must agree.
const char* const PROMPT_COLUMNS[] = {"NO_GIS",       "GIS_NAME",      "FIELD_NAME",
                                      "FIELD_PROMPT", "DEFAULT_VALUE", "LIST_VALUES"};
const char* const CATEGORY_COLUMNS[] = {"INDEX_CAT_GIS", "CAT_GIS_NAME", "GIS_NAME"};

// Closes the database and ends the engine's runtime on every way out.
class DaoSession {
 public:
  DaoSession() { AfxDaoInit(); }
  ~DaoSession() {
    // An exception that left a destructor would end the program, so an error on closing is dropped
    // here.
    try {
      database.Close();
    } catch (CDaoException* e) {
      e->Delete();
    }
    AfxDaoTerm();
  }
  // A copy would call AfxDaoTerm a second time for one AfxDaoInit.
  DaoSession(const DaoSession&) = delete;
  DaoSession& operator=(const DaoSession&) = delete;
  CDaoDatabase database;
};

// Called before a DaoSession is made, so that the engine is not started when it is not registered.
BOOL DaoEngineReady() {
  if (IsDaoEngineInstalled("3.6")) return TRUE;
  acutPrintf("\nPlease install DAO 3.6...");
  return FALSE;
}

// The format option of a new database file at `path`, exactly as given,
// whatever its extension, since the callers go on with that path. A path
// that names a folder is refused with a message.
bool NewMdbVersion(const CString& path, char digit, int& versionOption) {
  if (digit == '0') {
    versionOption = dbVersion30;
  } else if (digit == '1') {
    versionOption = dbVersion40;
  } else {
    // Any other digit, also the '\0' of an empty outputDatabase, is refused without a message.
    return false;
  }
  if (path.IsEmpty()) return false;
  std::error_code error;
  // The lengths are equal when the path ends with its folder, as in "my.data/"; is_directory
  // catches "my.data" without the slash. With the error code passed, a path that does not exist is
  // simply no directory and nothing is thrown.
  if (GetFolderOfPath(path).GetLength() == path.GetLength() || std::filesystem::is_directory(path.str(), error)) {
    acutPrintf("\n%s names a folder, not a database file.", path.GetString());
    return false;
  }
  return IsFolderWritable(path) != FALSE;
}

// Creates the database, leaving it open.
bool CreateNewMdb(CDaoDatabase& database, const CString& path, char formatDigit) {
  int versionOption = 0;
  if (!NewMdbVersion(path, formatDigit, versionOption)) return false;
  // Create raises a database error when the file already exists, which the callers show.
  database.Create(path, dbLangGeneral, versionOption);
  return true;
}

// SmartPromptArgs.outputDatabase split into its format digit and the path.
void SplitOutputDatabase(CString& path, char& formatDigit) {
  // "0/data/out.mdb" splits into '0' and "/data/out.mdb"; a null or empty text gives '\0' and an
  // empty path, which NewMdbVersion refuses.
  CString text = SmartPromptArgs.outputDatabase ? SmartPromptArgs.outputDatabase : "";
  formatDigit = text.IsEmpty() ? '\0' : text[0];
  path = text.Mid(1);
}

CDaoFieldInfo TextField(const char* name, bool allowZeroLength) {
  CDaoFieldInfo info;
  info.m_strName = name;
  info.m_nType = dbText;
  info.m_lSize = 255;
  info.m_lAttributes = dbVariableField | dbUpdatableField;
  info.m_bAllowZeroLength = allowZeroLength ? TRUE : FALSE;
  return info;
}

void CreateTemplateTables(CDaoDatabase& database) {
  CDaoTableDef prompts(&database);
  prompts.Create(TEMPLATE_PROMPT_TABLE);
  prompts.CreateField("NO_GIS", dbLong, 4, dbFixedField | dbAutoIncrField | dbUpdatableField);
  // The flag tells whether the column accepts an empty text; only the last two do.
  for (const auto& [name, zeroLength] :
       {std::pair{"GIS_NAME", false}, std::pair{"FIELD_NAME", false}, std::pair{"FIELD_PROMPT", false},
        std::pair{"DEFAULT_VALUE", true}, std::pair{"LIST_VALUES", true}}) {
    CDaoFieldInfo info = TextField(name, zeroLength);
    prompts.CreateField(info);
  }
  // The table becomes part of the database only here, so its fields have to be created before.
  prompts.Append();

  CDaoTableDef categories(&database);
  categories.Create(TEMPLATE_CATEGORY_TABLE);
  categories.CreateField("INDEX_CAT_GIS", dbLong, 4, dbFixedField | dbUpdatableField);
  for (const char* name : {"CAT_GIS_NAME", "GIS_NAME"}) {
    CDaoFieldInfo info = TextField(name, false);
    categories.CreateField(info);
  }
  categories.Append();
}

template <size_t N>
bool ColumnsMatch(CDaoDatabase& database, const char* table, const char* const (&expected)[N]) {
  CDaoTableDef def(&database);
  def.Open(table);
  int count = def.GetFieldCount();
  // Only the positions that both lists have are compared: a table with just NO_GIS and GIS_NAME
  // passes, and so does one with a seventh column.
  for (int i = 0; i < count && i < static_cast<int>(N); ++i) {
    CDaoFieldInfo info;
    def.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    // The comparison is exact, so "no_gis" does not match "NO_GIS".
    if (info.m_strName != expected[i]) return false;
  }
  return true;
}

bool Contains(const std::vector<CString>& names, const char* name) {
  return std::find(names.begin(), names.end(), CString(name)) != names.end();
}

}  // namespace

BOOL IsDaoEngineInstalled(const CString& version) {
  const char* progId = version == "3.6" ? "DAO.DBEngine.36" : version == "3.2" ? "DAO.DBEngine" : nullptr;
  if (!progId) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, progId, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  HKEY classKey = nullptr;
  BOOL installed = FALSE;
  if (RegOpenKeyExA(key, "CLSID", 0, KEY_READ, &classKey) == ERROR_SUCCESS) {
    DWORD type = 0;
    // The null name asks for the key's default value, and only its type is read. The answer is
    // that a class is registered, not that the engine can be started.
    installed =
        RegQueryValueExA(classKey, nullptr, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS && type == REG_SZ;
    RegCloseKey(classKey);
  }
  RegCloseKey(key);
  return installed;
}

BOOL IsFolderWritable(const CString& filePath) {
  CString folder = GetFolderOfPath(filePath);
  // A bare file name such as "out.mdb" has no folder part and is refused; the current folder is
  // not tried.
  if (folder.IsEmpty()) return FALSE;
  // A folder written the Windows way is no folder here.
  std::error_code error;
  if (!std::filesystem::is_directory(folder.str(), error)) return FALSE;
  std::string probe = folder.str() + ".write-probe-XXXXXX";
  // mkstemp replaces the X's in the buffer and creates a file that did not exist before, so the
  // name removed below is the probe's own.
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return FALSE;
  ::close(fd);
  ::unlink(probe.c_str());
  return TRUE;
}

BOOL CreateMdb(const CString& path, char formatDigit) {
  if (!DaoEngineReady()) return FALSE;
  DaoSession session;
  try {
    return CreateNewMdb(session.database, path, formatDigit) ? TRUE : FALSE;
  } catch (CDaoException* e) {
    ShowDaoError(e);
    return FALSE;
  }
}

BOOL CreateTemplateMdb(const CString& path, char formatDigit) {
  if (!DaoEngineReady()) return FALSE;
  DaoSession session;
  // Set only once Create has succeeded. When the file was there already, Create throws while this
  // is still false, and the cleanup leaves that file alone.
  bool created = false;
  try {
    if (!CreateNewMdb(session.database, path, formatDigit)) return FALSE;
    created = true;
    CreateTemplateTables(session.database);
    return TRUE;
  } catch (CDaoException* e) {
    ShowDaoError(e);
    // A template without its tables is of no use: the new file goes again.
    if (created) {
      session.database.Close();
      std::remove(path);
    }
    return FALSE;
  }
}

BOOL CreateMdbFile() {
  CString path;
  char formatDigit;
  SplitOutputDatabase(path, formatDigit);
  return CreateMdb(path, formatDigit);
}

BOOL CreateTemplateMdb() {
  CString path;
  char formatDigit;
  SplitOutputDatabase(path, formatDigit);
  return CreateTemplateMdb(path, formatDigit);
}

BOOL IsTemplateMdb(const char* path) {
  if (!DaoEngineReady()) return FALSE;
  DaoSession session;
  try {
    session.database.Open(path);
    std::vector<CString> tables = UserTableNames(session.database);
    // A missing table is an ordinary FALSE; opening it in ColumnsMatch would raise an error and
    // show a box.
    if (!Contains(tables, TEMPLATE_PROMPT_TABLE) || !Contains(tables, TEMPLATE_CATEGORY_TABLE)) return FALSE;
    return ColumnsMatch(session.database, TEMPLATE_PROMPT_TABLE, PROMPT_COLUMNS) &&
                   ColumnsMatch(session.database, TEMPLATE_CATEGORY_TABLE, CATEGORY_COLUMNS)
               ? TRUE
               : FALSE;
  } catch (CDaoException* e) {
    ShowDaoError(e);
    return FALSE;
  }
}

int FeatureExistsInTemplate() {
  CString feature = SmartPromptArgs.pointDescription ? SmartPromptArgs.pointDescription : "";
  feature.MakeUpper();
  // Without the engine the answer is 0, the same as for a feature that is not defined.
  if (!DaoEngineReady()) return 0;
  DaoSession session;
  try {
    session.database.Open(SmartPromptArgs.templatePath);
    if (!Contains(UserTableNames(session.database), TEMPLATE_PROMPT_TABLE)) return -2;
    CDaoRecordset features(&session.database);
    // The name is passed as a parameter, so a quote in it, as in O'NEIL, cannot end the text of
    // the query.
    features.Open(dbOpenDynaset, "SELECT GIS_NAME FROM [KGIS_SMART_PROMPTING] WHERE GIS_NAME = ?",
                  {COleVariant(feature)});
    return features.IsEOF() ? 0 : 1;
  } catch (CDaoException* e) {
    ShowDaoError(e);
    return 0;
  }
}

CString OutputDatabaseToKeep(const char* outputDatabase) { return dao::ConnectWithoutPassword(outputDatabase); }
