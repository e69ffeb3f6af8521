// A small key store in the Win32 registry's shape: keys in a tree under the
// predefined roots, each with named values of type REG_SZ, REG_DWORD or
// REG_BINARY ("" names the default value).
//
// The store lives in one file: $GEOATT_REGISTRY_FILE when set (tests), else
// registry.reg in $XDG_CONFIG_HOME/geoatt (or ~/.config/geoatt). Every write
// rewrites the file through a temporary file and a rename.
//
// A few keys are present without any file, because the components they stand
// for are part of this system: the DAO 3.6 engine registration
// (HKEY_CLASSES_ROOT\DAO.DBEngine.36\CLSID). A file line "[-KEY]" removes such
// a key (and everything below it), exactly as RegDeleteKeyA does.
#pragma once

#include <cstdint>
#include <string>

#include "base/win_types.h"

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = long;
using REGSAM = uint32_t;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;
constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Subkey names compare without regard to case, as value names do. A null or
// empty subKey opens the key itself again.
LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options, REGSAM access,
                        void* security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// data may be null to ask for the type and size only. A REG_SZ value's size
// counts its terminating zero; a buffer too small gives ERROR_MORE_DATA with
// *dataSize set to the size needed.
LSTATUS RegQueryValueExA(HKEY key, const char* valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);
LSTATUS RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// Values in the order they were first set; nameSize holds the buffer size on
// entry and the name's length (without its zero) on return.
LSTATUS RegEnumValueA(HKEY key, DWORD index, char* valueName, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize);
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, char* name, LPDWORD nameSize, LPDWORD reserved, char* keyClass,
                      LPDWORD classSize, void* lastWriteTime);
LSTATUS RegDeleteValueA(HKEY key, const char* valueName);
// Deletes the subkey with everything below it.
LSTATUS RegDeleteKeyA(HKEY key, const char* subKey);

namespace registry {
// The file that holds the store.
std::string StorePath();
}  // namespace registry
