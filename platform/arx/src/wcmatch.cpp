// Wildcard matching of the host: # digit, @ letter, . neither letter nor
// digit, * any run, ? any character, [..] one of, [~..] none of, ` takes the
// next character literally, ~ at the start negates, commas separate
// alternatives. Case matters.
#include <cctype>
#include <string_view>
#include <vector>

#include "arx/ads.h"

namespace {

using View = std::string_view;

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

// Matches c against the bracket class starting after '['; *end is set past ']'.
// Returns false for *end = npos when the class is not closed.
bool MatchClass(View pattern, size_t start, char c, size_t* end) {
  size_t i = start;
  bool negate = i < pattern.size() && pattern[i] == '~';
  if (negate) ++i;
  bool found = false;
  bool first = true;
  while (i < pattern.size() && (pattern[i] != ']' || first)) {
    first = false;
    char low = pattern[i];
    if (low == '`' && i + 1 < pattern.size()) low = pattern[++i];
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = pattern[i + 2];
      i += 2;
    }
    if (c >= low && c <= high) found = true;
    ++i;
  }
  if (i >= pattern.size()) {
    *end = View::npos;
    return false;
  }
  *end = i + 1;
  return found != negate;
}

bool MatchHere(View text, View pattern) {
  size_t t = 0, p = 0;
  size_t starP = View::npos, starT = 0;
  while (t < text.size()) {
    bool step = false;
    size_t nextP = p + 1;
    if (p < pattern.size()) {
      char c = pattern[p];
      switch (c) {
        case '*':
          starP = p++;
          starT = t;
          continue;
        case '?': step = true; break;
        case '#': step = IsDigit(text[t]); break;
        case '@': step = IsAlpha(text[t]); break;
        case '.': step = !IsAlpha(text[t]) && !IsDigit(text[t]); break;
        case '[': {
          size_t end = 0;
          step = MatchClass(pattern, p + 1, text[t], &end);
          if (end == View::npos) step = text[t] == '[';  // an unclosed bracket is literal
          else nextP = end;
          break;
        }
        case '`':
          if (p + 1 < pattern.size()) {
            step = text[t] == pattern[p + 1];
            nextP = p + 2;
          } else {
            step = text[t] == '`';
          }
          break;
        default: step = text[t] == c; break;
      }
    }
    if (step) {
      ++t;
      p = nextP;
    } else if (starP != View::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<View> Alternatives(View pattern) {
  std::vector<View> out;
  size_t start = 0;
  bool inClass = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '`') ++i;
    else if (c == '[') inClass = true;
    else if (c == ']') inClass = false;
    else if (c == ',' && !inClass) {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

}  // namespace

int acutWcMatch(const char* text, const char* pattern) {
  if (!text || !pattern) return RTERROR;
  for (View alternative : Alternatives(pattern)) {
    bool negate = !alternative.empty() && alternative.front() == '~';
    if (negate) alternative.remove_prefix(1);
    if (MatchHere(text, alternative) != negate) return RTNORM;
  }
  return RTERROR;
}
