#include "prompting/equation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/text.h"

namespace {

constexpr size_t EQUATION_PREFIX_LENGTH = 5;  // "$EQN="

bool IsOperator(char c) { return c == '/' || c == '*' || c == '-' || c == '+'; }

// Letters, digits and "_" make up a word; a name matches only as a whole word.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string NumberText(double value) {
  CString text;
  text.Format("%.9lf", value + 0.0);  // + 0.0 turns -0 into 0
  return text.str();
}

// The leading decimal number of `text` after blanks, or 0. Words such as INF
// or NAN are no numbers here.
double LeadingNumber(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0.0;
  size_t end = i;
  if (text[end] == '+' || text[end] == '-') ++end;
  size_t digits = 0;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end, ++digits;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end, ++digits;
  }
  if (digits == 0) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
      end = exponent;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    }
  }
  double value = std::strtod(text.substr(i, end - i).c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

struct Substitution {
  std::string name;
  std::string value;
};

std::vector<Substitution> Substitutions(const PointValues& point, const std::vector<NamedValue>& fields) {
  std::vector<Substitution> list = {
      {"$NOR", NumberText(point.northing)},    {"$EAS", NumberText(point.easting)},
      {"$ELV", NumberText(point.elevation)},   {"$LAT", NumberText(point.latitude)},
      {"$LON", NumberText(point.longitude)},   {"$REL", NumberText(point.rawElevation)},
      {"$HGT", NumberText(point.rodHeight)},   {"$HRM", NumberText(point.horizontalRms)},
      {"$VRM", NumberText(point.verticalRms)},
  };
  for (const NamedValue& field : fields) {
    if (field.name.IsEmpty()) continue;
    CString name = field.name;
    name.MakeUpper();
    list.push_back({name.str(), field.value.IsEmpty() ? std::string("0") : field.value.str()});
  }
  // Longest first, so that AB is taken before A; among equals the first row wins.
  std::stable_sort(list.begin(), list.end(),
                   [](const Substitution& a, const Substitution& b) { return a.name.size() > b.name.size(); });
  return list;
}

bool MatchesWordAt(const std::string& text, size_t at, const std::string& name) {
  if (text.compare(at, name.size(), name) != 0) return false;
  bool startsWord = IsWordChar(name.front());
  bool endsWord = IsWordChar(name.back());
  if (startsWord && at > 0 && IsWordChar(text[at - 1])) return false;
  size_t after = at + name.size();
  if (endsWord && after < text.size() && IsWordChar(text[after])) return false;
  return true;
}

// One pass from the left: an inserted value is never searched again.
std::string Substitute(const std::string& text, const std::vector<Substitution>& substitutions) {
  std::string result;
  for (size_t i = 0; i < text.size();) {
    auto match = std::find_if(substitutions.begin(), substitutions.end(),
                              [&](const Substitution& s) { return MatchesWordAt(text, i, s.name); });
    if (match == substitutions.end()) {
      result += text[i++];
    } else {
      result += match->value;
      i += match->name.size();
    }
  }
  return result;
}

bool IsBlankOrSign(const std::string& operand) {
  return operand.find_first_not_of(" \t") == std::string::npos ||
         (operand.find_first_not_of(" \t+-") == std::string::npos);
}

std::string NeutralOperand(char op) { return op == '/' || op == '*' ? "1" : "0"; }

// TRUE when `operand` is a number's mantissa followed by "E": the sign that
// comes next is its exponent's, as in 1E-3 or 2E+01.
bool EndsInExponentMark(const std::string& operand) {
  size_t end = operand.find_last_not_of(" \t");
  if (end == std::string::npos || end == 0 || (operand[end] != 'E' && operand[end] != 'e')) return false;
  size_t start = operand.find_first_not_of(" \t");
  if (operand[start] == '-' || operand[start] == '+') ++start;
  std::string mantissa = operand.substr(start, end - start);
  bool digit = mantissa.find_first_of("0123456789") != std::string::npos;
  return digit && mantissa.find_first_not_of("0123456789.") == std::string::npos &&
         std::count(mantissa.begin(), mantissa.end(), '.') <= 1;
}

// Operand, operator, operand, ...; an empty operand is the neutral one of the
// operator beside it. A "-" with no operand before it belongs to the next one.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string operand;
  for (char c : text) {
    if (!IsOperator(c)) {
      operand += c;
      continue;
    }
    bool startsOperand = operand.find_first_not_of(" \t") == std::string::npos;
    if ((c == '-' && startsOperand) || ((c == '-' || c == '+') && EndsInExponentMark(operand))) {
      operand += c;
      continue;
    }
    tokens.push_back(IsBlankOrSign(operand) ? NeutralOperand(c) : operand);
    tokens.push_back(std::string(1, c));
    operand.clear();
  }
  if (!tokens.empty()) tokens.push_back(IsBlankOrSign(operand) ? NeutralOperand(tokens.back()[0]) : operand);
  else tokens.push_back(operand);
  return tokens;
}

double Apply(char op, double left, double right) {
  switch (op) {
    case '/': return left == 0.0 || right == 0.0 ? 0.0 : left / right;
    case '*': return left * right;
    case '-': return left - right;
    default: return left + right;
  }
}

// Folds the operators of one precedence level from the left.
void Fold(std::vector<std::string>& tokens, const char* operators) {
  for (size_t i = 1; i + 1 < tokens.size();) {
    char op = tokens[i][0];
    if (std::string(operators).find(op) == std::string::npos) {
      i += 2;
      continue;
    }
    double value = Apply(op, LeadingNumber(tokens[i - 1]), LeadingNumber(tokens[i + 1]));
    tokens[i - 1] = NumberText(value);
    tokens.erase(tokens.begin() + static_cast<long>(i), tokens.begin() + static_cast<long>(i) + 2);
  }
}

}  // namespace

CString FormatTrimmedNumber(double value) {
  std::string text = NumberText(value);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return CString(text);
}

bool IsReadableExpression(const CString& expression) { return expression.Find('(') < 0 && expression.Find(')') < 0; }

CString EvaluateExpression(const CString& expression, const PointValues& point, const std::vector<NamedValue>& fields) {
  std::string working = expression.str().size() > EQUATION_PREFIX_LENGTH
                            ? expression.str().substr(EQUATION_PREFIX_LENGTH)
                            : std::string();
  base::MakeUpperAscii(working);
  std::vector<std::string> tokens = Tokens(Substitute(working, Substitutions(point, fields)));
  Fold(tokens, "*/");
  Fold(tokens, "+-");
  return FormatTrimmedNumber(LeadingNumber(tokens.front()));
}
