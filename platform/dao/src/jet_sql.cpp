// The engine's SQL dialect and expressions, turned into the backends'.
#include <cctype>
#include <functional>

#include "connection.h"

namespace dao::detail {

namespace {

// The cast matters: isalnum is undefined for a negative value, which a byte above 127 becomes
// where char is signed. IsPlainName uses the same test to tell a whole keyword from the start of a
// longer word.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Reads a quoted run starting at text[pos] (the opening quote) and returns
// its content with doubled quotes undone; pos ends after the closing quote.
bool ReadQuoted(const std::string& text, size_t& pos, char quote, std::string& content) {
  // On failure pos stays at the opening quote and content holds what was read so far, so a caller
  // must test the result first. For 'it''s' content ends as it's and pos stands seven characters
  // past its start.
  content.clear();
  for (size_t i = pos + 1; i < text.size(); ++i) {
    if (text[i] != quote) {
      content += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      content += quote;
      ++i;
    } else {
      pos = i + 1;
      return true;
    }
  }
  return false;
}

// Any fold other than 'l' or 'u', such as 0, returns the name as it came. Folding goes byte by
// byte, so a character of several bytes is not folded as a unit.
std::string Fold(std::string name, char fold) {
  for (char& c : name) {
    if (fold == 'l') c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (fold == 'u') c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// Names never hold ".", so a dotted name is an owner and a table, each part
// quoted on its own.
std::string QuoteParts(const std::string& name, const std::string& open, const std::string& close, char fold) {
  // With " as both quotes and fold 'l', dbo.Orders gives "dbo"."orders". Empty quotes leave the
  // parts bare, and an empty name still yields one empty quoted part, because the loop runs at
  // least once.
  std::string folded = Fold(name, fold);
  std::string out;
  size_t start = 0;
  while (true) {
    size_t dot = folded.find('.', start);
    std::string part = folded.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    out += open;
    for (char c : part) {
      out += c;
      if (!close.empty() && c == close[0]) out += c;  // a quote inside the name is doubled
    }
    out += close;
    if (dot == std::string::npos) break;
    out += '.';
    start = dot + 1;
  }
  return out;
}

// ---- a small tokenizer for SELECT analysis and validation rules --------------

enum class Tok { End, Word, Name, String, Number, Date, Op, LParen, RParen, Comma, Other };

struct Token {
  Tok kind = Tok::End;
  std::string text;
};

// The list ends with an End token, so callers may read tokens[0], and the token after one that is
// not End, without a bounds test. An unclosed literal, name or date throws.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"' || c == '\'') {
      Token t{Tok::String, ""};
      if (!ReadQuoted(text, i, c, t.text))
        Throw(kErrorSyntax, "Syntax error: a text literal is not closed in \"" + text + "\".");
      tokens.push_back(t);
    } else if (c == '[') {
      size_t close = text.find(']', i);
      if (close == std::string::npos) Throw(kErrorSyntax, "Syntax error: a [name] is not closed in \"" + text + "\".");
      tokens.push_back({Tok::Name, text.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (c == '#') {
      size_t close = text.find('#', i + 1);
      if (close == std::string::npos) Throw(kErrorSyntax, "Syntax error: a #date# is not closed in \"" + text + "\".");
      tokens.push_back({Tok::Date, text.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      // A sign is not part of the number: 1.5e-3 is one token, but -2 is an operator followed by a
      // number, which Operand puts together again.
      size_t start = i;
      while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
      if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      }
      tokens.push_back({Tok::Number, text.substr(start, i - start)});
    } else if (IsWordChar(c)) {
      size_t start = i;
      while (i < text.size() && IsWordChar(text[i])) ++i;
      tokens.push_back({Tok::Word, text.substr(start, i - start)});
    } else if (c == '(') {
      tokens.push_back({Tok::LParen, "("});
      ++i;
    } else if (c == ')') {
      tokens.push_back({Tok::RParen, ")"});
      ++i;
    } else if (c == ',') {
      tokens.push_back({Tok::Comma, ","});
      ++i;
    } else if (c == '<' || c == '>' || c == '=') {
      std::string op(1, c);
      // Joins <=, >= and <> into one operator, so that the rule parser does not meet two
      // comparisons in a row.
      if (i + 1 < text.size() && (text[i + 1] == '=' || (c == '<' && text[i + 1] == '>'))) op += text[i + 1];
      tokens.push_back({Tok::Op, op});
      i += op.size();
    } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '&') {
      tokens.push_back({Tok::Op, std::string(1, c)});
      ++i;
    } else {
      // A character without a token kind of its own, such as a dot or a semicolon, is kept rather
      // than refused here. RuleParser fails on it, and SingleTableOf gives up when it follows the
      // table name.
      tokens.push_back({Tok::Other, std::string(1, c)});
      ++i;
    }
  }
  tokens.push_back({Tok::End, ""});
  return tokens;
}

bool IsWord(const Token& t, const char* word) { return t.kind == Tok::Word && EqualNoCase(t.text, word); }

// Validation rules: a condition on the field, where a leading comparison
// operator or a bare value compares the field itself.
class RuleParser {
 public:
  // The column goes into the SQL exactly as given, so it must already be quoted for the backend.
  RuleParser(const std::string& rule, const std::string& column)
      : rule_(rule), column_(column), tokens_(Tokenize(rule)) {}

  // A recursive descent that writes SQL while it reads, with no tree in between: Or binds loosest,
  // then And, then Not. On column c, ">0 And <100" becomes (c > 0 AND c < 100). Tokens left over
  // after the condition make the whole rule fail instead of being dropped.
  std::string Parse() {
    std::string sql = OrExpr();
    if (Peek().kind != Tok::End) Fail();
    return sql;
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  // Take stays on the final End token, so reading too far keeps returning End and the kind tests
  // fail, instead of running off the vector.
  const Token& Take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  [[noreturn]] void Fail() const { Throw(kErrorSyntax, "The validation rule '" + rule_ + "' cannot be read."); }

  std::string OrExpr() {
    std::string sql = AndExpr();
    while (IsWord(Peek(), "Or")) {
      Take();
      // The parentheses fix the grouping found here, whatever text the result is later put into: a
      // Or b Or c becomes ((a OR b) OR c).
      sql = "(" + sql + " OR " + AndExpr() + ")";
    }
    return sql;
  }
  std::string AndExpr() {
    std::string sql = NotExpr();
    while (IsWord(Peek(), "And")) {
      Take();
      sql = "(" + sql + " AND " + NotExpr() + ")";
    }
    return sql;
  }
  std::string NotExpr() {
    if (IsWord(Peek(), "Not")) {
      Take();
      // Calling itself allows repeated Nots. A leading Not is taken here even before a comparison
      // word, so "Not Between 1 And 5" gives (NOT c BETWEEN 1 AND 5).
      return "(NOT " + NotExpr() + ")";
    }
    return Predicate();
  }

  // [value] [comparison]; without a value on the left the field is meant.
  std::string Predicate() {
    std::string left;
    if (!StartsComparison()) {
      // What a parenthesis holds is known only after its end. It is first read as a condition; if
      // a comparison follows, it was a value and reading goes back to this mark. For "(1+2) > 3"
      // the first reading, c = 1 + 2, is thrown away and the second gives (1 + 2) > 3.
      size_t mark = pos_;
      if (Peek().kind == Tok::LParen) {
        // A parenthesised condition, or a parenthesised value.
        Take();
        std::string inner = OrExpr();
        if (Take().kind != Tok::RParen) Fail();
        if (!StartsComparison()) return "(" + inner + ")";
        pos_ = mark;
      }
      left = Value();
      // A bare value means equality with the field: 5 gives c = 5.
      if (!StartsComparison()) return column_ + " = " + left;
    } else {
      left = column_;
    }
    return left + Comparison();
  }

  // Looking one token past Not stays in bounds, because a word is never the last token. NotExpr
  // has already taken a leading Not, so that case arises after a value, as in "[x] Not In (1, 2)".
  bool StartsComparison() const {
    const Token& t = Peek();
    return (t.kind == Tok::Op &&
            (t.text == "=" || t.text == "<" || t.text == ">" || t.text == "<=" || t.text == ">=" || t.text == "<>")) ||
           IsWord(t, "Between") || IsWord(t, "In") || IsWord(t, "Like") || IsWord(t, "Is") ||
           (IsWord(t, "Not") && (IsWord(tokens_[pos_ + 1], "Between") || IsWord(tokens_[pos_ + 1], "In") ||
                                 IsWord(tokens_[pos_ + 1], "Like")));
  }

  // Predicate calls this only when StartsComparison holds, so a Not here is followed by Between,
  // In or Like.
  std::string Comparison() {
    std::string negate;
    if (IsWord(Peek(), "Not")) {
      Take();
      negate = " NOT";
    }
    Token op = Take();
    if (op.kind == Tok::Op) return " " + op.text + " " + Value();
    if (IsWord(op, "Between")) {
      std::string low = Value();
      // The And of Between has to be taken here; left in place, AndExpr would read it as joining
      // two conditions.
      if (!IsWord(Take(), "And")) Fail();
      return negate + " BETWEEN " + low + " AND " + Value();
    }
    if (IsWord(op, "In")) {
      if (Take().kind != Tok::LParen) Fail();
      std::string list = Value();
      while (Peek().kind == Tok::Comma) {
        Take();
        list += ", " + Value();
      }
      if (Take().kind != Tok::RParen) Fail();
      return negate + " IN (" + list + ")";
    }
    if (IsWord(op, "Like")) {
      Token pattern = Take();
      if (pattern.kind != Tok::String) Fail();
      std::string like;
      // "A*" becomes 'A%' and ? becomes _. The pattern must be a literal, since the wildcards are
      // exchanged now and not when the statement runs.
      for (char c : pattern.text) like += c == '*' ? '%' : c == '?' ? '_' : c;
      return negate + " LIKE " + SqlLiteral(like);
    }
    if (IsWord(op, "Is")) {
      std::string is = " IS ";
      if (IsWord(Peek(), "Not")) {
        Take();
        is += "NOT ";
      }
      if (!IsWord(Take(), "Null")) Fail();
      return is + "NULL";
    }
    Fail();
  }

  std::string Value() {
    std::string sql = Operand();
    while (Peek().kind == Tok::Op && (Peek().text == "+" || Peek().text == "-" || Peek().text == "*" ||
                                      Peek().text == "/" || Peek().text == "&")) {
      std::string op = Take().text;
      sql += op == "&" ? " || " : " " + op + " ";
      sql += Operand();
    }
    return sql;
  }

  std::string Operand() {
    Token t = Take();
    switch (t.kind) {
      case Tok::String: return SqlLiteral(t.text);
      case Tok::Number: return t.text;
      case Tok::Name: return column_;  // a field rule can refer to its own field only
      case Tok::Op:
        if (t.text == "-" || t.text == "+") return t.text + Operand();
        Fail();
      case Tok::LParen: {
        std::string inner = Value();
        if (Take().kind != Tok::RParen) Fail();
        return "(" + inner + ")";
      }
      case Tok::Word: {
        // True is written as -1, the number DefaultValueToSql also gives for a boolean field, so
        // rules and defaults agree.
        if (EqualNoCase(t.text, "True")) return "-1";
        if (EqualNoCase(t.text, "False")) return "0";
        if (EqualNoCase(t.text, "Null")) return "NULL";
        static const std::pair<const char*, const char*> functions[] = {
            {"Len", "length"},  {"UCase", "upper"}, {"LCase", "lower"}, {"Trim", "trim"},
            {"LTrim", "ltrim"}, {"RTrim", "rtrim"}, {"Abs", "abs"},     {"Mid", "substr"}};
        for (auto [jet, sql] : functions) {
          if (!EqualNoCase(t.text, jet)) continue;
          // Value fails on an empty list, so a call needs at least one argument; how many it may
          // have is left to the backend. "Mid([x], 1, 2)" becomes substr(c, 1, 2).
          if (Take().kind != Tok::LParen) Fail();
          std::string args = Value();
          while (Peek().kind == Tok::Comma) {
            Take();
            args += ", " + Value();
          }
          if (Take().kind != Tok::RParen) Fail();
          return std::string(sql) + "(" + args + ")";
        }
        Fail();
      }
      default: Fail();
    }
  }

  std::string rule_;
  std::string column_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

}  // namespace

std::string QuoteWith(const std::string& name, const std::string& open, const std::string& close, char fold) {
  return QuoteParts(name, open, close, fold);
}

// Doubling the quote keeps the text inside its literal: O'Brien becomes 'O''Brien'.
std::string SqlLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Rewrites literals and bracketed names and copies the rest, keywords and functions included, as
// written. Where names are quoted with " and not folded, [Order Date] becomes "Order Date".
std::string TranslateJetSql(const std::string& sql, const std::string& quoteOpen, const std::string& quoteClose,
                            char fold) {
  std::string out;
  out.reserve(sql.size() + 16);
  // Where the backend quotes names with ", a double-quoted run is taken for such a name and
  // copied. With another quote, or none, it is a text and is rewritten in single quotes.
  bool doubleQuotedAreTexts = quoteOpen != "\"";
  for (size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (c == '\'') {
      size_t start = i;
      std::string content;
      if (!ReadQuoted(sql, i, '\'', content))
        Throw(kErrorSyntax, "Syntax error: a text literal is not closed in \"" + sql + "\".");
      // The literal is copied whole, doubled quotes included, so a bracket inside it is not taken
      // for a name. ReadQuoted has already moved i past it.
      out.append(sql, start, i - start);
    } else if (c == '"' && doubleQuotedAreTexts) {
      std::string content;
      if (!ReadQuoted(sql, i, '"', content))
        Throw(kErrorSyntax, "Syntax error: a text literal is not closed in \"" + sql + "\".");
      out += SqlLiteral(content);
    } else if (c == '"') {
      size_t start = i;
      std::string content;
      if (!ReadQuoted(sql, i, '"', content))
        Throw(kErrorSyntax, "Syntax error: a quoted name is not closed in \"" + sql + "\".");
      out.append(sql, start, i - start);
    } else if (c == '[') {
      size_t close = sql.find(']', i);
      if (close == std::string::npos) Throw(kErrorSyntax, "Syntax error: a [name] is not closed in \"" + sql + "\".");
      out += QuoteParts(sql.substr(i + 1, close - i - 1), quoteOpen, quoteClose, fold);
      i = close + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Gives the table of a plain SELECT and an empty string for whatever it does not recognise as one.
// "SELECT a, b FROM [Orders] WHERE a = 1" gives Orders, without the brackets.
std::string SingleTableOf(const std::string& jetSql, size_t* afterSelect) {
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(jetSql);
  } catch (CDaoException* e) {
    // The exception is thrown by pointer and must be released here. Text that cannot be split
    // simply counts as having no single table.
    e->Delete();
    return std::string();
  }
  if (!IsWord(tokens[0], "SELECT")) return std::string();
  // Filled in as soon as the text is known to be a SELECT, so it is set even when a later test
  // returns an empty string. The 6 is the length of that word.
  if (afterSelect) {
    size_t pos = 0;
    while (pos < jetSql.size() && std::isspace(static_cast<unsigned char>(jetSql[pos]))) ++pos;
    *afterSelect = pos + 6;
  }
  size_t i = 1;
  if (IsWord(tokens[i], "DISTINCT") || IsWord(tokens[i], "DISTINCTROW") || IsWord(tokens[i], "TOP"))
    return std::string();
  for (; tokens[i].kind != Tok::End && !IsWord(tokens[i], "FROM"); ++i) {
    if (tokens[i].kind == Tok::LParen) return std::string();  // a computed column
  }
  if (tokens[i].kind == Tok::End) return std::string();
  const Token& table = tokens[++i];
  if (table.kind != Tok::Name && table.kind != Tok::Word) return std::string();
  const Token& next = tokens[i + 1];
  // A comma, an alias or a dotted name leaves some other token after the table and is turned away
  // here.
  if (next.kind != Tok::End && !IsWord(next, "WHERE") && !IsWord(next, "ORDER")) return std::string();
  for (size_t j = i + 1; tokens[j].kind != Tok::End; ++j) {
    for (const char* word : {"JOIN", "UNION", "GROUP", "HAVING"})
      if (IsWord(tokens[j], word)) return std::string();
  }
  return table.text;
}

bool IsPlainName(const std::string& text) {
  std::vector<std::string> words = {"SELECT",     "INSERT", "UPDATE", "DELETE", "TRANSFORM",
                                    "PARAMETERS", "CREATE", "DROP",   "ALTER",  "WITH"};
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return false;
  if (text[start] == '(') return false;
  for (const std::string& word : words) {
    // The character after the keyword decides: "Selection" counts as a name, "select *" does not.
    if (StartsWithNoCase(text.substr(start), word) &&
        (text.size() == start + word.size() || !IsWordChar(text[start + word.size()])))
      return false;
  }
  return true;
}

// An empty rule throws like an unreadable one, because Operand meets the End token, so callers
// must test for it beforehand.
std::string ValidationRuleToSql(const std::string& rule, const std::string& column) {
  return RuleParser(rule, column).Parse();
}

// An empty result means there is no default, and ColumnDef then leaves the DEFAULT clause out.
std::string DefaultValueToSql(const std::string& defaultValue, short type) {
  size_t first = defaultValue.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  std::string text = defaultValue.substr(first, defaultValue.find_last_not_of(" \t") - first + 1);
  if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0]) {
    size_t pos = 0;
    std::string content;
    // The test on pos refuses text such as 'a' & 'b', which begins and ends with a quote but is
    // not one literal.
    if (ReadQuoted(text, pos, text[0], content) && pos == text.size()) return SqlLiteral(content);
  }
  if (type == dbText || type == dbMemo || type == dbGUID) return SqlLiteral(text);
  if (type == dbBoolean) {
    if (EqualNoCase(text, "True") || EqualNoCase(text, "Yes") || EqualNoCase(text, "On")) return "-1";
    if (EqualNoCase(text, "False") || EqualNoCase(text, "No") || EqualNoCase(text, "Off")) return "0";
  }
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // The text is not empty here, so reaching its terminator means all of it was read as a number.
  // "12 kg" stops at the space and throws.
  if (end && *end == '\0') return text;
  Throw(kErrorSyntax, "The default value '" + defaultValue + "' does not suit the type of its field.");
}

}  // namespace dao::detail
