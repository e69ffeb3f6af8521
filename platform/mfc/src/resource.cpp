/*
 * Reads resource scripts into dialog, menu and icon tables and answers lookups on them by id.
 * Tokenize turns a script into tokens, ScriptParser works through them by recursive descent into
 * temporary tables, and CResourceSet::AddScript takes those over only when the whole script was
 * accepted. Names from #define lines carry over to scripts added later, so a script must be added
 * after those whose names it uses. One current resource set, shared through a static, serves the
 * Afx functions and can be swapped for a scope by CResourceHandleOverride.
 */
#include "mfc/resource.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace {

// ---- names the scripts may use ---------------------------------------------------

const std::unordered_map<std::string, long>& BuiltinSymbols() {
  // These names need no #define. Symbol looks at the script's own names first, so a script that
  // defines one of them overrides the value here.
  static const std::unordered_map<std::string, long> symbols = {
      {"IDOK", IDOK},
      {"IDCANCEL", IDCANCEL},
      {"IDABORT", IDABORT},
      {"IDRETRY", IDRETRY},
      {"IDIGNORE", IDIGNORE},
      {"IDYES", IDYES},
      {"IDNO", IDNO},
      {"IDC_STATIC", IDC_STATIC},
      {"WS_OVERLAPPED", WS_OVERLAPPED},
      {"WS_POPUP", WS_POPUP},
      {"WS_CHILD", WS_CHILD},
      {"WS_MINIMIZE", WS_MINIMIZE},
      {"WS_VISIBLE", WS_VISIBLE},
      {"WS_DISABLED", WS_DISABLED},
      {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
      {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
      {"WS_MAXIMIZE", WS_MAXIMIZE},
      {"WS_CAPTION", WS_CAPTION},
      {"WS_BORDER", WS_BORDER},
      {"WS_DLGFRAME", WS_DLGFRAME},
      {"WS_VSCROLL", WS_VSCROLL},
      {"WS_HSCROLL", WS_HSCROLL},
      {"WS_SYSMENU", WS_SYSMENU},
      {"WS_THICKFRAME", WS_THICKFRAME},
      {"WS_GROUP", WS_GROUP},
      {"WS_TABSTOP", WS_TABSTOP},
      {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
      {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
      {"WS_EX_TOPMOST", 0x8},
      {"WS_EX_CLIENTEDGE", 0x200},
      {"WS_EX_STATICEDGE", 0x20000},
      {"WS_EX_TOOLWINDOW", 0x80},
      {"WS_EX_APPWINDOW", 0x40000},
      {"DS_SETFONT", DS_SETFONT},
      {"DS_MODALFRAME", DS_MODALFRAME},
      {"DS_CENTER", DS_CENTER},
      {"DS_3DLOOK", DS_3DLOOK},
      {"ES_LEFT", ES_LEFT},
      {"ES_CENTER", ES_CENTER},
      {"ES_RIGHT", ES_RIGHT},
      {"ES_MULTILINE", ES_MULTILINE},
      {"ES_UPPERCASE", ES_UPPERCASE},
      {"ES_LOWERCASE", ES_LOWERCASE},
      {"ES_PASSWORD", ES_PASSWORD},
      {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
      {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
      {"ES_NOHIDESEL", ES_NOHIDESEL},
      {"ES_READONLY", ES_READONLY},
      {"ES_WANTRETURN", ES_WANTRETURN},
      {"ES_NUMBER", ES_NUMBER},
      {"BS_PUSHBUTTON", BS_PUSHBUTTON},
      {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
      {"BS_CHECKBOX", BS_CHECKBOX},
      {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
      {"BS_RADIOBUTTON", BS_RADIOBUTTON},
      {"BS_3STATE", BS_3STATE},
      {"BS_AUTO3STATE", BS_AUTO3STATE},
      {"BS_GROUPBOX", BS_GROUPBOX},
      {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
      {"BS_LEFTTEXT", BS_LEFTTEXT},
      {"BS_ICON", BS_ICON},
      {"BS_BITMAP", BS_BITMAP},
      {"BS_MULTILINE", BS_MULTILINE},
      {"BS_NOTIFY", BS_NOTIFY},
      {"SS_LEFT", SS_LEFT},
      {"SS_CENTER", SS_CENTER},
      {"SS_RIGHT", SS_RIGHT},
      {"SS_ICON", SS_ICON},
      {"SS_BLACKRECT", SS_BLACKRECT},
      {"SS_GRAYRECT", SS_GRAYRECT},
      {"SS_WHITERECT", SS_WHITERECT},
      {"SS_BLACKFRAME", SS_BLACKFRAME},
      {"SS_GRAYFRAME", SS_GRAYFRAME},
      {"SS_WHITEFRAME", SS_WHITEFRAME},
      {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
      {"SS_BITMAP", SS_BITMAP},
      {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
      {"SS_NOPREFIX", SS_NOPREFIX},
      {"SS_NOTIFY", SS_NOTIFY},
      {"SS_CENTERIMAGE", SS_CENTERIMAGE},
      {"SS_SUNKEN", SS_SUNKEN},
      {"LBS_NOTIFY", LBS_NOTIFY},
      {"LBS_SORT", LBS_SORT},
      {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
      {"LBS_HASSTRINGS", LBS_HASSTRINGS},
      {"LBS_USETABSTOPS", LBS_USETABSTOPS},
      {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
      {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
      {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL},
      {"CBS_SIMPLE", CBS_SIMPLE},
      {"CBS_DROPDOWN", CBS_DROPDOWN},
      {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
      {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
      {"CBS_SORT", CBS_SORT},
      {"CBS_HASSTRINGS", CBS_HASSTRINGS},
      {"CBS_UPPERCASE", CBS_UPPERCASE},
      {"LVS_ICON", LVS_ICON},
      {"LVS_REPORT", LVS_REPORT},
      {"LVS_SMALLICON", LVS_SMALLICON},
      {"LVS_LIST", LVS_LIST},
      {"LVS_SINGLESEL", LVS_SINGLESEL},
      {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
      {"LVS_OWNERDRAWFIXED", LVS_OWNERDRAWFIXED},
      {"TVS_HASBUTTONS", TVS_HASBUTTONS},
      {"TVS_HASLINES", TVS_HASLINES},
      {"TVS_LINESATROOT", TVS_LINESATROOT},
      {"TVS_SHOWSELALWAYS", TVS_SHOWSELALWAYS},
      {"PBS_SMOOTH", PBS_SMOOTH},
  };
  return symbols;
}

// A control statement: its class, the styles it has without a STYLE part,
// and whether it starts with a text.
struct ControlKeyword {
  const char* className;
  DWORD defaultStyle;
  bool hasText;
};

const std::unordered_map<std::string, ControlKeyword>& ControlKeywords() {
  // CONTROL is absent because such a statement spells out its class and styles itself. Lookups are
  // case-sensitive, so keywords must be in capitals.
  static const std::unordered_map<std::string, ControlKeyword> keywords = {
      {"LTEXT", {"Static", SS_LEFT | WS_GROUP, true}},
      {"CTEXT", {"Static", SS_CENTER | WS_GROUP, true}},
      {"RTEXT", {"Static", SS_RIGHT | WS_GROUP, true}},
      {"ICON", {"Static", SS_ICON, true}},
      {"PUSHBUTTON", {"Button", BS_PUSHBUTTON | WS_TABSTOP, true}},
      {"DEFPUSHBUTTON", {"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true}},
      {"GROUPBOX", {"Button", BS_GROUPBOX, true}},
      {"AUTORADIOBUTTON", {"Button", BS_AUTORADIOBUTTON, true}},
      {"RADIOBUTTON", {"Button", BS_RADIOBUTTON, true}},
      {"AUTOCHECKBOX", {"Button", BS_AUTOCHECKBOX | WS_TABSTOP, true}},
      {"CHECKBOX", {"Button", BS_CHECKBOX | WS_TABSTOP, true}},
      {"AUTO3STATE", {"Button", BS_AUTO3STATE | WS_TABSTOP, true}},
      {"STATE3", {"Button", BS_3STATE | WS_TABSTOP, true}},
      {"EDITTEXT", {"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false}},
      {"COMBOBOX", {"ComboBox", CBS_SIMPLE | WS_TABSTOP, false}},
      {"LISTBOX", {"ListBox", LBS_NOTIFY | WS_BORDER, false}},
      {"SCROLLBAR", {"ScrollBar", 0, false}},
  };
  return keywords;
}

// The text is the spelling of a word or number, the unescaped content of a string, or the whole
// line of a directive. The number field has a meaning only for the Number kind.
struct Token {
  enum Kind { Word, Number, String, Punct, Directive, End } kind = End;
  std::string text;
  long number = 0;
  int line = 0;
};

// Carries the line apart from the message, so that AddScript can put the script's name and the
// line in front of it. Thrown by the tokenizer and the parser alike.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& what) : std::runtime_error(what), line(line) {}
  int line;
};

// Splits a script into tokens and throws ScriptError on anything it cannot read. The list closes
// with one End token, which the parser relies on to look ahead without checking for the end of the
// vector.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  int line = 1;
  bool lineStart = true;
  size_t i = 0;
  // Captures the line counter by reference, so a token gets the line reached when it is pushed.
  auto push = [&](Token::Kind kind, std::string value, long number = 0) {
    tokens.push_back(Token{kind, std::move(value), number, line});
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    // Blanks leave lineStart alone, so an indented "#" still begins a directive.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) throw ScriptError(line, "unterminated comment");
      // Newlines inside the comment must be counted, or the tokens after it would report lines
      // that are too low.
      for (size_t k = i; k < end; ++k) line += text[k] == '\n';
      i = end + 2;
      continue;
    }
    if (c == '#' && lineStart) {
      size_t end = text.find('\n', i);
      if (end == std::string_view::npos) end = text.size();
      // The line is kept unsplit, since its contents need not be made of the tokens below: an
      // #include may hold "<" or ".". The newline stays for the loop to count.
      push(Token::Directive, std::string(text.substr(i, end - i)));
      i = end;
      continue;
    }
    lineStart = false;
    if (c == '"') {
      std::string value;
      ++i;
      for (;;) {
        if (i >= text.size() || text[i] == '\n') throw ScriptError(line, "unterminated text");
        char d = text[i++];
        if (d == '"') {
          // A doubled quote inside a text stands for one quote, so "say ""hi""" reads as say "hi".
          // A single quote ends the text.
          if (i < text.size() && text[i] == '"') {
            value += '"';
            ++i;
            continue;
          }
          break;
        }
        if (d == '\\' && i < text.size()) {
          char e = text[i++];
          switch (e) {
            case 'n': value += '\n'; break;
            case 't': value += '\t'; break;
            case '\\': value += '\\'; break;
            case '"': value += '"'; break;
            default:
              // An unknown escape keeps its backslash: \d stays as the two characters \d.
              value += '\\';
              value += e;
              break;
          }
          continue;
        }
        value += d;
      }
      push(Token::String, value);
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      // Takes every character that could belong to a number, including hex digits and suffixes,
      // and leaves the checking to strtol. At the end of the script the search gives npos, and
      // substr cuts the resulting length to what is there.
      std::string digits(text.substr(i, text.find_first_not_of("-0123456789abcdefABCDEFxXlLuU", i) - i));
      char* end = nullptr;
      // Base 0 lets strtol recognise the 0x prefix: "0x10L" gives 16, with the suffix L skipped
      // below. "12ab" stops at the "a" and is refused as a bad number.
      long value = std::strtol(digits.c_str(), &end, 0);
      while (end && (*end == 'L' || *end == 'l' || *end == 'U' || *end == 'u')) ++end;
      if (!end || *end) throw ScriptError(line, "bad number '" + digits + "'");
      push(Token::Number, digits, value);
      i += digits.size();
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = i;
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
      push(Token::Word, std::string(text.substr(start, i - start)));
      continue;
    }
    if (c == ',' || c == '|' || c == '{' || c == '}') {
      push(Token::Punct, std::string(1, c));
      ++i;
      continue;
    }
    throw ScriptError(line, std::string("unexpected character '") + c + "'");
  }
  tokens.push_back(Token{Token::End, "", 0, line});
  return tokens;
}

// Recursive-descent parser that looks one token ahead. Each method starts at the first token of
// its construct and leaves the position just past it; bad input ends the parse with a ScriptError.
// Names are read from and added to the caller's symbol map, which must outlive the parser.
class ScriptParser {
 public:
  ScriptParser(std::vector<Token> tokens, std::map<std::string, long>& symbols)
      : tokens_(std::move(tokens)), symbols_(symbols) {}

  // Each resource is an id, a type word and a body. Directives are accepted only between
  // resources; inside a block they fail as an unexpected token. The tables may be partly filled
  // when an error is thrown, so the caller has to discard them then.
  void Parse(std::map<UINT, DialogTemplate>& dialogs, std::map<UINT, MenuTemplate>& menus,
             std::map<UINT, CString>& icons) {
    while (Peek().kind != Token::End) {
      if (Peek().kind == Token::Directive) {
        Directive(Next());
        continue;
      }
      int line = Peek().line;
      long id = Value();
      // References to tokens stay valid while parsing goes on, because the vector is not changed
      // after construction.
      const Token& type = Next();
      if (type.kind != Token::Word) throw ScriptError(type.line, "resource type expected");
      if (type.text == "ICON") {
        // A repeated icon id replaces the earlier file name, unlike dialogs and menus, where a
        // repeated id is an error.
        icons[static_cast<UINT>(id)] = Expect(Token::String, "icon file name").text.c_str();
      } else if (type.text == "DIALOG" || type.text == "DIALOGEX") {
        DialogTemplate dialog = Dialog(static_cast<UINT>(id), line);
        if (dialogs.count(dialog.id)) throw ScriptError(line, "dialog " + std::to_string(id) + " defined twice");
        dialogs[dialog.id] = std::move(dialog);
      } else if (type.text == "MENU") {
        MenuTemplate menu;
        menu.id = static_cast<UINT>(id);
        menu.line = line;
        menu.items = MenuItems();
        if (menus.count(menu.id)) throw ScriptError(line, "menu " + std::to_string(id) + " defined twice");
        menus[menu.id] = std::move(menu);
      } else {
        throw ScriptError(type.line, "unknown resource type '" + type.text + "'");
      }
    }
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  // The position stops at the last token, so reading on at the end yields End again and Peek stays
  // within the vector.
  const Token& Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  bool IsPunct(const char* p) const { return Peek().kind == Token::Punct && Peek().text == p; }
  bool IsWord(const char* w) const { return Peek().kind == Token::Word && Peek().text == w; }
  // The error gives the line of the token found instead, and that token is not consumed.
  const Token& Expect(Token::Kind kind, const char* what) {
    if (Peek().kind != kind) throw ScriptError(Peek().line, std::string(what) + " expected");
    return Next();
  }
  void Comma() {
    if (!IsPunct(",")) throw ScriptError(Peek().line, "',' expected");
    Next();
  }
  // Tells whether another optional part follows, and consumes the comma that announces it.
  bool OptionalComma() {
    if (!IsPunct(",")) return false;
    Next();
    return true;
  }

  void Directive(const Token& token) {
    std::string text = token.text;
    if (text.rfind("#define", 0) != 0) return;  // #include and the like concern the compiler only
    auto directive = Tokenize(text.substr(7));
    // A usable definition has at least three tokens: "#define IDD_MAIN 101" gives the name, the
    // number and End. A name without a value gives two and is refused.
    if (directive.size() < 3 || directive[0].kind != Token::Word) throw ScriptError(token.line, "bad #define");
    // A second parser reads the value but shares the symbol map, so a value may be a name defined
    // earlier: after "#define A 5", "#define B A" sets B to 5.
    ScriptParser valueParser(std::vector<Token>(directive.begin() + 1, directive.end()), symbols_);
    // A later definition of the same name replaces the earlier one.
    symbols_[directive[0].text] = valueParser.Value();
  }

  long Symbol(const Token& token) const {
    if (auto found = symbols_.find(token.text); found != symbols_.end()) return found->second;
    if (auto found = BuiltinSymbols().find(token.text); found != BuiltinSymbols().end()) return found->second;
    throw ScriptError(token.line, "unknown name '" + token.text + "'");
  }

  long Value() {
    const Token& token = Next();
    if (token.kind == Token::Number) return token.number;
    if (token.kind == Token::Word) return Symbol(token);
    throw ScriptError(token.line, "number or name expected");
  }

  // Terms joined by "|"; "NOT x" clears x from what the terms before left.
  DWORD Styles(DWORD value) {
    // Terms apply from left to right on top of the caller's value. Starting from WS_CHILD |
    // WS_VISIBLE, "NOT WS_VISIBLE | WS_DISABLED" leaves WS_CHILD | WS_DISABLED.
    for (;;) {
      bool clear = false;
      if (IsWord("NOT")) {
        Next();
        clear = true;
      }
      DWORD term = static_cast<DWORD>(Value());
      value = clear ? (value & ~term) : (value | term);
      if (!IsPunct("|")) return value;
      Next();
    }
  }

  // Scripts give position and size, while RECT holds edges: "10, 20, 50, 14" becomes left 10, top
  // 20, right 60, bottom 34.
  RECT Rectangle(bool sizeOptional) {
    RECT r;
    r.left = Value();
    Comma();
    r.top = Value();
    // Where the size may be left out, the result is an empty rectangle at the position. A comma
    // after the top value commits to both width and height.
    if (sizeOptional && !IsPunct(",")) {
      r.right = r.left;
      r.bottom = r.top;
      return r;
    }
    Comma();
    r.right = r.left + Value();
    Comma();
    r.bottom = r.top + Value();
    return r;
  }

  DialogTemplate Dialog(UINT id, int line) {
    DialogTemplate dialog;
    dialog.id = id;
    dialog.line = line;
    dialog.rect = Rectangle(false);
    // Read only to get past it; the value is not kept.
    if (OptionalComma()) Value();  // help id
    // Holds for a dialog that has no STYLE line.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    for (;;) {
      if (IsWord("STYLE")) {
        Next();
        // Starts from 0, so a STYLE line replaces the default above instead of adding to it.
        dialog.style = Styles(0);
      } else if (IsWord("EXSTYLE")) {
        Next();
        dialog.exStyle = Styles(0);
      } else if (IsWord("CAPTION")) {
        Next();
        dialog.caption = Expect(Token::String, "caption").text.c_str();
        // A caption brings its own style bit, so a STYLE line before it need not name WS_CAPTION;
        // FONT does the same with DS_SETFONT.
        dialog.style |= WS_CAPTION;
      } else if (IsWord("FONT")) {
        Next();
        dialog.fontSize = static_cast<int>(Value());
        Comma();
        dialog.fontName = Expect(Token::String, "font name").text.c_str();
        while (OptionalComma()) Value();  // weight, italic, character set
        dialog.style |= DS_SETFONT;
      } else break;
    }
    // The first word that is none of the header lines ends the loop, and it has to open the
    // control block.
    BlockStart();
    while (!AtBlockEnd()) dialog.controls.push_back(Control());
    return dialog;
  }

  void BlockStart() {
    if (IsWord("BEGIN") || IsPunct("{")) Next();
    else throw ScriptError(Peek().line, "BEGIN expected");
  }

  // Consumes the closing word when it is there, so a loop on this test ends just past the block.
  // Running out of script throws, which keeps those loops from spinning on the End token.
  bool AtBlockEnd() {
    if (Peek().kind == Token::End) throw ScriptError(Peek().line, "END expected");
    if (!IsWord("END") && !IsPunct("}")) return false;
    Next();
    return true;
  }

  // Item options after the text (and id): GRAYED, CHECKED and the layout
  // options, which change nothing here.
  void MenuOptions(MenuItemTemplate& item) {
    // Options may be separated by commas or by blanks alone. After a comma an option must follow;
    // without one, a word such as END or MENUITEM simply ends the list.
    while (OptionalComma() || (Peek().kind == Token::Word && IsMenuOption(Peek().text))) {
      const Token& option = Expect(Token::Word, "menu option");
      if (!IsMenuOption(option.text)) throw ScriptError(option.line, "unknown menu option '" + option.text + "'");
      // INACTIVE is treated as GRAYED; the menu template does not tell them apart.
      if (option.text == "GRAYED" || option.text == "INACTIVE") item.grayed = true;
      if (option.text == "CHECKED") item.checked = true;
    }
  }

  static bool IsMenuOption(const std::string& word) {
    return word == "GRAYED" || word == "INACTIVE" || word == "CHECKED" || word == "MENUBARBREAK" ||
           word == "MENUBREAK" || word == "HELP";
  }

  // Reads one block of items and calls itself for the block of each POPUP, so menus may nest to
  // any depth the script uses.
  std::vector<MenuItemTemplate> MenuItems() {
    BlockStart();
    std::vector<MenuItemTemplate> items;
    while (!AtBlockEnd()) {
      const Token& keyword = Expect(Token::Word, "POPUP or MENUITEM");
      MenuItemTemplate item;
      if (keyword.text == "POPUP") {
        item.text = Expect(Token::String, "popup text").text.c_str();
        MenuOptions(item);
        item.items = MenuItems();
      } else if (keyword.text == "MENUITEM") {
        if (IsWord("SEPARATOR")) {
          Next();
          item.separator = true;
        } else {
          item.text = Expect(Token::String, "item text").text.c_str();
          Comma();
          item.id = static_cast<UINT>(Value());
          MenuOptions(item);
        }
      } else {
        throw ScriptError(keyword.line, "POPUP or MENUITEM expected");
      }
      items.push_back(std::move(item));
    }
    return items;
  }

  // Reads either form of statement. CONTROL gives text, id, class, style, rectangle; the keyword
  // forms take class and first styles from the table and put the rectangle before the optional
  // styles. An extended style may close both.
  ControlTemplate Control() {
    const Token& keyword = Expect(Token::Word, "control");
    ControlTemplate control;
    control.line = keyword.line;
    const DWORD base = WS_CHILD | WS_VISIBLE;
    if (keyword.text == "CONTROL") {
      control.text = TextOrNumber().c_str();
      Comma();
      control.id = static_cast<int>(Value());
      Comma();
      control.className = Expect(Token::String, "class name").text.c_str();
      Comma();
      // Starting from the base bits makes a control a visible child without the script saying so,
      // and lets NOT WS_VISIBLE hide it.
      control.style = Styles(base);
      Comma();
      control.rect = Rectangle(false);
      if (OptionalComma()) control.exStyle = Styles(0);
    } else {
      auto found = ControlKeywords().find(keyword.text);
      if (found == ControlKeywords().end()) throw ScriptError(keyword.line, "unknown control '" + keyword.text + "'");
      const ControlKeyword& kind = found->second;
      if (kind.hasText) {
        // An icon may be named by number here, in which case its decimal digits become the text:
        // 128 is stored as "128".
        control.text = TextOrNumber().c_str();
        Comma();
      }
      control.id = static_cast<int>(Value());
      Comma();
      control.className = kind.className;
      // Only ICON may omit width and height.
      control.rect = Rectangle(keyword.text == "ICON");
      control.style = base | kind.defaultStyle;
      // Styles in the script refine the keyword's own: NOT WS_BORDER on an EDITTEXT removes the
      // border and keeps WS_TABSTOP.
      if (OptionalComma()) control.style = Styles(control.style);
      if (OptionalComma()) control.exStyle = Styles(0);
    }
    // Derived from the class name, so a PUSHBUTTON and a CONTROL of class "button" get the same
    // kind.
    control.kind = ControlKindOfClass(control.className);
    return control;
  }

  std::string TextOrNumber() {
    if (Peek().kind == Token::String) return Next().text;
    return std::to_string(Value());
  }

  std::vector<Token> tokens_;
  // Index of the next token to read, at most that of the closing End token.
  size_t pos_ = 0;
  std::map<std::string, long>& symbols_;
};

// The single current set, null until one is installed. The pointer is not owned, so the set must
// outlive its time as the current one.
HINSTANCE& CurrentResources() {
  static HINSTANCE resources = nullptr;
  return resources;
}

}  // namespace

ControlKind ControlKindOfClass(const CString& className) {
  static const std::pair<const char*, ControlKind> classes[] = {
      {"Button", ControlKind::Button},
      {"Edit", ControlKind::Edit},
      {"Static", ControlKind::Static},
      {"ListBox", ControlKind::ListBox},
      {"ComboBox", ControlKind::ComboBox},
      {"ScrollBar", ControlKind::ScrollBar},
      {"SysListView32", ControlKind::ListView},
      {"SysTreeView32", ControlKind::TreeView},
      {"msctls_progress32", ControlKind::Progress},
  };
  for (const auto& [name, kind] : classes) {
    // Case is ignored, so "BUTTON" and "Button" are the same class. A class not listed here
    // becomes Custom instead of an error.
    if (className.CompareNoCase(name) == 0) return kind;
  }
  return ControlKind::Custom;
}

// Returns the first match in script order. Ids may repeat, as IDC_STATIC often does, and later
// controls with the same id cannot be reached this way.
const ControlTemplate* DialogTemplate::FindControl(int controlId) const {
  for (const auto& control : controls) {
    if (control.id == controlId) return &control;
  }
  return nullptr;
}

// Adds a whole script or nothing. On failure it returns false with the error as "name:line:
// message", and the tables and names stay as they were before the call.
bool CResourceSet::AddScript(std::string_view text, const std::string& name, std::string& error) {
  // Parsing works on a copy, so the script sees names from earlier scripts while a failed one
  // leaves no definitions behind.
  std::map<std::string, long> symbols = symbols_;
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, MenuTemplate> menus;
  std::map<UINT, CString> icons;
  try {
    ScriptParser(Tokenize(text), symbols).Parse(dialogs, menus, icons);
  } catch (const ScriptError& e) {
    error = name + ":" + std::to_string(e.line) + ": " + e.what();
    return false;
  }
  // Clashes with earlier scripts must be found before merging, because map::merge silently leaves
  // an entry behind when its id is taken. Both tables are checked before either is changed.
  for (const auto& [id, dialog] : dialogs) {
    if (dialogs_.count(id)) {
      error = name + ":" + std::to_string(dialog.line) + ": dialog " + std::to_string(id) + " defined twice";
      return false;
    }
  }
  for (const auto& [id, menu] : menus) {
    if (menus_.count(id)) {
      error = name + ":" + std::to_string(menu.line) + ": menu " + std::to_string(id) + " defined twice";
      return false;
    }
  }
  dialogs_.merge(dialogs);
  menus_.merge(menus);
  // For icons that rule of merge is what decides: an id already present keeps its earlier file
  // name.
  icons_.merge(icons);
  symbols_ = std::move(symbols);
  return true;
}

void CResourceSet::AddIconImage(const std::string& fileName, std::string bytes) {
  iconImages_[fileName] = std::move(bytes);
}

// Goes from id to file name to bytes, and returns null if either step finds nothing. The file name
// must match the one given to AddIconImage exactly, case included.
const std::string* CResourceSet::IconImage(UINT id) const {
  auto icon = icons_.find(id);
  if (icon == icons_.end()) return nullptr;
  auto image = iconImages_.find(icon->second.str());
  return image == iconImages_.end() ? nullptr : &image->second;
}

// The pointer refers into the set itself; adding further scripts does not move the entry.
const DialogTemplate* CResourceSet::FindDialog(UINT id) const {
  auto found = dialogs_.find(id);
  return found == dialogs_.end() ? nullptr : &found->second;
}

const MenuTemplate* CResourceSet::FindMenu(UINT id) const {
  auto found = menus_.find(id);
  return found == menus_.end() ? nullptr : &found->second;
}

std::vector<UINT> CResourceSet::DialogIds() const {
  std::vector<UINT> ids;
  for (const auto& entry : dialogs_) ids.push_back(entry.first);
  return ids;
}

// Finds only names that scripts defined; built-in ones such as IDOK are not searched, and a miss
// leaves value unchanged.
bool CResourceSet::FindSymbol(const std::string& name, long& value) const {
  auto found = symbols_.find(name);
  if (found == symbols_.end()) return false;
  value = found->second;
  return true;
}

HINSTANCE AfxGetResourceHandle() { return CurrentResources(); }
void AfxSetResourceHandle(HINSTANCE resources) { CurrentResources() = resources; }

// Remembers the set that was current and puts it back on destruction, so nested overrides unwind
// correctly as long as they end in reverse order.
CResourceHandleOverride::CResourceHandleOverride(HINSTANCE resources) : previous_(CurrentResources()) {
  CurrentResources() = resources;
}
CResourceHandleOverride::~CResourceHandleOverride() { CurrentResources() = previous_; }

HICON AfxLoadIcon(UINT id) {
  HINSTANCE resources = AfxGetResourceHandle();
  if (!resources || !resources->HasIcon(id)) return nullptr;
  // The handle is the id itself in pointer form, so nothing is allocated or needs freeing, and
  // IconIdOf recovers the id by casting back.
  return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(id));
}

UINT IconIdOf(HICON icon) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(icon)); }
