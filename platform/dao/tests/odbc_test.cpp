// The same records written and read through ODBC: the SQLite ODBC driver and
// a throwaway PostgreSQL server on loopback (psqlODBC).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <glob.h>
#include <vector>

#include "dao_test_support.h"

namespace {

const char* const kOdbcFolder = "/usr/lib/x86_64-linux-gnu/odbc";

std::string FirstMatch(const std::string& pattern) {
  glob_t found{};
  std::string path;
  if (::glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[found.gl_pathc - 1];
  ::globfree(&found);
  return path;
}

// argv without a shell; the exit status, or -1.
int Run(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
  pid_t child = ::fork();
  if (child == 0) {
    FILE* out = std::freopen(output.c_str(), "a", stdout);
    if (out) ::dup2(::fileno(stdout), ::fileno(stderr));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  int port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// unixODBC reads its driver list and data sources from the files named by
// ODBCSYSINI and ODBCINI, never from the real home folder.
// The driver manager reads the files once per process, so every test of the
// process shares one configuration folder.
class OdbcTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    config_ = std::filesystem::temp_directory_path() / ("odbc_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(config_);
    WriteBytes((config_ / "odbcinst.ini").string(),
               "[SQLite3]\nDriver=" + std::string(kOdbcFolder) + "/libsqlite3odbc.so\n\n"
               "[PostgreSQL ANSI]\nDriver=" + std::string(kOdbcFolder) + "/psqlodbca.so\n");
    WriteBytes((config_ / "odbc.ini").string(),
               "[SURVEY]\nDriver=SQLite3\nDatabase=" + (config_ / "survey.db").string() + "\n");
    ::setenv("ODBCSYSINI", config_.c_str(), 1);
    ::setenv("ODBCINI", (config_ / "odbc.ini").c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("ODBCSYSINI");
    ::unsetenv("ODBCINI");
    std::filesystem::remove_all(config_);
  }
  void SetUp() override { std::filesystem::remove(config_ / "survey.db"); }

  static std::filesystem::path config_;

  // One feature record written, found by its key and GIS_KEY, edited, a
  // rolled-back change, and the table's fields as the source reports them.
  static void WriteAndReadRecords(CDaoDatabase& db) {
    CDaoTableDef def(&db);
    def.Create("POLES");
    def.CreateField("PT_ID", dbText, 255, 0x22);
    def.CreateField("GIS_KEY", dbText, 255, 0x22);
    def.CreateField("HEIGHT", dbDouble, 8, dbUpdatableField);
    def.CreateField("COUNT", dbLong, 4, dbUpdatableField);
    def.Append();

    bool listed = false;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
      CDaoTableDefInfo info;
      db.GetTableDefInfo(i, info, AFX_DAO_ALL_INFO);
      std::string upper = info.m_strName.str();
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      listed = listed || upper == "POLES" || upper.ends_with(".POLES");
      EXPECT_EQ(info.m_strConnect, "");
    }
    EXPECT_TRUE(listed);

    const char* tricky = "O'Brien [x] \"q\"";
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [POLES]");
    for (const char* id : {"101", tricky}) {
      rs.AddNew();
      rs.SetFieldValue("PT_ID", id);
      rs.SetFieldValue("GIS_KEY", "POLE");
      rs.SetFieldValue("HEIGHT", COleVariant(12.5));
      rs.SetFieldValue("COUNT", "3");
      rs.Update();
    }
    rs.Close();

    CDaoRecordset found(&db);
    found.Open(dbOpenDynaset, "SELECT * FROM [POLES] WHERE [PT_ID] = '101' AND GIS_KEY = 'POLE'");
    ASSERT_EQ(found.GetRecordCount(), 1);
    EXPECT_EQ(found.GetFieldValue("pt_id").Text(), "101");
    EXPECT_DOUBLE_EQ(found.GetFieldValue("HEIGHT").ToDouble(), 12.5);
    EXPECT_EQ(found.GetFieldValue("COUNT").ToLong(), 3);
    found.Edit();
    found.SetFieldValue("COUNT", COleVariant(4L));
    found.Update();
    found.Close();

    CDaoRecordset byParameter(&db);
    byParameter.Open(dbOpenSnapshot, "SELECT PT_ID, COUNT FROM [POLES] WHERE [PT_ID] = ? ORDER BY PT_ID",
                     {COleVariant(tricky)});
    ASSERT_EQ(byParameter.GetRecordCount(), 1);
    EXPECT_EQ(byParameter.GetFieldValue(0).Text(), tricky);
    byParameter.Close();

    db.BeginTrans();
    db.Execute("DELETE FROM [POLES]");
    db.Rollback();
    CDaoRecordset all(&db);
    all.Open(dbOpenSnapshot, "SELECT * FROM POLES WHERE PT_ID = '101'");
    ASSERT_EQ(all.GetRecordCount(), 1);
    EXPECT_EQ(all.GetFieldValue("COUNT").ToLong(), 4);
    all.Close();

    db.Execute("DELETE FROM POLES WHERE GIS_KEY = 'POLE' AND PT_ID = '101'", dbSQLPassThrough);
    EXPECT_EQ(db.GetRecordsAffected(), 1);

    CDaoTableDef open(&db);
    open.Open("POLES");
    CDaoFieldInfo info;
    open.GetFieldInfo("GIS_KEY", info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_nType, dbText);
    EXPECT_EQ(info.m_lSize, 255);
    open.GetFieldInfo("HEIGHT", info);
    EXPECT_EQ(info.m_nType, dbDouble);
  }

  TempFolder folder_;
};

std::filesystem::path OdbcTest::config_;

TEST_F(OdbcTest, SqliteDriverWritesAndReadsRecordsAndForgetsThePassword) {
  if (!std::filesystem::exists(std::string(kOdbcFolder) + "/libsqlite3odbc.so")) GTEST_SKIP() << "no SQLite ODBC driver";
  CDaoDatabase db;
  db.Open("", FALSE, FALSE, "ODBC;DSN=SURVEY;UID=jane;PWD=s3cret-Value");
  EXPECT_EQ(db.GetName(), "SURVEY;UID=jane") << "the text given after its DSN=, without the password";
  std::string connect = db.GetConnect().str();
  EXPECT_EQ(connect.rfind("ODBC;", 0), 0u) << connect;
  EXPECT_NE(connect.find("UID=jane"), std::string::npos) << connect;
  EXPECT_EQ(connect.find("s3cret"), std::string::npos) << connect;
  EXPECT_EQ(connect.find("PWD"), std::string::npos) << connect;
  EXPECT_EQ(db.QuoteIdentifier("GIS_KEY"), "\"GIS_KEY\"");
  CDaoDatabase byName;
  byName.Open("ODBC;DSN=SURVEY");
  EXPECT_EQ(byName.GetName(), "SURVEY") << "a connect text in place of the name";
  EXPECT_NO_DAO_ERROR(WriteAndReadRecords(db));
}

TEST_F(OdbcTest, AMissingDataSourceGivesAnErrorWithoutThePassword) {
  CDaoDatabase db;
  long code = 0;
  std::string error = DaoError([&] { db.Open("", FALSE, FALSE, "ODBC;DSN=NOWHERE;PWD=hidden-word"); }, &code);
  EXPECT_EQ(code, dao::kErrorOdbc);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("hidden-word"), std::string::npos) << error;
  EXPECT_FALSE(db.IsOpen());
}

// A PostgreSQL server of its own in the test's folder, run by an
// unprivileged user when the test runs as root.
class PostgresServer {
 public:
  // The server's processes become our children when their parent leaves,
  // so that they are reaped when it stops.
  explicit PostgresServer(const TempFolder& folder) : folder_(folder) { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~PostgresServer() { Stop(); }

  bool Start(std::string& why) {
    std::string initdb = FirstMatch("/usr/lib/postgresql/*/bin/initdb");
    pgCtl_ = FirstMatch("/usr/lib/postgresql/*/bin/pg_ctl");
    if (initdb.empty() || pgCtl_.empty()) return why = "no PostgreSQL server programs", false;
    if (!std::filesystem::exists(std::string(kOdbcFolder) + "/psqlodbca.so")) return why = "no psqlODBC driver", false;
    std::filesystem::path root = folder_.path() / "pg";
    std::filesystem::create_directories(root);
    data_ = (root / "data").string();
    std::string password = (root / "password").string();
    WriteBytes(password, "pg-pass-42\n");
    if (::geteuid() == 0) {
      passwd* nobody = ::getpwnam("nobody");
      if (!nobody || FirstMatch("/usr/sbin/runuser").empty()) return why = "no unprivileged user to run the server", false;
      for (const auto& path : {folder_.path(), root, std::filesystem::path(password)})
        if (::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return why = "cannot hand the folder over", false;
      prefix_ = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    }
    std::string log = (root / "log").string();
    port_ = FreePort();
    std::string initLog = (folder_.path() / "initdb.log").string();
    if (RunAs({initdb, "-D", data_, "-U", "geoatt", "--pwfile=" + password, "-A", "scram-sha-256", "-E", "UTF8",
               "--no-sync"}, initLog) != 0)
      return why = "initdb failed: " + ReadBytes(initLog), false;
    std::string options = "-p " + std::to_string(port_) + " -k " + root.string() + " -c listen_addresses=127.0.0.1";
    if (RunAs({pgCtl_, "-D", data_, "-o", options, "-l", log, "-w", "-t", "60", "start"}) != 0)
      return why = "the server did not start: " + ReadBytes(log), false;
    running_ = true;
    return true;
  }

  void Stop() {
    if (running_) RunAs({pgCtl_, "-D", data_, "-m", "fast", "-w", "stop"});
    running_ = false;
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  std::string Connect(const std::string& password) const {
    return "ODBC;Driver={PostgreSQL ANSI};Server=127.0.0.1;Port=" + std::to_string(port_) +
           ";Database=postgres;UID=geoatt;PWD=" + password + ";";
  }

 private:
  int RunAs(std::vector<std::string> argv, const std::string& log = "/dev/null") {
    argv.insert(argv.begin(), prefix_.begin(), prefix_.end());
    return Run(argv, log);
  }

  const TempFolder& folder_;
  std::vector<std::string> prefix_;
  std::string pgCtl_;
  std::string data_;
  int port_ = 0;
  bool running_ = false;
};

TEST_F(OdbcTest, PostgresWritesAndReadsTheSameRecords) {
  PostgresServer server(folder_);
  std::string why;
  if (!server.Start(why)) GTEST_SKIP() << why;

  CDaoDatabase refused;
  std::string error = DaoError([&] { refused.Open("", FALSE, FALSE, server.Connect("not-the-pass").c_str()); });
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("not-the-pass"), std::string::npos) << error;

  CDaoDatabase db;
  EXPECT_NO_DAO_ERROR(db.Open("", FALSE, FALSE, server.Connect("pg-pass-42").c_str()));
  ASSERT_TRUE(db.IsOpen());
  std::string connect = db.GetConnect().str();
  EXPECT_EQ(connect.find("pg-pass-42"), std::string::npos) << connect;
  EXPECT_NE(connect.find("geoatt"), std::string::npos) << connect;
  EXPECT_NO_DAO_ERROR(WriteAndReadRecords(db));
  db.Close();

  // What the module keeps of the source is the connect text without its
  // password; it opens the source again in the same session.
  CDaoDatabase again;
  EXPECT_NO_DAO_ERROR(again.Open("", FALSE, FALSE, connect.c_str()));
  EXPECT_TRUE(again.IsOpen());
  again.Close();
  server.Stop();
}

}  // namespace
