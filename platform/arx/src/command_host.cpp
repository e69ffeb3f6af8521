// Host commands run by acedCommand/acedCmd. A command receives the arguments
// that follow its name.
#include <map>

#include "base/text.h"
#include "host_internal.h"

namespace {

// "_.ZOOM", "._zoom" and "zoom" all name ZOOM.
std::string CommandKey(const std::string& name) {
  size_t start = name.find_first_not_of("_.");
  return base::UpperAscii(start == std::string::npos ? std::string() : name.substr(start));
}

int Regen(const resbuf*) { return RTNORM; }

bool IsNumber(const resbuf* rb) { return rb && (rb->restype == RTREAL || rb->restype == RTSHORT); }

// ZOOM "_C" centre [height] moves the view; every other form leaves it as it is.
int Zoom(const resbuf* args) {
  arx::Document* document = arx::CurrentDocument();
  if (!document || !args || args->restype != RTSTR || CommandKey(args->resval.rstring) != "C") return RTNORM;
  const resbuf* centre = args->rbnext;
  if (!centre || (centre->restype != RTPOINT && centre->restype != RT3DPOINT)) return RTERROR;
  arx::View view = arx::DocumentView(document);
  view.centre[0] = centre->resval.rpoint[0];
  view.centre[1] = centre->resval.rpoint[1];
  const resbuf* height = centre->rbnext;
  if (IsNumber(height)) view.height = height->restype == RTREAL ? height->resval.rreal : height->resval.rint;
  arx::SetDocumentView(document, view);
  return RTNORM;
}

std::map<std::string, arx::HostCommand>& Commands() {
  static std::map<std::string, arx::HostCommand> commands = {
      {"REGEN", Regen}, {"ZOOM", Zoom}, {"INSERT", arx::detail::InsertCommand}, {"LAYER", arx::detail::LayerCommand}};
  return commands;
}

}  // namespace

namespace arx {

void RegisterHostCommand(const std::string& name, HostCommand command) {
  Commands()[CommandKey(name)] = std::move(command);
}

bool IsHostCommand(const std::string& name) { return Commands().count(CommandKey(name)) != 0; }

}  // namespace arx

int acedCmd(const resbuf* list) {
  if (!list) return RTNORM;
  if (list->restype != RTSTR || !list->resval.rstring) return RTERROR;
  auto it = Commands().find(CommandKey(list->resval.rstring));
  if (it == Commands().end()) {
    acutPrintf("\nUnknown command \"%s\".", list->resval.rstring);
    return RTERROR;
  }
  // The command may replace itself while it runs.
  arx::HostCommand command = it->second;
  return command(list->rbnext);
}

int acedCommand(int restype, ...) {
  va_list args;
  va_start(args, restype);
  resbuf* list = acutBuildListV(restype, args);
  va_end(args);
  int status = acedCmd(list);
  acutRelRb(list);
  return status;
}
