/*
 * Turns a PrintSheet into paper or a PDF. PrintSheetOut reads one module setting and picks the
 * route from it: a path ending in .pdf sends the PrintSheetFile format to the PDF writer, while
 * other values send PrintSheetText to lp. Both routes pass through one temporary file, which is
 * deleted before the function returns.
 */
#include "template/print_service.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/safe_file.h"
#include "core/lisp.h"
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
        // A cell that fills its column still gets one blank after it: with width 10, "ABC" is
        // padded to 10 characters, but a 12-character text becomes 13. The last cell is left
        // unpadded, so widths needs an entry for each column but the last.
        if (col + 1 < row.size()) cell.resize(std::max(cell.size() + 1, static_cast<size_t>(sheet.widths[col])), ' ');
        line += cell;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
    }
  }
  return text;
}

namespace {

constexpr const char* PDF_WRITER = "tavoprint";

// COLORREF keeps red in its low byte, so RGB(255, 0, 0), which is 0x0000ff, gives "#ff0000". Eight
// bytes hold the '#', six digits and the terminator.
std::string ColourText(COLORREF colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour & 0xff),
                static_cast<unsigned>((colour >> 8) & 0xff), static_cast<unsigned>((colour >> 16) & 0xff));
  return text;
}

// A cell's text on one line of the sheet file.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r' || c == '\f') c = ' ';
  return text;
}

// The length test refuses a bare ".pdf", which has no file name.
bool IsPdfPath(const CString& target) { return target.GetLength() > 4 && target.Right(4).CompareNoCase(".pdf") == 0; }

std::vector<std::string> SpoolerArgs(const PrintSheet& sheet, const CString& printer, const std::string& file) {
  std::vector<std::string> argv{"lp", "-t", sheet.jobName.str()};
  if (!printer.IsEmpty()) argv.insert(argv.end(), {"-d", printer.str()});
  // Ends lp's options, so the file name is taken as an operand.
  argv.push_back("--");
  argv.push_back(file);
  return argv;
}

std::vector<std::string> PdfWriterArgs(const CString& pdfPath, const std::string& file) {
  CString exeDir;
  GetLispVariable(exeDir, "exedir$");
  // Joined without a separator, so exedir$ has to end in one.
  return {(exeDir + PDF_WRITER).str(), file, pdfPath.str()};
}

}  // namespace

// Line one is the job name, line two the widths. Each cell then takes three tab-separated fields
// (background, foreground, text), so a row of two cells has six. OneLine keeps cell text from
// adding separators.
std::string PrintSheetFile(const PrintSheet& sheet) {
  std::string text = OneLine(sheet.jobName.str()) + "\n";
  for (size_t col = 0; col < sheet.widths.size(); ++col) text += (col ? "\t" : "") + std::to_string(sheet.widths[col]);
  text += "\n";
  for (size_t page = 0; page < sheet.pages.size(); ++page) {
    if (page > 0) text += "\f\n";
    for (const auto& row : sheet.pages[page]) {
      for (size_t col = 0; col < row.size(); ++col)
        text += (col ? "\t" : "") + ColourText(row[col].background) + "\t" + ColourText(row[col].foreground) + "\t" +
                OneLine(row[col].text.str());
      text += "\n";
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
  // mkstemp has created the file and put its real name into pattern; the writing below goes by
  // path.
  close(file);
  const std::string path = pattern;
  bool printed = false;
  const CString target = ReadModuleSetting(SETTING_PRINT_TARGET);
  const bool toPdf = IsPdfPath(target);
  if (!base::ReplaceFileSafely(path, toPdf ? PrintSheetFile(sheet) : PrintSheetText(sheet))) {
    error = "Cannot write the print file.";
  } else {
    const ProcessOutcome outcome =
        RunProcessAndWait(toPdf ? PdfWriterArgs(target, path) : SpoolerArgs(sheet, target, path));
    printed = outcome.Succeeded();
    const char* what = toPdf ? "the PDF writer" : "the print spooler (lp)";
    // A process that did not start has no exit status to report, so this case is tested first.
    if (!outcome.started) error.Format("Cannot start %s.", what);
    else if (!printed && toPdf) error = "Cannot write the PDF file " + target + ".";
    else if (!printed) error.Format("The print spooler refused the job (exit status %d).", outcome.exitCode);
  }
  std::remove(path.c_str());
  return printed;
}
