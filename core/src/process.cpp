#include "core/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The file to run: argv[0] itself when it names a path, else the first
// executable of that name in PATH. Found before forking, because the child may
// only make async-signal-safe calls.
std::string ResolveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = end > start ? folders.substr(start, end - start) : ".";
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

int WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// In a child: reports errno to the parent through `report` and ends.
[[noreturn]] void ReportFailure(int report) {
  int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// In the child: runs the program. Open files other than the standard three
// close at the exec.
[[noreturn]] void ExecChild(const char* program, char* const* argv, bool detach, int report) {
  // Without waiting, an intermediate child that ends at once hands the
  // program to init, so no zombie is left behind in the host.
  if (detach) {
    pid_t grandchild = fork();
    if (grandchild < 0) ReportFailure(report);
    if (grandchild > 0) _exit(0);
  }
  syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  execve(program, argv, environ);
  ReportFailure(report);
}

// Waits for `child` for at most `timeLimitMs` (none when not positive), then
// kills it; answers the wait status.
int WaitForChildWithin(pid_t child, int timeLimitMs, bool& timedOut) {
  timedOut = false;
  if (timeLimitMs <= 0) return WaitForChild(child);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
  int status = 0;
  while (true) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return status;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  timedOut = true;
  kill(child, SIGKILL);
  return WaitForChild(child);
}

// Starts argv without a shell; the child's pid, or -1 when it could not start.
pid_t StartChild(const std::vector<std::string>& argv, bool detach) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::string program = ResolveProgram(argv[0]);
  if (program.empty()) return -1;
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    ExecChild(program.c_str(), args.data(), detach, report[1]);
  }
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    return -1;
  }
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == 0) return child;  // the exec closed the pipe without a report
  WaitForChild(child);
  return -1;
}

}  // namespace

ProcessOutcome RunProcessAndWait(const std::vector<std::string>& argv, int timeLimitMs) {
  ProcessOutcome outcome;
  pid_t child = StartChild(argv, false);
  if (child < 0) return outcome;
  outcome.started = true;
  int status = WaitForChildWithin(child, timeLimitMs, outcome.timedOut);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

BOOL RunProcess(const std::vector<std::string>& argv, BOOL wait) {
  pid_t child = StartChild(argv, !wait);
  if (child < 0) return FALSE;
  WaitForChild(child);  // the program itself, or the intermediate child
  return TRUE;
}
