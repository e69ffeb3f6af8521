// ODBC tests' helpers: the folder of Debian's ODBC drivers, programs run
// without a shell, and a throwaway PostgreSQL server on loopback. Tests that
// use them point ODBCINI and ODBCSYSINI at files of their own.
#pragma once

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

namespace odbc_test {

inline const char* const kOdbcFolder = "/usr/lib/x86_64-linux-gnu/odbc";

// A configuration folder of the test's own, with the SQLite and PostgreSQL
// drivers and one SQLite data source `dsn` over `database` in that folder;
// ODBCSYSINI and ODBCINI point at it, so unixODBC never reads the real home.
inline std::filesystem::path ConfigureOdbc(const std::string& folderPrefix, const std::string& dsn,
                                           const std::string& database) {
  std::filesystem::path config = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(::getpid()));
  std::filesystem::create_directories(config);
  WriteBytes((config / "odbcinst.ini").string(), "[SQLite3]\nDriver=" + std::string(kOdbcFolder) +
                                                     "/libsqlite3odbc.so\n\n"
                                                     "[PostgreSQL ANSI]\nDriver=" +
                                                     std::string(kOdbcFolder) + "/psqlodbca.so\n");
  WriteBytes((config / "odbc.ini").string(),
             "[" + dsn + "]\nDriver=SQLite3\nDatabase=" + (config / database).string() + "\n");
  ::setenv("ODBCSYSINI", config.c_str(), 1);
  ::setenv("ODBCINI", (config / "odbc.ini").c_str(), 1);
  return config;
}

inline std::string FirstMatch(const std::string& pattern) {
  glob_t found{};
  std::string path;
  if (::glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[found.gl_pathc - 1];
  ::globfree(&found);
  return path;
}

// argv without a shell; the exit status, or -1.
inline int Run(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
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

inline int FreePort() {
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
      if (!nobody || FirstMatch("/usr/sbin/runuser").empty())
        return why = "no unprivileged user to run the server", false;
      for (const auto& path : {folder_.path(), root, std::filesystem::path(password)})
        if (::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
          return why = "cannot hand the folder over", false;
      prefix_ = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    }
    std::string log = (root / "log").string();
    port_ = FreePort();
    std::string initLog = (folder_.path() / "initdb.log").string();
    if (RunAs({initdb, "-D", data_, "-U", "geoatt", "--pwfile=" + password, "-A", "scram-sha-256", "-E", "UTF8",
               "--no-sync"},
              initLog) != 0)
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
}  // namespace odbc_test
