/*
 * Turns the command line into the host's options and supplies the usage text. Arguments are taken
 * from left to right, an option consuming the argument after it as its value, and the first
 * mistake ends the parse with a message. The drawing is the one argument that needs no option
 * name.
 */
#include "tavo/options.h"

namespace tavo {

namespace {

// The prefix "script:" is 7 characters long, so a longer text has a file name after it; whether
// that file exists is not checked here.
bool IsValidUi(const std::string& ui) { return ui == "qt" || (ui.rfind("script:", 0) == 0 && ui.size() > 7); }

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, HostOptions& options, std::string* error) {
  // Starts from the defaults, so nothing from an earlier parse survives. After a failure the
  // options may be partly filled and are not meant for use.
  options = HostOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves i onto it, so the loop does not read it again as an
    // option. The value may itself begin with a dash: "--load --save" names a module "--save". A
    // missing or empty value is an error.
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = arg + " needs a value";
        return false;
      }
      target = args[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--load") {
      std::string module;
      if (!value(module)) return false;
      // Modules add up in the order given, which is also their loading order; the other options
      // keep the last value.
      options.modules.push_back(module);
    } else if (arg == "--script") {
      if (!value(options.script)) return false;
    } else if (arg == "--save") {
      if (!value(options.saveAs)) return false;
    } else if (arg == "--ui") {
      if (!value(options.ui)) return false;
      if (!IsValidUi(options.ui)) {
        *error = "--ui takes script:FILE or qt, not " + options.ui;
        return false;
      }
    } else if (arg.rfind("-", 0) == 0) {
      *error = "unknown option " + arg;
      return false;
    } else if (options.drawing.empty()) {
      // Reached only by arguments that do not begin with a dash.
      options.drawing = arg;
    } else {
      *error = "only one drawing can be opened: " + arg;
      return false;
    }
  }
  return true;
}

std::string UsageText() {
  return "usage: tavo [drawing.dxf] [--load module]... [--script file.lsp] [--ui script:FILE|qt]\n"
         "            [--save out.dxf]\n"
         "\n"
         "Opens the drawing (or a new one), loads the modules and reads AutoLISP at the\n"
         "Command: prompt, or runs the script and ends. --save writes the drawing at the end.\n"
         "\n"
         "In a script, a line that begins with '>' answers a prompt of the expression above it,\n"
         "in order: '> text' answers text, '>' alone answers Enter and '> ^C' cancels.\n"
         "A script stops at its first error.\n"
         "\n"
         "Forms libraries: the prompting dialog offers the forms of the output database\n"
         "(\"Use MDB Form:\") when the registry names an Access version and the library\n"
         "lies in the module folder (operation 1's first argument): the key\n"
         "HKEY_CLASSES_ROOT\\.mdb\\Access.Application.9 chooses formsx00.dll, else the\n"
         "value Access.Application.8 as the first value of HKEY_CLASSES_ROOT\\.mdb chooses\n"
         "formsx97.dll; without either the forms stay off. The registry is the file\n"
         "$GEOATT_REGISTRY_FILE, else $XDG_CONFIG_HOME/geoatt/registry.reg\n"
         "(~/.config/geoatt/registry.reg); add to it, for formsx00.dll:\n"
         "    [HKEY_CLASSES_ROOT\\.mdb\\Access.Application.9]\n"
         "or, for formsx97.dll:\n"
         "    [HKEY_CLASSES_ROOT\\.mdb]\n"
         "    @=sz:Access.Application.8\n";
}

}  // namespace tavo
