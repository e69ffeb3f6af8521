// The point-group manager: named groups of points, kept in a text file beside
// the coordinate file (same folder and name, ".grp"), one group a line:
//   NAME=range
//
//   (kf:pointgroupmanager path "ParseRange" range...) -> the range with every
//       GROUP[NAME] item replaced by the group's range, and a bare GROUP item by
//       every group; an unknown group is left out with a message.
//   (kf:pointgroupmanager path "SetGroup" name range) -> T
//   (kf:pointgroupmanager path "DeleteGroup" name)    -> T, or nil when missing
//   (kf:pointgroupmanager path "ListGroups")          -> (name ...) or nil
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "arx/resbuf_text.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text.h"
#include "companion/module.h"

namespace {

// Group text is expanded at depths 1 to 8, and at depth 8 any further GROUP item gives nothing.
// This is what ends a group that names itself: with A=1,GROUP[A], the range GROUP[A] comes out as
// eight 1s joined by commas.
constexpr int MAX_NESTING = 8;  // groups that name groups, to a limit

using Groups = std::map<std::string, std::string>;  // upper-case name -> range

std::string GroupFilePath(const std::string& coordPath) { return base::PathWithoutExtension(coordPath) + ".grp"; }

// Text of blanks alone must return early, since substr would throw on npos.
std::string Trim(std::string text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// A file that can't be opened gives no groups. The first '=' splits the line, so a range may hold
// one itself; of two lines with the same name the later wins. Lines without '=' or without a name
// are skipped, and so vanish at the next WriteGroups.
Groups ReadGroups(const std::string& file) {
  Groups groups;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string name = base::UpperAscii(Trim(line.substr(0, equals)));
    if (!name.empty()) groups[name] = Trim(line.substr(equals + 1));
  }
  return groups;
}

// Replaces the whole file from the map, so the lines come out in name order.
bool WriteGroups(const std::string& file, const Groups& groups) {
  std::string text;
  for (const auto& [name, range] : groups) text += name + "=" + range + "\n";
  return base::ReplaceFileSafely(file, text);
}

// An '=' or a line break in a name would split its line wrongly in ReadGroups, and a ']' would end
// it early in ExpandItem. Expects the name already trimmed.
bool IsValidName(const std::string& name) { return !name.empty() && name.find_first_of(",[]=\n") == std::string::npos; }

std::string Expand(const std::string& range, const Groups& groups, int depth);

// Gives the text that stands for one trimmed item. Anything not beginning with GROUP, in any case,
// comes back unchanged.
std::string ExpandItem(const std::string& item, const Groups& groups, int depth) {
  if (base::UpperAscii(item).compare(0, 5, "GROUP") != 0) return item;
  std::vector<std::string> parts;
  if (item.size() > 5 && item[5] == '[') {
    // The name starts at index 6, after "GROUP[". In "group[ab]" the ']' is at 8, so 2 characters
    // are taken and looked up as AB; without a ']' the name runs to the end.
    std::string name = base::UpperAscii(
        Trim(item.substr(6, item.find(']') == std::string::npos ? std::string::npos : item.find(']') - 6)));
    auto group = groups.find(name);
    if (group == groups.end()) {
      acutPrintf("\nUnknown point group: %s", name.c_str());
      return "";
    }
    parts.push_back(group->second);
  } else {
    for (const auto& [name, members] : groups) parts.push_back(members);
  }
  std::string joined;
  for (const std::string& part : parts) {
    std::string expanded = depth < MAX_NESTING ? Expand(part, groups, depth + 1) : "";
    // Empty expansions are passed over so that no stray comma enters the range.
    if (!expanded.empty()) joined += (joined.empty() ? "" : ",") + expanded;
  }
  return joined;
}

// Items are split at ',' except inside a group's brackets.
std::string Expand(const std::string& range, const Groups& groups, int depth) {
  // With the group "A B" holding 20,21, the range "1-5, group[a b],,9" becomes "1-5,20,21,9":
  // blanks around items and empty items drop out.
  std::string result, item;
  int brackets = 0;
  auto flush = [&] {
    std::string expanded = ExpandItem(Trim(item), groups, depth);
    if (!expanded.empty()) result += (result.empty() ? "" : ",") + expanded;
    item.clear();
  };
  for (char c : range) {
    if (c == '[') ++brackets;
    // A ']' with no open '[' is ignored; a negative count would stop later commas from splitting.
    if (c == ']' && brackets > 0) --brackets;
    if (c == ',' && brackets == 0) flush();
    else item += c;
  }
  // The last item has no comma after it to flush it.
  flush();
  return result;
}

// A text that fits one piece is answered as a string, otherwise the chain goes back as a list, so
// callers must accept both.
void ReturnText(const std::string& text) {
  resbuf* pieces = StringToResbufChain(text.c_str(), nullptr);
  if (pieces && !pieces->rbnext) acedRetStr(pieces->resval.rstring);
  else acedRetList(pieces);
  acutRelRb(pieces);
}

// The group file is read afresh on every call, so nothing is remembered between calls. Commands
// match in any case; a known command with unsuitable arguments falls through to the final nil.
void PointGroupManager(const resbuf* args) {
  if (!args || args->restype != RTSTR || !args->rbnext || args->rbnext->restype != RTSTR) {
    acedRetNil();
    return;
  }
  std::string file = GroupFilePath(args->resval.rstring);
  std::string command = args->rbnext->resval.rstring;
  const resbuf* rest = args->rbnext->rbnext;
  Groups groups = ReadGroups(file);
  if (strcasecmp(command.c_str(), "ParseRange") == 0) {
    if (!rest || rest->restype != RTSTR) {
      acedRetNil();
      return;
    }
    CMallocString range;
    // The whole remaining chain is handed over, as a range may be spread over several arguments.
    ResbufChainToString(rest, range);
    ReturnText(Expand(range.c_str(), groups, 0));
  } else if (strcasecmp(command.c_str(), "SetGroup") == 0 && rest && rest->restype == RTSTR && rest->rbnext &&
             rest->rbnext->restype == RTSTR && IsValidName(Trim(rest->resval.rstring))) {
    // The upper-case key makes a name differing only in case replace the existing group.
    groups[base::UpperAscii(Trim(rest->resval.rstring))] = Trim(rest->rbnext->resval.rstring);
    WriteGroups(file, groups) ? acedRetT() : acedRetNil();
  } else if (strcasecmp(command.c_str(), "DeleteGroup") == 0 && rest && rest->restype == RTSTR) {
    bool erased = groups.erase(base::UpperAscii(Trim(rest->resval.rstring))) > 0;
    // A missing group leaves the file unwritten; T needs both the removal and the write to
    // succeed.
    erased&& WriteGroups(file, groups) ? acedRetT() : acedRetNil();
  } else if (strcasecmp(command.c_str(), "ListGroups") == 0) {
    resbuf* names = nullptr;
    // Points at the link to fill next, so the first name needs no special case.
    resbuf** tail = &names;
    for (const auto& [name, range] : groups) {
      *tail = acutNewString(name.c_str());
      tail = &(*tail)->rbnext;
    }
    acedRetList(names);
    acutRelRb(names);
  } else {
    acedRetNil();
  }
}

// An entry's index is its function code.
const companion::LispFunction FUNCTIONS[] = {{"kf:pointgroupmanager", PointGroupManager}};

}  // namespace

extern "C" COMPANION_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId) {
  return companion::HandleMessage(FUNCTIONS, message, appId);
}
