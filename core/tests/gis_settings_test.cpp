/*
 * Checks how the two database settings are shared between gps.ini, which has a named key for each,
 * and the module's own geoatt.ini, which stores settings by tag. Setting 1 is the gismdbfile key
 * and setting 2 is gisoutfile; other ids live in geoatt.ini alone. Each test writes one or both
 * files, makes a call, and compares the files and the returned value in full.
 */
#include <sys/stat.h>

#include "core/gis_settings.h"
#include "core/module_settings.h"
#include "host_fixture.h"

namespace {

constexpr const char* NEW_FILE = "is_database=\ngisoutfile=\ngismdbfile=\n";

// Both files lie in the folder that usrdir$ names, so calls that find their own path reach the
// same files as the tests.
class GisSettings : public HostFixture {
 protected:
  std::string Gps() const { return PathOf("gps.ini"); }
  std::string Ini() const { return PathOf("geoatt.ini"); }
};

}  // namespace

TEST_F(GisSettings, CreatedWithThreeEmptyKeysOnlyWhenMissing) {
  CreateGisSettingsFileIfMissing(Gps());
  EXPECT_EQ(ReadFile(Gps()), NEW_FILE);
  // Content that differs from the default shows whether the second call wrote anything.
  WriteFile(Gps(), "gismdbfile=kept\n");
  CreateGisSettingsFileIfMissing(Gps());
  EXPECT_EQ(ReadFile(Gps()), "gismdbfile=kept\n");
}

// Every call of the module asks for the file: one that is there costs no
// write, not even of a temporary file beside it.
TEST_F(GisSettings, AFileThatIsThereLeavesItsFolderUntouched) {
  // This call creates the file, so the folder's times are taken only after it.
  CreateGisSettingsFileIfMissing(Gps());
  struct stat before, after;
  std::string folder = Gps().substr(0, Gps().rfind('/'));
  ASSERT_EQ(::stat(folder.c_str(), &before), 0);
  CreateGisSettingsFileIfMissing(Gps());
  ASSERT_EQ(::stat(folder.c_str(), &after), 0);
  // A folder's modification time changes when an entry is added, renamed or removed, so even a
  // temporary file that is gone again would show.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFile(Gps()), NEW_FILE);
}

// A key that is present is replaced where it stands. A missing one goes right after the
// is_database= line, so with "x=1", "is_database=", "y=2" it lands before "y=2".
TEST_F(GisSettings, SetPlacesEachKeyOnItsLine) {
  struct Case {
    const char* before;
    int id;
    const char* value;
    const char* after;
  } cases[] = {
      {NEW_FILE, 1, "/t.mdb", "is_database=\ngisoutfile=\ngismdbfile=/t.mdb\n"},
      {NEW_FILE, 2, "ODBC;DSN=x", "is_database=\ngisoutfile=ODBC;DSN=x\ngismdbfile=\n"},
      {"is_database=\ngismdbfile=/t.mdb\n", 2, "/o.mdb", "is_database=\ngismdbfile=/t.mdb\ngisoutfile=/o.mdb\n"},
      {"x=1\nis_database=\ny=2\n", 1, "/t.mdb", "x=1\nis_database=\ngismdbfile=/t.mdb\ny=2\n"},
      {"x=1\nis_database=\ny=2\n", 2, "/o.mdb", "x=1\nis_database=\ngisoutfile=/o.mdb\ny=2\n"},
      // Without the anchor, the anchor is added first so the value is kept.
      {"other=1\n", 1, "/t.mdb", "is_database=\ngismdbfile=/t.mdb\nother=1\n"},
      {"", 2, "/o.mdb", "is_database=\ngisoutfile=/o.mdb\n"},
      // A later duplicate would hide the value from readers, so it goes.
      {"is_database=\ngismdbfile=a\ngismdbfile=b\n", 1, "c", "is_database=\ngismdbfile=c\n"},
      // Lines not changed stay as they were.
      {"is_database=\r\n  odd line  \r\ngismdbfile=old\r\nlast", 1, "new",
       "is_database=\r\n  odd line  \r\ngismdbfile=new\r\nlast\n"},
  };
  for (const auto& c : cases) {
    WriteFile(Gps(), c.before);
    SetGisSetting(c.id, c.value);
    EXPECT_EQ(ReadFile(Gps()), c.after) << c.before;
    // The same call also stores the value in the module settings.
    EXPECT_EQ(ReadModuleSetting(c.id), c.value);
  }
}

TEST_F(GisSettings, OtherSettingsGoToTheModuleSettingsOnly) {
  WriteFile(Gps(), NEW_FILE);
  SetGisSetting(5, "five");
  EXPECT_EQ(ReadFile(Gps()), NEW_FILE);
  // Setting 5 has the tag "&2", which is followed directly by the value.
  EXPECT_EQ(ReadFile(Ini()), "&2five\n");
}

TEST_F(GisSettings, GetReadsTheDatabasesFromGpsIniAndCopiesThem) {
  // With two gismdbfile lines the first one counts here, and the blanks and carriage return after
  // a value are not part of it.
  WriteFile(Gps(), "is_database=\ngisoutfile=ODBC;DSN=out  \r\ngismdbfile=/t.mdb\ngismdbfile=/later.mdb\n");
  CString value;
  GetGisSetting(1, value);
  EXPECT_EQ(value, "/t.mdb");
  GetGisSetting(2, value);
  EXPECT_EQ(value, "ODBC;DSN=out");
  EXPECT_EQ(ReadModuleSetting(1), "/t.mdb");
  EXPECT_EQ(ReadModuleSetting(2), "ODBC;DSN=out");
}

TEST_F(GisSettings, AnEmptyValueLeavesTheCallersText) {
  WriteFile(Gps(), NEW_FILE);
  // "#1" is the tag of setting 1, so a fallback to geoatt.ini would return this path.
  WriteFile(Ini(), "#1/from-module-settings.mdb\n");
  CString value = "previous";
  GetGisSetting(1, value);
  EXPECT_EQ(value, "previous");  // geoatt.ini is not consulted for setting 1
  // Setting 7 is read from geoatt.ini, which has no "&4" line yet, so the text stays until one is
  // written below.
  GetGisSetting(7, value);
  EXPECT_EQ(value, "previous");
  WriteFile(Ini(), "&4seven\n");
  GetGisSetting(7, value);
  EXPECT_EQ(value, "seven");
}

TEST_F(GisSettings, WithoutAUserFolderGpsIniIsNotTouched) {
  ClearLispVariable("usrdir$");
  EXPECT_EQ(GisSettingsPath(), "");
  CString value = "unchanged";
  GetGisSetting(1, value);
  EXPECT_EQ(value, "unchanged");
}

TEST_F(GisSettings, AFileThatCannotBeReadIsNotReplaced) {
  // A directory exists under the name but gives no text, which sets this case apart from a missing
  // file.
  std::filesystem::create_directory(Gps());
  EXPECT_FALSE(SetGisSettingLine(Gps(), 1, "x"));
  EXPECT_TRUE(std::filesystem::is_directory(Gps()));
}

// The password of a connect text in gps.ini reaches neither the module's
// settings nor the caller; gps.ini keeps it.
TEST_F(GisSettings, GetLeavesThePasswordOfAConnectTextInGpsIni) {
  const std::string gps = "is_database=\ngisoutfile=ODBC;DSN=out;UID=jane;PWD=secret\ngismdbfile=\n";
  WriteFile(Gps(), gps);
  CString value;
  GetGisSetting(2, value);
  // The PWD part is removed and the rest, with its last semicolon, stays.
  EXPECT_EQ(value, "ODBC;DSN=out;UID=jane;");
  EXPECT_EQ(ReadModuleSetting(2), "ODBC;DSN=out;UID=jane;");
  EXPECT_EQ(ReadFile(Ini()).find("secret"), std::string::npos);
  EXPECT_EQ(ReadFile(Gps()), gps);
}

TEST_F(GisSettings, ProcessesSettingBothDatabasesAtOnceKeepBoth) {
  WriteFile(Gps(), NEW_FILE);
  EXPECT_TRUE(RunInProcesses(2, [&](int writer) {
    // Process 0 writes setting 1 and process 1 writes setting 2. They are forked and share no
    // memory, so only the locking around the file can keep their changes apart.
    const int id = writer + 1;
    bool all = true;
    // The setter stands to the left of `&&`, so every round writes even after an earlier one
    // failed.
    for (int round = 0; round < 40; ++round)
      all = SetGisSettingLine(Gps(), id, CString(("/db" + std::to_string(id) + "-" + std::to_string(round)).c_str())) &&
            all;
    return all;
  }));
  // Rounds run from 0 to 39. A writer that started from old content would put back an earlier
  // value of the other key.
  EXPECT_EQ(ReadGisSettingLine(Gps(), 1), "/db1-39");
  EXPECT_EQ(ReadGisSettingLine(Gps(), 2), "/db2-39");
}
