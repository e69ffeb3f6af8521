#include "ui/script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace ui {
namespace {

// Splits a line into words; a double-quoted word may hold blanks, and "\""
// and "\\" inside it stand for a quote and a backslash.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error) {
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
      words.push_back(word);
      quoted.push_back(true);
      continue;
    }
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.push_back(line.substr(i, end - i));
    quoted.push_back(false);
    i = end;
  }
  return true;
}

bool ParseInt(const std::string& word, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long parsed = std::strtol(word.c_str(), &end, 0);
  if (!end || *end) return false;
  value = static_cast<int>(parsed);
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

UINT KeyFromName(const std::string& name) {
  static const std::map<std::string, UINT> keys = {
      {"enter", VK_RETURN}, {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
      {"tab", VK_TAB},      {"space", VK_SPACE},   {"up", VK_UP},         {"down", VK_DOWN},
      {"left", VK_LEFT},    {"right", VK_RIGHT},   {"home", VK_HOME},     {"end", VK_END},
      {"delete", VK_DELETE}, {"insert", VK_INSERT}, {"backspace", VK_BACK},
      {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT},
  };
  std::string key = Lower(name);
  if (auto found = keys.find(key); found != keys.end()) return found->second;
  int number = 0;
  if (key.size() >= 2 && key[0] == 'f' && ParseInt(key.substr(1), number) && number >= 1 && number <= 12) {
    return VK_F1 + static_cast<UINT>(number - 1);
  }
  return 0;
}

int AnswerFromName(const std::string& name) {
  static const std::map<std::string, int> answers = {
      {"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO},
      {"retry", IDRETRY}, {"abort", IDABORT}, {"ignore", IDIGNORE},
  };
  auto found = answers.find(Lower(name));
  return found == answers.end() ? 0 : found->second;
}

CString ScriptStep::Describe() const {
  static const char* names[] = {"click", "text", "select", "select", "dblclick", "tree", "expand", "collapse",
                                "menu", "focus", "key", "wait", "close", "msgbox", "file", "cell", "cellcombo",
                                "cellcombo", "cellcheck", "cellfocus"};
  CString text = names[static_cast<int>(kind)];
  if (kind == Kind::ChooseMenu) text += " \"" + this->text + "\"";
  else if (kind != Kind::Key && kind != Kind::Wait && kind != Kind::Close && !IsAnswer()) text.AppendFormat(" %d", control);
  if (kind >= Kind::TypeCell) text.AppendFormat(" %d %d", col, row);
  if (line > 0) text.AppendFormat(" (line %d)", line);
  return text;
}

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  UINT dialogId = 0;
  std::vector<ScriptStep> parsed;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string splitError;
    if (!SplitWords(line, words, quoted, splitError)) return fail(splitError);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string verb = Lower(words[0]);
    ScriptStep step;
    step.line = number;
    step.dialogId = dialogId;
    auto needs = [&](size_t count) { return words.size() == count; };
    auto control = [&]() { return words.size() > 1 && ParseInt(words[1], step.control); };
    if (verb == "dialog") {
      int id = 0;
      if (!needs(2) || !ParseInt(words[1], id) || id < 0) return fail("dialog needs a template id");
      dialogId = static_cast<UINT>(id);
      continue;
    } else if (verb == "click" || verb == "focus") {
      if (!needs(2) || !control()) return fail(verb + " needs a control id");
      step.kind = verb == "click" ? ScriptStep::Kind::Click : ScriptStep::Kind::Focus;
    } else if (verb == "text") {
      if (!needs(3) || !control()) return fail("text needs a control id and a text");
      step.kind = ScriptStep::Kind::TypeText;
      step.text = words[2];
    } else if (verb == "select" || verb == "add") {
      if (!needs(3) || !control()) return fail(verb + " needs a control id and an item");
      step.extend = verb == "add";
      if (!quoted[2] && ParseInt(words[2], step.index)) {
        step.kind = ScriptStep::Kind::SelectIndex;
      } else {
        step.kind = ScriptStep::Kind::SelectText;
        step.text = words[2];
      }
    } else if (verb == "cell" || verb == "cellcombo" || verb == "cellcheck" || verb == "cellfocus") {
      const bool withText = verb == "cell" || verb == "cellcombo";
      if (!needs(withText ? 5 : 4) || !control() || !ParseInt(words[2], step.col) || !ParseInt(words[3], step.row))
        return fail(verb + " needs a grid id, a column, a row" + (withText ? " and a text" : ""));
      if (verb == "cell") {
        step.kind = ScriptStep::Kind::TypeCell;
        step.text = words[4];
      } else if (verb == "cellcombo") {
        step.kind = !quoted[4] && ParseInt(words[4], step.index) ? ScriptStep::Kind::PickCellIndex
                                                                : ScriptStep::Kind::PickCellText;
        step.text = words[4];
      } else {
        step.kind = verb == "cellcheck" ? ScriptStep::Kind::ToggleCellCheck : ScriptStep::Kind::FocusCell;
      }
    } else if (verb == "dblclick") {
      if (!needs(3) || !control() || !ParseInt(words[2], step.index)) return fail("dblclick needs a control id and an index");
      step.kind = ScriptStep::Kind::DoubleClickItem;
    } else if (verb == "tree") {
      if (!needs(3) || !control()) return fail("tree needs a control id and a path");
      step.kind = ScriptStep::Kind::SelectTree;
      step.text = words[2];
    } else if (verb == "expand" || verb == "collapse") {
      if (!needs(3) || !control()) return fail(verb + " needs a control id and a path");
      step.kind = verb == "expand" ? ScriptStep::Kind::ExpandTree : ScriptStep::Kind::CollapseTree;
      step.text = words[2];
    } else if (verb == "menu") {
      if (!needs(2)) return fail("menu needs a path");
      step.kind = ScriptStep::Kind::ChooseMenu;
      step.text = words[1];
    } else if (verb == "key") {
      if (!needs(2)) return fail("key needs a key name");
      std::string name = Lower(words[1]);
      if (name.rfind("shift+", 0) == 0) {
        step.shift = true;
        name = name.substr(6);
      }
      step.kind = ScriptStep::Kind::Key;
      if (name.rfind("alt+", 0) == 0 && name.size() == 5 && std::isalnum(static_cast<unsigned char>(name[4]))) {
        // The key code of a letter is its capital.
        step.alt = true;
        step.key = static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[4])));
      } else {
        step.key = KeyFromName(name);
      }
      if (!step.key) return fail("unknown key '" + words[1] + "'");
    } else if (verb == "wait") {
      int ms = 0;
      if (!needs(2) || !ParseInt(words[1], ms) || ms < 0) return fail("wait needs milliseconds");
      step.kind = ScriptStep::Kind::Wait;
      step.milliseconds = static_cast<unsigned>(ms);
    } else if (verb == "close") {
      if (!needs(1)) return fail("close takes nothing more");
      step.kind = ScriptStep::Kind::Close;
    } else if (verb == "msgbox") {
      if (words.size() < 2 || words.size() > 3) return fail("msgbox needs an answer and may name the text");
      step.kind = ScriptStep::Kind::AnswerMessageBox;
      step.answer = AnswerFromName(words[1]);
      if (!step.answer) return fail("unknown answer '" + words[1] + "'");
      if (words.size() == 3) step.text = words[2];
    } else if (verb == "file") {
      if (words.size() < 2) return fail("file needs a path or cancel");
      step.kind = ScriptStep::Kind::AnswerFileDialog;
      if (words.size() == 2 && !quoted[1] && Lower(words[1]) == "cancel") step.cancel = true;
      else
        for (size_t i = 1; i < words.size(); ++i) step.paths.push_back(words[i].c_str());
    } else {
      return fail("unknown step '" + words[0] + "'");
    }
    parsed.push_back(step);
  }
  steps.insert(steps.end(), parsed.begin(), parsed.end());
  return true;
}

}  // namespace ui
