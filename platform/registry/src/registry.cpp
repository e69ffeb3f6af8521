/*
 * Implements the Win32 registry calls on top of one text file that holds keys and their typed
 * values. A call that reads or changes data turns its handle into a full path, takes the mutex,
 * parses the whole file into a local Store, works on that and, if something changed, writes the
 * whole file back. Handles carry only a path, so nothing points into a Store once the call has
 * ended. Lookups compare upper-cased names while the first spelling is kept for output. The
 * database engine key is added after parsing unless the file records its removal.
 */
#include "registry/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "base/safe_file.h"
#include "base/text.h"

namespace {

// An empty name marks the default value of the key, which the file writes as "@".
struct Value {
  std::string name;
  // RegSetValueExA and Load let only REG_SZ, REG_DWORD and REG_BINARY into a store; a REG_DWORD
  // keeps its four bytes in memory order.
  DWORD type = REG_NONE;
  std::string data;  // raw bytes; a REG_SZ holds its text without the zero
};

struct Key {
  std::string path;  // as first written, e.g. HKEY_CLASSES_ROOT\DAO.DBEngine.36
  // Kept in the order of first writing, which is the order RegEnumValueA counts in.
  std::vector<Value> values;
};

// What a non-predefined HKEY points to. It names the key instead of pointing at a Key because the
// Store of the opening call is gone by the next call; if the key is deleted meanwhile, later
// lookups through the handle simply find nothing.
struct OpenKey {
  std::string path;
};

// The components that this system provides itself are registered without any
// file: the database engine.
const char* const DAO_ENGINE_KEY = "HKEY_CLASSES_ROOT\\DAO.DBEngine.36\\CLSID";
const char* const DAO_ENGINE_CLASS_ID = "{6A1D0B7C-36D0-4C0E-9A6D-5D2E0B3F1C36}";

// Both paths must already be upper-cased. The check for a backslash after the root keeps siblings
// apart: A\BC starts with A\B but is not under it, while A\B\C is.
bool IsUnder(const std::string& upperPath, const std::string& upperRoot) {
  return upperPath == upperRoot ||
         (upperPath.size() > upperRoot.size() && upperPath.compare(0, upperRoot.size(), upperRoot) == 0 &&
          upperPath[upperRoot.size()] == '\\');
}

// A path without a backslash is a root and has the empty string as its parent, which ends the
// recursion in Ensure.
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Names and texts are written with %XX for the characters that the line
// format uses itself.
std::string Escape(const std::string& text, bool isName) {
  std::string out;
  // Reading the bytes as unsigned keeps %02X at two digits for values of 0x80 and above.
  for (unsigned char c : text) {
    // '%' has to be escaped too, or a text such as "%41" would come back as "A". The characters =,
    // [, ] and @ matter only in value names, where they could be taken for the separator, a key
    // line or the default value.
    bool special = c == '%' || c == '\n' || c == '\r' || (isName && (c == '=' || c == '[' || c == ']' || c == '@'));
    if (special) {
      // Room for the percent sign, two digits and the closing zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as plain text.
    if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop itself steps past the percent sign.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

class Store {
 public:
  // Keys by upper-cased path.
  std::map<std::string, Key> keys;
  // Without this record a deleted engine key would return at the next Load, because AddDefaults
  // runs every time.
  std::set<std::string> removedDefaults;  // upper-cased paths written as [-KEY]

  // A file that cannot be opened counts as an empty one, so the store then holds just the
  // defaults.
  void Load(const std::string& file) {
    keys.clear();
    removedDefaults.clear();
    std::ifstream in(file);
    std::string line;
    // Stays valid while further keys are added, since a std::map does not move its elements on
    // insertion.
    Key* current = nullptr;
    while (in && std::getline(in, line)) {
      // Accepts CRLF files. No data is lost by this, as Escape writes a real carriage return as
      // %0D.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[' && line.back() == ']') {
        std::string path = Unescape(line.substr(1, line.size() - 2));
        // Value lines after a [-KEY] line belong to no key and are skipped, as are those before
        // the first key line.
        current = nullptr;
        if (!path.empty() && path[0] == '-') {
          removedDefaults.insert(base::UpperAscii(path.substr(1)));
        } else {
          current = &Ensure(path);
        }
        continue;
      }
      size_t eq = line.find('=');
      // The first '=' ends the name because Escape hides any '=' inside it, and the first ':'
      // after that ends the kind. "Dir=sz:C:\data" gives the name Dir, the kind sz and the data
      // C:\data, whose own colon is left alone.
      size_t colon = eq == std::string::npos ? eq : line.find(':', eq);
      if (!current || colon == std::string::npos) continue;
      Value value;
      std::string name = line.substr(0, eq);
      // Compared before unescaping: a bare "@" is the default value, whereas a value really named
      // "@" is stored as %40.
      value.name = name == "@" ? std::string() : Unescape(name);
      std::string kind = line.substr(eq + 1, colon - eq - 1);
      std::string data = line.substr(colon + 1);
      if (kind == "sz") {
        value.type = REG_SZ;
        value.data = Unescape(data);
      } else if (kind == "dword") {
        value.type = REG_DWORD;
        DWORD number = static_cast<DWORD>(std::strtoul(data.c_str(), nullptr, 10));
        value.data.assign(reinterpret_cast<const char*>(&number), sizeof number);
      } else if (kind == "hex") {
        value.type = REG_BINARY;
        for (size_t i = 0; i + 1 < data.size(); i += 2)
          value.data += static_cast<char>(std::stoi(data.substr(i, 2), nullptr, 16));
      } else {
        continue;
      }
      // Going through SetValue means that a name repeated under one key keeps its last data.
      SetValue(*current, value);
    }
    // Has to follow the parsing, since it depends on the removal lines and on the values already
    // read.
    AddDefaults();
  }

  // Rewrites the complete store, including any default key that Load added, and returns the result
  // of the file replacement.
  bool Save(const std::string& file) const {
    std::string folder = ParentFolder(file);
    if (!folder.empty()) MakeFolders(folder);
    std::ostringstream out;
    out << "; geoatt key store\n";
    for (const std::string& removed : removedDefaults) out << "[-" << Escape(removed, false) << "]\n";
    for (const auto& [upper, key] : keys) {
      out << "[" << Escape(key.path, false) << "]\n";
      for (const Value& value : key.values) out << ValueLine(value) << "\n";
    }
    return base::ReplaceFileSafely(file, out.str());
  }

  // Creates the missing parents first, so each ancestor is a key of its own and can be enumerated.
  // An existing key is returned as it is, with its first spelling.
  Key& Ensure(const std::string& path) {
    std::string parent = ParentOf(path);
    if (!parent.empty()) Ensure(parent);
    auto [it, inserted] = keys.try_emplace(base::UpperAscii(path));
    if (inserted) it->second.path = path;
    return it->second;
  }

  // The predefined roots exist even when the file does not mention them; they are added in memory
  // only and reach the file with the next Save. Other paths give null when absent.
  Key* Find(const std::string& path) {
    if (IsRootName(path)) return &Ensure(path);
    auto it = keys.find(base::UpperAscii(path));
    return it == keys.end() ? nullptr : &it->second;
  }

  // Overwriting in place keeps the position and the first spelling of the name, so enumeration
  // indexes do not shift when a value is rewritten.
  static void SetValue(Key& key, const Value& value) {
    for (Value& existing : key.values) {
      if (base::UpperAscii(existing.name) == base::UpperAscii(value.name)) {
        existing.type = value.type;
        existing.data = value.data;
        return;
      }
    }
    key.values.push_back(value);
  }

  void DeleteTree(const std::string& path) {
    std::string upper = base::UpperAscii(path);
    for (auto it = keys.begin(); it != keys.end();) {
      // Erasing invalidates the iterator, so the loop continues from the one that erase returns.
      it = IsUnder(it->first, upper) ? keys.erase(it) : std::next(it);
    }
    // True for the engine key and its ancestors, such as HKEY_CLASSES_ROOT\DAO.DBEngine.36.
    // Deleting other keys needs no record, as nothing would add them again.
    if (IsUnder(base::UpperAscii(DAO_ENGINE_KEY), upper)) removedDefaults.insert(upper);
  }

  static bool IsRootName(const std::string& path) {
    static const char* const roots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
    for (const char* root : roots)
      if (base::UpperAscii(path) == root) return true;
    return false;
  }

 private:
  void AddDefaults() {
    std::string upper = base::UpperAscii(DAO_ENGINE_KEY);
    // One removed ancestor is enough to keep the engine key out, even after a program has created
    // the key again.
    for (const std::string& removed : removedDefaults)
      if (IsUnder(upper, removed)) return;
    Key& key = Ensure(DAO_ENGINE_KEY);
    // A default value that the file already gives wins, whatever its type.
    bool hasDefault = std::any_of(key.values.begin(), key.values.end(), [](const Value& v) { return v.name.empty(); });
    if (!hasDefault) key.values.push_back(Value{"", REG_SZ, DAO_ENGINE_CLASS_ID});
  }

  static std::string ValueLine(const Value& value) {
    std::string line = value.name.empty() ? "@" : Escape(value.name, true);
    if (value.type == REG_SZ) return line + "=sz:" + Escape(value.data, false);
    if (value.type == REG_DWORD) {
      DWORD number = 0;
      // Copies at most four bytes and leaves the rest zero, so shorter data is never read past its
      // end.
      std::memcpy(&number, value.data.data(), std::min(value.data.size(), sizeof number));
      return line + "=dword:" + std::to_string(number);
    }
    line += "=hex:";
    // Two digits a byte, matching the pairs that Load reads: the bytes 1, 0 and 255 become 0100ff.
    for (unsigned char c : value.data) {
      char buf[3];
      std::snprintf(buf, sizeof buf, "%02x", c);
      line += buf;
    }
    return line;
  }

  static std::string ParentFolder(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
  }

  static void MakeFolders(const std::string& folder) {
    // Makes each level from the top: "/a/b" gives "/a", then "/a/b". Starting at 1 skips a leading
    // slash. Results of mkdir are ignored, since it also fails for folders that exist.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
      if (pos == folder.size() || folder[pos] == '/') ::mkdir(folder.substr(0, pos).c_str(), 0700);
    }
  }
};

// Held from loading to saving, so that two threads cannot both start from the same file and lose
// one of the changes.
std::mutex g_mutex;

// Every call works on the file as it stands, so that two processes (the host
// and a test, say) see each other's writes.
Store LoadStore() {
  Store store;
  store.Load(registry::StorePath());
  return store;
}

std::string RootName(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_USERS) return "HKEY_USERS";
  return std::string();
}

// Predefined handles are recognised first because they do not point to an OpenKey and must not be
// dereferenced. Other non-null handles must come from NewHandle and still be open.
bool PathOfHandle(HKEY key, std::string& path) {
  path = RootName(key);
  if (!path.empty()) return true;
  if (!key) return false;
  path = reinterpret_cast<OpenKey*>(key)->path;
  return true;
}

// The full path of subKey below key; separators may be doubled or trailing.
bool JoinPath(HKEY key, const char* subKey, std::string& path) {
  if (!PathOfHandle(key, path)) return false;
  if (!subKey) return true;
  std::string part;
  for (const char* p = subKey;; ++p) {
    // Either slash separates parts and empty parts are dropped: "Software//A\" below
    // HKEY_CURRENT_USER gives HKEY_CURRENT_USER\Software\A.
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (!part.empty()) path += "\\" + part;
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return true;
}

// The caller owns the new object until RegCloseKey deletes it.
HKEY NewHandle(const std::string& path) { return reinterpret_cast<HKEY>(new OpenKey{path}); }

LSTATUS CopyOut(const std::string& bytes, bool addZero, LPBYTE data, LPDWORD dataSize) {
  // Text is stored without its zero but counted with it: "abc" needs 4 bytes.
  DWORD needed = static_cast<DWORD>(bytes.size() + (addZero ? 1 : 0));
  if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // Without a buffer the call is a size query and succeeds.
  if (!data) {
    *dataSize = needed;
    return ERROR_SUCCESS;
  }
  // Nothing is copied in part; the caller learns the needed size and can call again.
  if (*dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  if (addZero) data[bytes.size()] = 0;
  *dataSize = needed;
  return ERROR_SUCCESS;
}

// A null name means the default value, just like an empty one. The result points into the key, so
// it lasts only as long as the Store.
const Value* FindValue(const Key& key, const char* name) {
  std::string wanted = base::UpperAscii(name ? name : "");
  for (const Value& value : key.values)
    if (base::UpperAscii(value.name) == wanted) return &value;
  return nullptr;
}

}  // namespace

namespace registry {
// An override naming the file itself comes first, then the configuration folder, then the home
// folder, then a relative path. Variables that are set but empty count as unset.
std::string StorePath() {
  if (const char* file = std::getenv("GEOATT_REGISTRY_FILE"); file && *file) return file;
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = ".config";
  }
  return base + "/geoatt/registry.reg";
}
}  // namespace registry

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  if (!JoinPath(key, subKey, path)) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  Key* found = store.Find(path);
  if (!found) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(found->path);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, PHKEY result,
                        LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  if (!JoinPath(key, subKey, path)) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  Key* found = store.Find(path);
  // Must be decided before Ensure, after which the key exists in either case.
  if (disposition) *disposition = found ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  if (!found) {
    found = &store.Ensure(path);
    // Only a new key is written; opening an existing one leaves the file alone.
    if (!store.Save(registry::StorePath())) return ERROR_ACCESS_DENIED;
  }
  *result = NewHandle(found->path);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  // Predefined handles were never allocated, so closing them does nothing.
  if (!RootName(key).empty()) return ERROR_SUCCESS;
  if (!key) return ERROR_INVALID_HANDLE;
  delete reinterpret_cast<OpenKey*>(key);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, const char* valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  Key* found = store.Find(path);
  const Value* value = found ? FindValue(*found, valueName) : nullptr;
  // A key deleted since it was opened and a missing value give the same code.
  if (!value) return ERROR_FILE_NOT_FOUND;
  // Set before the copy, so the type is known even when the buffer proves too small.
  if (type) *type = value->type;
  return CopyOut(value->data, value->type == REG_SZ, data, dataSize);
}

LSTATUS RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (type != REG_SZ && type != REG_DWORD && type != REG_BINARY) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && dataSize != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  Value value{valueName ? valueName : "", type, std::string(reinterpret_cast<const char*>(data), dataSize)};
  // CopyOut adds one zero on reading, so keeping the caller's would make the text grow.
  if (type == REG_SZ) value.data = std::string(value.data.c_str());  // up to the first zero
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  Key* found = store.Find(path);
  if (!found) return ERROR_FILE_NOT_FOUND;
  Store::SetValue(*found, value);
  return store.Save(registry::StorePath()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, char* valueName, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
  if (!valueName || !nameSize) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  Key* found = store.Find(path);
  if (!found) return ERROR_FILE_NOT_FOUND;
  if (index >= found->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& value = found->values[index];
  // On entry the size counts room for the closing zero, on return it does not: "DefaultDir" needs
  // 11 and reports 10.
  if (*nameSize <= value.name.size()) return ERROR_MORE_DATA;
  std::memcpy(valueName, value.name.c_str(), value.name.size() + 1);
  *nameSize = static_cast<DWORD>(value.name.size());
  if (type) *type = value.type;
  return CopyOut(value.data, value.type == REG_SZ, data, dataSize);
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, char* name, LPDWORD nameSize, LPDWORD, char*, LPDWORD, void*) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  std::string upper = base::UpperAscii(path);
  DWORD seen = 0;
  // The map is sorted, so subkeys come in the order of their upper-cased paths, not of their
  // creation.
  for (const auto& [upperPath, child] : store.keys) {
    // Keeps direct children only; deeper keys have another parent.
    if (base::UpperAscii(ParentOf(child.path)) != upper) continue;
    if (seen++ != index) continue;
    std::string leaf = child.path.substr(child.path.rfind('\\') + 1);
    if (*nameSize <= leaf.size()) return ERROR_MORE_DATA;
    std::memcpy(name, leaf.c_str(), leaf.size() + 1);
    *nameSize = static_cast<DWORD>(leaf.size());
    return ERROR_SUCCESS;
  }
  return ERROR_NO_MORE_ITEMS;
}

LSTATUS RegDeleteValueA(HKEY key, const char* valueName) {
  std::string path;
  if (!PathOfHandle(key, path)) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  Key* found = store.Find(path);
  if (!found) return ERROR_FILE_NOT_FOUND;
  std::string wanted = base::UpperAscii(valueName ? valueName : "");
  auto it = std::find_if(found->values.begin(), found->values.end(),
                         [&](const Value& v) { return base::UpperAscii(v.name) == wanted; });
  if (it == found->values.end()) return ERROR_FILE_NOT_FOUND;
  // Later values move down by one, which changes their enumeration indexes.
  found->values.erase(it);
  return store.Save(registry::StorePath()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegDeleteKeyA(HKEY key, const char* subKey) {
  std::string path;
  // A null or empty subKey leaves the path of the handle itself, so that key is the one deleted,
  // together with everything below it.
  if (!JoinPath(key, subKey, path)) return ERROR_INVALID_HANDLE;
  if (Store::IsRootName(path)) return ERROR_ACCESS_DENIED;
  std::lock_guard lock(g_mutex);
  Store store = LoadStore();
  if (!store.Find(path)) return ERROR_FILE_NOT_FOUND;
  store.DeleteTree(path);
  return store.Save(registry::StorePath()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
