// Database files made by another program: the sqlite3 command-line tool runs
// a script on a file, as a user or a GIS script would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// Runs the sqlite3 tool on `path` with `script` on its standard input; the
// test fails when the tool reports an error.
inline void RunSqliteTool(const std::string& path, const std::string& script) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(input[0], 0);
    ::close(input[0]);
    ::close(input[1]);
    ::execl("/usr/bin/sqlite3", "sqlite3", "-bail", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  std::string text = script + "\n";
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(input[1], text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(input[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "sqlite3 failed on " << path << ":\n" << script;
}
