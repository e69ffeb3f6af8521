#include "template/print_service.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/safe_file.h"
#include "core/module_settings.h"
#include "core/process.h"

std::string PrintSheetText(const PrintSheet& sheet) {
  std::string text;
  for (size_t page = 0; page < sheet.pages.size(); ++page) {
    if (page > 0) text += "\f";
    for (const auto& row : sheet.pages[page]) {
      std::string line;
      for (size_t col = 0; col < row.size(); ++col) {
        std::string cell = row[col].text.str();
        if (col + 1 < row.size()) cell.resize(std::max(cell.size() + 1, static_cast<size_t>(sheet.widths[col])), ' ');
        line += cell;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
    }
  }
  return text;
}

bool PrintSheetOut(const PrintSheet& sheet, CString& error) {
  char pattern[] = "/tmp/geoatt-print-XXXXXX";
  const int file = mkstemp(pattern);
  if (file < 0) {
    error = "Cannot write the print file.";
    return false;
  }
  close(file);
  const std::string path = pattern;
  bool printed = false;
  if (!base::ReplaceFileSafely(path, PrintSheetText(sheet))) {
    error = "Cannot write the print file.";
  } else {
    std::vector<std::string> argv{"lp", "-t", sheet.jobName.str()};
    const CString printer = ReadModuleSetting(SETTING_PRINT_TARGET);
    if (!printer.IsEmpty()) argv.insert(argv.end(), {"-d", printer.str()});
    argv.push_back("--");
    argv.push_back(path);
    const ProcessOutcome outcome = RunProcessAndWait(argv);
    printed = outcome.Succeeded();
    if (!outcome.started) error = "Cannot start the print spooler (lp).";
    else if (!printed) error.Format("The print spooler refused the job (exit status %d).", outcome.exitCode);
  }
  std::remove(path.c_str());
  return printed;
}
