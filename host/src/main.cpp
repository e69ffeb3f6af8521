// tavo: the host program. See tavo --help.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tavo/console.h"
#include "tavo/options.h"
#include "tavo/session.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tavo::HostOptions options;
  std::string error;
  if (!tavo::ParseOptions(args, options, &error)) {
    std::fprintf(stderr, "tavo: %s\n\n%s", error.c_str(), tavo::UsageText().c_str());
    // Status 2 marks a bad command line; a failed session gives 1.
    return 2;
  }
  // Looked at only after parsing succeeded, so a bad option beside --help still ends in the error
  // above.
  if (options.help) {
    std::fputs(tavo::UsageText().c_str(), stdout);
    return 0;
  }
  tavo::InstallInterruptHandler();
  const std::string userFolder = tavo::UserFolder();
  // An empty history path makes the terminal reader neither load nor write a history.
  std::unique_ptr<tavo::LineReader> console =
      tavo::MakeStandardInputReader(userFolder.empty() ? std::string() : userFolder + "history");
  return tavo::RunSession(options, *console);
}
