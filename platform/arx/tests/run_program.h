// Other programs run from the tests: ezdxf and GDAL judge the files written
// here and write files for the reader.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs a program (no shell) and returns its standard output; *status gets
// its exit status.
inline std::string RunProgram(std::vector<std::string> argv, int* status) {
  int pipes[2];
  if (pipe(pipes) != 0) return "";
  pid_t child = fork();
  if (child == 0) {
    dup2(pipes[1], 1);
    close(pipes[0]);
    close(pipes[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipes[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipes[0]);
  waitpid(child, status, 0);
  return out;
}

inline bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

inline bool HaveEzdxf() {
  if (access("/usr/bin/python3", X_OK) != 0) return false;
  int status = 0;
  RunProgram({"/usr/bin/python3", "-c", "import ezdxf"}, &status);
  return Succeeded(status);
}
