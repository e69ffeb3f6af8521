/*
 * Exercises the registry calls against a temporary file that the environment variable selects for
 * each test. The tests cover the choice of the file, the built-in engine key, values written and
 * read back through the file, the key tree and refused arguments. Since the calls load the file
 * anew, a value read after a write has passed through both Save and Load.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "registry/registry.h"

namespace {

// Gives each test a store of its own, so none sees keys left by another.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs at the same time apart.
    folder_ =
        std::filesystem::temp_directory_path() / ("registry_test_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    // The folder "sub" does not exist yet, so the first write also has to create the folders.
    file_ = (folder_ / "sub" / "registry.reg").string();
    ::setenv("GEOATT_REGISTRY_FILE", file_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("GEOATT_REGISTRY_FILE");
    std::filesystem::remove_all(folder_);
  }

  // Returns the text, or a marker in angle brackets that tells a missing key, a missing value and
  // a value of another type apart.
  static std::string ReadText(HKEY root, const char* path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char buf[256];
    DWORD size = sizeof buf, type = 0;
    LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "<no value>";
    // The buffer can be read as a C string because the query ends a REG_SZ with a zero.
    return type == REG_SZ ? std::string(buf) : "<type " + std::to_string(type) + ">";
  }

  std::filesystem::path folder_;
  std::string file_;
};

// Removes the variables in order of precedence, so each check reaches the next choice.
TEST_F(RegistryTest, StorePathFollowsTheEnvironment) {
  EXPECT_EQ(registry::StorePath(), file_);
  ::unsetenv("GEOATT_REGISTRY_FILE");
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(registry::StorePath(), "/tmp/xdg/geoatt/registry.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(registry::StorePath(), std::string(std::getenv("HOME")) + "/.config/geoatt/registry.reg");
}

TEST_F(RegistryTest, DatabaseEngineIsRegisteredUntilItsKeyIsRemoved) {
  EXPECT_NE(ReadText(HKEY_CLASSES_ROOT, "DAO.DBEngine.36\\CLSID", ""), "<no key>");
  // Other letter case and a null name must lead to the same default value.
  EXPECT_NE(ReadText(HKEY_CLASSES_ROOT, "dao.dbengine.36\\clsid", nullptr), "<no value>");
  EXPECT_FALSE(std::filesystem::exists(file_)) << "reading writes nothing";

  // Deletes the parent, which takes the CLSID key with it and must be remembered in the file.
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "DAO.DBEngine.36"), ERROR_SUCCESS);
  EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, "DAO.DBEngine.36\\CLSID", ""), "<no key>");

  // A key that comes back holds only what is written into it.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "DAO.DBEngine.36\\CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  DWORD number = 7;
  // Uses a number so that the result differs from the built-in text: type 4 is REG_DWORD, and a
  // default that had returned would read as text.
  ASSERT_EQ(RegSetValueExA(key, "", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, "DAO.DBEngine.36\\CLSID", ""), "<type 4>");
}

TEST_F(RegistryTest, ValuesOfEachTypeSurviveTheFile) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ODBC\\ODBC.INI\\kgis_connect_dbf", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // Holds characters that the file format uses itself. In the file the line break becomes %0A and
  // the percent sign %25, while = and the brackets stay as they are in data.
  const char text[] = "C:\\data\n100% = [odd]";
  DWORD number = 533;
  // Has a zero in the middle and a byte above 0x7f, which text handling could cut off or widen.
  BYTE bytes[] = {0x01, 0x00, 0xff};
  ASSERT_EQ(RegSetValueExA(key, "DefaultDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  // The '=' in this name and the '@' in the next one would be misread on loading if they were not
  // escaped.
  ASSERT_EQ(RegSetValueExA(key, "Driver=Id", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "@Deleted", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
  RegCloseKey(key);

  // Opens with different letter case to show that the path is matched without regard to it.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\odbc\\odbc.ini\\KGIS_CONNECT_DBF", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  char name[64], data[64];
  DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
  ASSERT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "DefaultDir");
  EXPECT_STREQ(data, text);
  // The size of the array includes its closing zero, and so does the reported size: 20 characters
  // give 21.
  EXPECT_EQ(dataSize, sizeof text);
  // Both sizes were overwritten with actual lengths, so they must be reset before each call.
  nameSize = sizeof name;
  dataSize = sizeof data;
  ASSERT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "Driver=Id");
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(*reinterpret_cast<DWORD*>(data), 533u);
  nameSize = sizeof name;
  dataSize = sizeof data;
  ASSERT_EQ(RegEnumValueA(key, 2, name, &nameSize, nullptr, &type, reinterpret_cast<LPBYTE>(data), &dataSize),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "@Deleted");
  EXPECT_EQ(type, REG_BINARY);
  // The explicit length keeps the comparison from stopping at the zero byte.
  EXPECT_EQ(std::string(data, dataSize), std::string("\x01\x00\xff", 3));
  nameSize = sizeof name;
  // Three values exist, so index 3 is the first one past the end.
  EXPECT_EQ(RegEnumValueA(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // Too small for the 21 bytes; the call must fail and report the needed size.
  DWORD small = 4;
  EXPECT_EQ(RegQueryValueExA(key, "defaultdir", nullptr, &type, reinterpret_cast<LPBYTE>(data), &small),
            ERROR_MORE_DATA);
  EXPECT_EQ(small, sizeof text);
  EXPECT_EQ(RegDeleteValueA(key, "DEFAULTDIR"), ERROR_SUCCESS);
  // With no buffers passed, the status alone tells that the value is gone.
  EXPECT_EQ(RegQueryValueExA(key, "DefaultDir", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, SubkeysEnumerateAndDeleteWithTheirTree) {
  HKEY key = nullptr;
  // "Two" is never created by itself; it has to appear as the parent of "Deep".
  for (const char* path : {"Software\\A\\One", "Software\\A\\Two\\Deep", "Software\\B"}) {
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
  char name[32];
  DWORD size = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "One");
  size = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Two");
  size = sizeof name;
  // Neither the grandchild "Deep" nor the sibling "B" may count as a subkey of "A".
  EXPECT_EQ(RegEnumKeyExA(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);

  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\A\\Two"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A\\Two\\Deep", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // Deleting one branch must leave its neighbour in place.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A\\One", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Missing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, MissingKeysAndBadArgumentsAreRefused) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".mdb", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The result is cleared before the lookup, so a failed open leaves no stale handle.
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  // The type 99 is not among the three accepted ones and is refused before the store is loaded.
  EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "n", 0, 99, nullptr, 0), ERROR_INVALID_PARAMETER);
  DWORD three = 3;
  // A REG_DWORD must have exactly four bytes, so a size of 2 is refused whatever the number.
  EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "n", 0, REG_DWORD, reinterpret_cast<BYTE*>(&three), 2),
            ERROR_INVALID_PARAMETER);
}

}  // namespace
