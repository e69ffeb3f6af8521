/*
 * Turns the text of a UI script into a list of steps, one per line. ParseScript cuts each line
 * into words, looks the first one up in a table of verbs and lets that verb's parser fill a
 * ScriptStep, which a driver later plays against the dialogs. A parser reports trouble as a
 * returned string, and ParseScript makes of it an error that names the line. A dialog line gives
 * no step; its id sticks to the steps after it. Describe goes the other way and writes a step in
 * the script's words for error messages.
 */
#include "ui/script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "base/text.h"

namespace ui {
namespace {

// Splits a line into words; a double-quoted word may hold blanks, and "\""
// and "\\" inside it stand for a quote and a backslash.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error) {
  // words and quoted grow together, so quoted[n] tells whether words[n] stood in quotes. The
  // parsers need this to tell the index 2 from the text "2".
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash takes the next character as it is, except that \n becomes a line break. A
        // backslash at the very end of the line has nothing to take and counts as an ordinary
        // character.
        if (c == '\\' && i < line.size()) {
          char next = line[i++];
          word += next == 'n' ? '\n' : next;
          continue;
        }
        word += c;
      }
      if (!closed) {
        error = "unterminated text";
        return false;
      }
      // An empty pair of quotes still gives a word, so a step can carry an empty text without
      // upsetting the word count.
      words.push_back(word);
      quoted.push_back(true);
      continue;
    }
    // A bare word runs to the next blank. A quote inside it is an ordinary character, since only
    // one at the start of a word opens a text.
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.push_back(line.substr(i, end - i));
    quoted.push_back(false);
    i = end;
  }
  return true;
}

// Base 0 lets strtol read 0x1F as 31 and 010 as 8 besides plain decimals. The whole word must be a
// number: 12x stops at the x, so *end is not zero and the word is refused. On failure value keeps
// what it had.
bool ParseInt(const std::string& word, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long parsed = std::strtol(word.c_str(), &end, 0);
  if (!end || *end) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

// Case does not matter. Function keys are computed rather than listed: f5 gives VK_F1 + 4, and f13
// is out of range. 0 stands for an unknown name, which ParseKey turns into an error.
UINT KeyFromName(const std::string& name) {
  static const std::map<std::string, UINT> keys = {
      {"enter", VK_RETURN}, {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},    {"tab", VK_TAB},
      {"space", VK_SPACE},  {"up", VK_UP},         {"down", VK_DOWN},     {"left", VK_LEFT},     {"right", VK_RIGHT},
      {"home", VK_HOME},    {"end", VK_END},       {"delete", VK_DELETE}, {"insert", VK_INSERT}, {"backspace", VK_BACK},
      {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT},
  };
  std::string key = base::LowerAscii(name);
  if (auto found = keys.find(key); found != keys.end()) return found->second;
  int number = 0;
  if (key.size() >= 2 && key[0] == 'f' && ParseInt(key.substr(1), number) && number >= 1 && number <= 12) {
    return VK_F1 + static_cast<UINT>(number - 1);
  }
  return 0;
}

// Gives 0 for an unknown name. No answer in the table has that value, so ParseMessageBox can test
// for it.
int AnswerFromName(const std::string& name) {
  static const std::map<std::string, int> answers = {
      {"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},       {"no", IDNO},
      {"retry", IDRETRY}, {"abort", IDABORT},   {"ignore", IDIGNORE},
  };
  auto found = answers.find(base::LowerAscii(name));
  return found == answers.end() ? 0 : found->second;
}

CString ScriptStep::Describe() const {
  // Indexed by the value of Kind, so the order here must follow the enumeration. select and
  // cellcombo stand twice because picking by index and picking by text are two kinds with one
  // verb.
  static const char* names[] = {"click",  "text",      "select",    "select",    "dblclick", "tree",
                                "expand", "collapse",  "menu",      "menukeys",  "focus",    "key",
                                "wait",   "close",     "maximize",  "restore",   "msgbox",   "file",
                                "cell",   "cellcombo", "cellcombo", "cellcheck", "cellfocus"};
  CString text = names[static_cast<int>(kind)];
  if (kind == Kind::ChooseMenu || kind == Kind::ChooseMenuKeys) text += " \"" + this->text + "\"";
  else if (kind != Kind::Key && kind != Kind::Wait && !IsWindowStep() && !IsAnswer()) text.AppendFormat(" %d", control);
  // Relies on the cell kinds being the last of the enumeration, from TypeCell on. The grid's id is
  // already in the text, so a step reads like "cell 1027 2 3": grid, column, row.
  if (kind >= Kind::TypeCell) text.AppendFormat(" %d %d", col, row);
  // Only a step read from a script has a line number; one queued by code is described without it.
  if (line > 0) text.AppendFormat(" (line %d)", line);
  return text;
}

namespace {

// One line of a script, split into words, and the step it makes.
struct StepLine {
  std::string verb;  // lower case
  std::vector<std::string> words;
  std::vector<bool> quoted;
  // Refers to the step that ParseScript holds, so whatever a parser sets here is what gets stored.
  ScriptStep& step;

  // The count includes the verb: "click 1004" is two words.
  bool Needs(size_t count) const { return words.size() == count; }
  // Does more than test: it also stores the id in the step.
  bool Control() const { return words.size() > 1 && ParseInt(words[1], step.control); }
};

// A verb's parser fills the step and gives "" or what is wrong with the line.
using StepParser = std::string (*)(StepLine& line);

std::string ParseClickOrFocus(StepLine& l) {
  if (!l.Needs(2) || !l.Control()) return l.verb + " needs a control id";
  l.step.kind = l.verb == "click" ? ScriptStep::Kind::Click : ScriptStep::Kind::Focus;
  return "";
}

std::string ParseText(StepLine& l) {
  if (!l.Needs(3) || !l.Control()) return "text needs a control id and a text";
  l.step.kind = ScriptStep::Kind::TypeText;
  l.step.text = l.words[2];
  return "";
}

// "select 1062 2" picks the item at index 2, and "select 1062 "2"" the item that reads 2. A bare
// word that is no number, such as fig, counts as a text too. The verb add differs only in setting
// extend.
std::string ParseSelect(StepLine& l) {
  if (!l.Needs(3) || !l.Control()) return l.verb + " needs a control id and an item";
  l.step.extend = l.verb == "add";
  if (!l.quoted[2] && ParseInt(l.words[2], l.step.index)) {
    l.step.kind = ScriptStep::Kind::SelectIndex;
  } else {
    l.step.kind = ScriptStep::Kind::SelectText;
    l.step.text = l.words[2];
  }
  return "";
}

std::string ParseCell(StepLine& l) {
  const bool withText = l.verb == "cell" || l.verb == "cellcombo";
  ScriptStep& step = l.step;
  // Evaluated from left to right, so the words are read only once their number is known to be
  // right.
  if (!l.Needs(withText ? 5 : 4) || !l.Control() || !ParseInt(l.words[2], step.col) || !ParseInt(l.words[3], step.row))
    return l.verb + " needs a grid id, a column, a row" + (withText ? " and a text" : "");
  if (l.verb == "cell") {
    step.kind = ScriptStep::Kind::TypeCell;
    step.text = l.words[4];
  } else if (l.verb == "cellcombo") {
    // The same rule as in ParseSelect: a bare number is an index, anything else a text.
    step.kind = !l.quoted[4] && ParseInt(l.words[4], step.index) ? ScriptStep::Kind::PickCellIndex
                                                                 : ScriptStep::Kind::PickCellText;
    step.text = l.words[4];
  } else {
    step.kind = l.verb == "cellcheck" ? ScriptStep::Kind::ToggleCellCheck : ScriptStep::Kind::FocusCell;
  }
  return "";
}

std::string ParseDoubleClick(StepLine& l) {
  if (!l.Needs(3) || !l.Control() || !ParseInt(l.words[2], l.step.index))
    return "dblclick needs a control id and an index";
  l.step.kind = ScriptStep::Kind::DoubleClickItem;
  return "";
}

std::string ParseTree(StepLine& l) {
  if (!l.Needs(3) || !l.Control()) return l.verb + " needs a control id and a path";
  l.step.kind = l.verb == "tree"     ? ScriptStep::Kind::SelectTree
                : l.verb == "expand" ? ScriptStep::Kind::ExpandTree
                                     : ScriptStep::Kind::CollapseTree;
  l.step.text = l.words[2];
  return "";
}

std::string ParseMenu(StepLine& l) {
  if (!l.Needs(2)) return l.verb == "menu" ? "menu needs a path" : "menukeys needs the mnemonics";
  l.step.kind = l.verb == "menu" ? ScriptStep::Kind::ChooseMenu : ScriptStep::Kind::ChooseMenuKeys;
  l.step.text = l.words[1];
  return "";
}

std::string ParseKey(StepLine& l) {
  if (!l.Needs(2)) return "key needs a key name";
  std::string name = base::LowerAscii(l.words[1]);
  // The prefix comes off before the lookup, so shift+tab becomes VK_TAB with shift set.
  if (name.rfind("shift+", 0) == 0) {
    l.step.shift = true;
    name = name.substr(6);
  }
  l.step.kind = ScriptStep::Kind::Key;
  // Exactly one letter or digit may follow alt+, hence the five characters. Something longer, such
  // as alt+f4, goes to KeyFromName with its prefix, is not found there and ends as an unknown key.
  if (name.rfind("alt+", 0) == 0 && name.size() == 5 && std::isalnum(static_cast<unsigned char>(name[4]))) {
    // The key code of a letter is its capital.
    l.step.alt = true;
    l.step.key = static_cast<UINT>(static_cast<unsigned char>(base::AsciiUpper(name[4])));
  } else {
    l.step.key = KeyFromName(name);
  }
  return l.step.key ? "" : "unknown key '" + l.words[1] + "'";
}

std::string ParseWait(StepLine& l) {
  // Read as a signed number first, so that -1 is refused instead of becoming a huge unsigned wait.
  int ms = 0;
  if (!l.Needs(2) || !ParseInt(l.words[1], ms) || ms < 0) return "wait needs milliseconds";
  l.step.kind = ScriptStep::Kind::Wait;
  l.step.milliseconds = static_cast<unsigned>(ms);
  return "";
}

// The caption's boxes: close, maximize, restore.
std::string ParseWindowStep(StepLine& l) {
  if (!l.Needs(1)) return l.verb + " takes nothing more";
  using Kind = ScriptStep::Kind;
  l.step.kind = l.verb == "close" ? Kind::Close : l.verb == "maximize" ? Kind::Maximize : Kind::Restore;
  return "";
}

std::string ParseMessageBox(StepLine& l) {
  if (l.words.size() < 2 || l.words.size() > 3) return "msgbox needs an answer and may name the text";
  l.step.kind = ScriptStep::Kind::AnswerMessageBox;
  l.step.answer = AnswerFromName(l.words[1]);
  if (!l.step.answer) return "unknown answer '" + l.words[1] + "'";
  // The text the box is expected to show. Without a third word it stays empty, and the driver then
  // accepts whatever the box says.
  if (l.words.size() == 3) l.step.text = l.words[2];
  return "";
}

std::string ParseFile(StepLine& l) {
  if (l.words.size() < 2) return "file needs a path or cancel";
  l.step.kind = ScriptStep::Kind::AnswerFileDialog;
  // Only a lone, bare cancel cancels. In quotes or beside other words it is a path, so a file of
  // that name can still be chosen.
  if (l.words.size() == 2 && !l.quoted[1] && base::LowerAscii(l.words[1]) == "cancel") l.step.cancel = true;
  else
    for (size_t i = 1; i < l.words.size(); ++i) l.step.paths.push_back(l.words[i].c_str());
  return "";
}

// The keys are lower case because ParseScript lowers the verb before it looks here. Verbs that
// share a parser are told apart inside it by StepLine::verb.
const std::map<std::string, StepParser>& StepParsers() {
  static const std::map<std::string, StepParser> parsers = {
      {"click", ParseClickOrFocus},  {"focus", ParseClickOrFocus},
      {"text", ParseText},           {"select", ParseSelect},
      {"add", ParseSelect},          {"cell", ParseCell},
      {"cellcombo", ParseCell},      {"cellcheck", ParseCell},
      {"cellfocus", ParseCell},      {"dblclick", ParseDoubleClick},
      {"tree", ParseTree},           {"expand", ParseTree},
      {"collapse", ParseTree},       {"menu", ParseMenu},
      {"menukeys", ParseMenu},       {"key", ParseKey},
      {"wait", ParseWait},           {"close", ParseWindowStep},
      {"maximize", ParseWindowStep}, {"restore", ParseWindowStep},
      {"msgbox", ParseMessageBox},   {"file", ParseFile},
  };
  return parsers;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  UINT dialogId = 0;
  // Steps gather here and reach the caller's list only after the last line, so a bad line leaves
  // that list as it was.
  std::vector<ScriptStep> parsed;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // getline cuts at the line feed only, so a file with CRLF line ends leaves a carriage return
    // behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string splitError;
    if (!SplitWords(line, words, quoted, splitError)) return fail(splitError);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string verb = base::LowerAscii(words[0]);
    if (verb == "dialog") {
      int id = 0;
      if (words.size() != 2 || !ParseInt(words[1], id) || id < 0) return fail("dialog needs a template id");
      // Holds until the next dialog line. Steps before the first one carry 0, which the driver
      // takes as fitting whatever dialog shows.
      dialogId = static_cast<UINT>(id);
      continue;
    }
    auto parser = StepParsers().find(verb);
    if (parser == StepParsers().end()) return fail("unknown step '" + words[0] + "'");
    ScriptStep step;
    step.line = number;
    step.dialogId = dialogId;
    StepLine stepLine{verb, words, quoted, step};
    if (std::string problem = parser->second(stepLine); !problem.empty()) return fail(problem);
    parsed.push_back(step);
  }
  steps.insert(steps.end(), parsed.begin(), parsed.end());
  return true;
}

}  // namespace ui
