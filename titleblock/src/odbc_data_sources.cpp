/*
 * Registers a .dbf or .xls file as an ODBC data source of the current user and builds the connect
 * text for it. The extension selects a SourceKind, whose values are checked against the installed
 * driver and then written to the registry. There is one data source name per kind, so registering
 * another file of that kind overwrites the values of the one before. The connect text carries the
 * file's own path and therefore still names the right file afterwards. The last two functions read
 * back what was registered, for COdbcConnection.
 */
#include "titleblock/odbc_data_sources.h"

#include <cstring>
#include <vector>

#include "core/paths.h"
#include "registry/registry.h"

namespace {

struct EngineValue {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;  // REG_SZ with its zero
};

// The fixed registry values for one kind of file; DbaseKind and ExcelKind hold the two instances.
struct SourceKind {
  const char* dataSource;
  const char* driverName;
  const char* extension;  // as FileExtns lists it, upper case
  DWORD driverId;
  const char* fil;
  const char* engine;
  // Whether the file path itself is stored as DBQ; the dBASE kind stores just the folder.
  bool writesDbq;
  std::vector<EngineValue> engineValues;
};

// The added byte is the closing zero, which the size of REG_SZ data must include: "Yes" takes 4
// bytes.
std::vector<BYTE> Text(const char* text) { return std::vector<BYTE>(text, text + std::strlen(text) + 1); }
std::vector<BYTE> Dword(DWORD value) {
  std::vector<BYTE> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

const SourceKind& DbaseKind() {
  // Built on the first call and kept until the program ends, so the references and pointers handed
  // out stay valid.
  static const SourceKind kind{DBF_DATA_SOURCE,
                               DBF_DRIVER_NAME,
                               "*.DBF",
                               533,
                               "dBase III;",
                               "Xbase",
                               false,
                               {{"CollatingSequence", REG_SZ, Text("ASCII")},
                                {"Deleted", REG_BINARY, {1}},
                                {"ImplicitCommitSync", REG_SZ, Text("Yes")},
                                {"PageTimeout", REG_DWORD, Dword(600)},
                                {"Statistics", REG_BINARY, {0}},
                                {"Threads", REG_DWORD, Dword(3)},
                                {"UserCommitSync", REG_SZ, Text("Yes")}}};
  return kind;
}

const SourceKind& ExcelKind() {
  static const SourceKind kind{XLS_DATA_SOURCE,
                               XLS_DRIVER_NAME,
                               "*.XLS",
                               790,
                               "excel 5.0;",
                               "Excel",
                               true,
                               {{"FirstRowHasNames", REG_BINARY, {1}},
                                {"ImplicitCommitSync", REG_SZ, Text("Yes")},
                                {"MaxScanRows", REG_DWORD, Dword(1)},
                                {"Threads", REG_DWORD, Dword(3)},
                                {"UserCommitSync", REG_SZ, Text("Yes")}}};
  return kind;
}

const SourceKind* KindOfPath(const CString& path) {
  switch (LinkDatabaseKindOf(path)) {
    case LINK_DB_DBF: return &DbaseKind();
    case LINK_DB_XLS: return &ExcelKind();
    // Access files and unknown extensions have no data source kind, and callers must test for
    // null.
    default: return nullptr;
  }
}

// Closes the keys opened along a chain of the registry, last first.
class KeyChain {
 public:
  ~KeyChain() {
    for (auto key = keys_.rbegin(); key != keys_.rend(); ++key) RegCloseKey(*key);
  }
  // The deepest key opened so far, or null; the chain owns it, so callers do not close it.
  HKEY Last() const { return keys_.empty() ? nullptr : keys_.back(); }
  bool Open(HKEY parent, const char* name, REGSAM access) {
    // The call fills key_ while the argument is evaluated, before Keep stores it. A key that
    // failed to open is not added and so is not closed.
    return Keep(RegOpenKeyExA(parent, name, 0, access, &key_));
  }
  bool Create(HKEY parent, const char* name) {
    DWORD disposition = 0;
    return Keep(RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_,
                                &disposition));
  }
  // The path's keys one below the other, each opened with `access`.
  bool OpenPath(HKEY root, std::initializer_list<const char*> names, REGSAM access) {
    HKEY parent = root;
    for (const char* name : names) {
      // Keys opened before the failing one stay in the chain and are closed by the destructor.
      if (!Open(parent, name, access)) return false;
      parent = Last();
    }
    return true;
  }

 private:
  bool Keep(LSTATUS status) {
    if (status != ERROR_SUCCESS) return false;
    keys_.push_back(key_);
    return true;
  }
  HKEY key_ = nullptr;
  std::vector<HKEY> keys_;
};

std::string TextValue(HKEY key, const char* name) {
  char buffer[1024] = {};
  // One byte is held back so the text ends in zero even if the stored value lacks it. A value over
  // 1023 bytes makes the query fail and reads as empty.
  DWORD type = REG_NONE, size = sizeof buffer - 1;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::string DataSourceKey(const std::string& dataSource) { return "Software\\ODBC\\ODBC.INI\\" + dataSource; }

// The driver of the kind: a driver key under ODBCINST.INI must list the
// extension; without a key the built-in table source serves the kind.
bool FindDriver(const SourceKind& kind, std::string& driverPath) {
  KeyChain chain;
  if (!chain.OpenPath(HKEY_LOCAL_MACHINE, {"SOFTWARE", "ODBC", "ODBCINST.INI", kind.driverName}, KEY_READ)) {
    driverPath.clear();
    return true;
  }
  std::string extensions = CString(TextValue(chain.Last(), "FileExtns")).MakeUpper().str();
  driverPath = TextValue(chain.Last(), "Driver");
  // An installed driver that does not list the extension stops the registration before anything is
  // written.
  return extensions.find(kind.extension) != std::string::npos;
}

void SetValue(HKEY key, const char* name, DWORD type, const std::vector<BYTE>& data) {
  RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

void ListDataSource(const SourceKind& kind) {
  KeyChain chain;
  // Both keys are opened, not created, and a failure is ignored: the source can be registered
  // without being listed.
  if (chain.OpenPath(HKEY_CURRENT_USER, {"Software", "ODBC", "ODBC.INI"}, KEY_READ) &&
      chain.Open(chain.Last(), "ODBC Data Sources", KEY_WRITE))
    SetValue(chain.Last(), kind.dataSource, REG_SZ, Text(kind.driverName));
}

bool WriteDataSource(const SourceKind& kind, const std::string& path, const std::string& driverPath) {
  std::string folder = GetFolderOfPath(path.c_str()).str();
  // Stores the folder without a final separator, "C:\jobs" rather than "C:\jobs\".
  if (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
  // The project's store starts empty, so the user's ODBC key is made when
  // it is missing.
  KeyChain chain;
  // Creating a key that already exists opens it, so registering again overwrites its values in
  // place.
  if (!chain.Create(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI") || !chain.Create(chain.Last(), kind.dataSource))
    return false;
  // Kept in a variable because Last() moves on to the subkeys created below.
  HKEY source = chain.Last();
  if (kind.writesDbq) SetValue(source, "DBQ", REG_SZ, Text(path.c_str()));
  SetValue(source, "DefaultDir", REG_SZ, Text(folder.c_str()));
  SetValue(source, "Driver", REG_SZ, Text(driverPath.c_str()));
  SetValue(source, "DriverId", REG_DWORD, Dword(kind.driverId));
  SetValue(source, "FIL", REG_SZ, Text(kind.fil));
  SetValue(source, "SafeTransactions", REG_DWORD, Dword(0));
  SetValue(source, "UID", REG_SZ, Text(""));
  if (!chain.Create(source, "Engines") || !chain.Create(chain.Last(), kind.engine)) return false;
  for (const EngineValue& value : kind.engineValues) SetValue(chain.Last(), value.name, value.type, value.data);
  return true;
}

}  // namespace

LinkDatabaseKind LinkDatabaseKindOf(const CString& path) {
  // Compares exactly the last four characters, so "parts.xlsx" ends in "xlsx" and is not taken for
  // a workbook.
  CString extension = path.Right(4);
  if (extension.CompareNoCase(".mdb") == 0) return LINK_DB_MDB;
  if (extension.CompareNoCase(".dbf") == 0) return LINK_DB_DBF;
  if (extension.CompareNoCase(".xls") == 0) return LINK_DB_XLS;
  return LINK_DB_NONE;
}

CString LinkFileTitle(const CString& path) {
  int start = path.GetLength();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  // Cuts at the first dot of the file name, not the last: "C:\jobs\parts.v2.dbf" gives "parts".
  return path.Mid(start).SpanExcluding(".");
}

// Returns 1 when the source's keys were written and 0 for an unsupported extension, an unsuitable
// driver or a key that could not be created.
int RegisterOdbcDataSource(std::string path) {
  const SourceKind* kind = KindOfPath(path.c_str());
  std::string driverPath;
  if (!kind || !FindDriver(*kind, driverPath)) return 0;
  ListDataSource(*kind);
  return WriteDataSource(*kind, path, driverPath) ? 1 : 0;
}

CString LinkFileConnectText(const CString& path) {
  const SourceKind* kind = KindOfPath(path);
  if (!kind) return CString();
  CString braced = path;
  // Doubles "}" as ConnectAttributes expects: the path C:\a}b.dbf is written as DBQ={C:\a}}b.dbf}
  // and reads back unchanged.
  braced.Replace("}", "}}");
  return CString("DSN=") + kind->dataSource + ";DBQ={" + braced + "}";
}

// Tests that the key exists and can be read, not what it holds.
bool IsDataSourceRegistered(const std::string& dataSource) {
  KeyChain chain;
  return chain.Open(HKEY_CURRENT_USER, DataSourceKey(dataSource).c_str(), KEY_READ);
}

// A missing key, a missing value and an empty value all give an empty text.
std::string RegisteredDataSourceText(const std::string& dataSource, const char* name) {
  KeyChain chain;
  return chain.Open(HKEY_CURRENT_USER, DataSourceKey(dataSource).c_str(), KEY_READ) ? TextValue(chain.Last(), name)
                                                                                    : std::string();
}
