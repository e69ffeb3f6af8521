// Prompts answered by one line of input: strings, keywords, numbers, points.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include "base/text.h"
#include "host_internal.h"
#include "input_internal.h"

namespace {

using arx::detail::InputOptions;

constexpr size_t kResultSize = 2049;  // the answer buffers of acedGetString and friends

InputOptions g_options;
std::string g_lastInput;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Capitals(const std::string& keyword) {
  std::string capitals;
  for (unsigned char c : keyword)
    if (std::isupper(c)) capitals += static_cast<char>(c);
  return capitals;
}

// The index of the keyword `answer` names: the whole word, its capitals, or a
// prefix that only one keyword has; -1 when none or several.
int FindKeyword(const std::vector<std::string>& keywords, const std::string& answer) {
  for (size_t i = 0; i < keywords.size(); ++i)
    if (base::EqualsIgnoringCase(keywords[i], answer)) return static_cast<int>(i);
  for (size_t i = 0; i < keywords.size(); ++i) {
    std::string capitals = Capitals(keywords[i]);
    if (!capitals.empty() && base::EqualsIgnoringCase(capitals, answer)) return static_cast<int>(i);
  }
  int found = -1;
  for (size_t i = 0; i < keywords.size(); ++i) {
    if (!base::StartsWithIgnoringCase(keywords[i], answer)) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

// Copies an answer into a caller's buffer of kResultSize bytes, cut at a whole
// UTF-8 character when it is too long.
void CopyOut(const std::string& text, char* result) {
  size_t length = std::min(text.size(), kResultSize - 1);
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memcpy(result, text.data(), length);
  result[length] = '\0';
}

// Parses a non-empty answer; false with a message to show when it does not fit.
using Parser = std::function<bool(const std::string& answer, std::string& message)>;

// Asks until an answer is accepted: RTNORM (parsed), RTKWORD (a keyword, or any
// text when arbitrary input is allowed), RTNONE (Enter) or RTCAN.
int Ask(const char* prompt, const InputOptions& options, const Parser& parse) {
  for (;;) {
    std::string line;
    if (!arx::ReadInputLine(prompt ? prompt : "", line)) return RTCAN;
    std::string answer = arx::detail::Trim(line);
    if (answer.empty()) {
      if (!(options.bits & RSG_NONULL)) return RTNONE;
      acutPrintf("\nAn answer is required.");
      continue;
    }
    if (auto keyword = arx::detail::MatchKeyword(options, answer)) {
      g_lastInput = *keyword;
      return RTKWORD;
    }
    std::string message;
    if (parse(answer, message)) return RTNORM;
    if (options.bits & RSG_OTHER) {
      g_lastInput = answer;
      return RTKWORD;
    }
    acutPrintf("\n%s", message.c_str());
  }
}

bool CheckSign(double value, int bits, std::string& message) {
  if ((bits & RSG_NOZERO) && value == 0) {
    message = "The value must not be zero.";
    return false;
  }
  if ((bits & RSG_NONEG) && value < 0) {
    message = "The value must not be negative.";
    return false;
  }
  return true;
}

bool ParseReal(const std::string& text, double& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  value = std::strtod(begin, &end);
  return end != begin && *end == '\0' && errno == 0;
}

}  // namespace

namespace arx::detail {

InputOptions TakeInputOptions() {
  InputOptions options = g_options;
  g_options = {};
  return options;
}

std::optional<std::string> MatchKeyword(const InputOptions& options, const std::string& answer) {
  std::vector<std::string> words = Words(options.keywords);
  std::vector<std::string> local = words, global;
  auto separator = std::find(words.begin(), words.end(), "_");
  if (separator != words.end()) {
    local.assign(words.begin(), separator);
    global.assign(separator + 1, words.end());
  }
  if (!global.empty() && answer.size() > 1 && answer[0] == '_') {
    int index = FindKeyword(global, answer.substr(1));
    if (index >= 0) return global[index];
  }
  int index = FindKeyword(local, answer);
  if (index < 0) return std::nullopt;
  return static_cast<size_t>(index) < global.size() ? global[index] : local[index];
}

void SetLastInput(const std::string& text) { g_lastInput = text; }

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool ParsePoint(const std::string& text, const double* base, ads_point point) {
  std::string body = Trim(text);
  bool relative = !body.empty() && body[0] == '@';
  if (relative) body = body.substr(1);
  std::vector<std::string> parts;
  std::stringstream in(body);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(Trim(part));
  if (!body.empty() && body.back() == ',') return false;
  if (parts.size() < 2 || parts.size() > 3) return false;
  double value[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i)
    if (!ParseReal(parts[i], value[i])) return false;
  for (int i = 0; i < 3; ++i) point[i] = value[i] + (relative && base ? base[i] : 0.0);
  return true;
}

}  // namespace arx::detail

int acedInitGet(int controlBits, const char* keywords) {
  g_options = {controlBits, keywords ? keywords : ""};
  return RTNORM;
}

int acedGetString(int allowSpaces, const char* prompt, char* result) {
  arx::detail::TakeInputOptions();
  if (!result) return RTERROR;
  result[0] = '\0';
  std::string answer;
  if (!arx::ReadInputLine(prompt ? prompt : "", answer)) return RTCAN;
  if (!allowSpaces) answer = answer.substr(0, answer.find_first_of(" \t"));
  CopyOut(answer, result);
  return RTNORM;
}

int acedGetKword(const char* prompt, char* result) {
  InputOptions options = arx::detail::TakeInputOptions();
  if (!result) return RTERROR;
  result[0] = '\0';
  // Keywords are the normal answer here; anything else is refused unless
  // arbitrary input is allowed.
  InputOptions asked = options;
  asked.bits &= ~RSG_OTHER;
  int status = Ask(prompt, asked, [&](const std::string& answer, std::string& message) {
    if (options.bits & RSG_OTHER) {
      g_lastInput = answer;
      return true;
    }
    message = "Not one of the options: " + options.keywords;
    return false;
  });
  if (status == RTKWORD) status = RTNORM;
  if (status == RTNORM) CopyOut(g_lastInput, result);
  return status;
}

int acedGetInput(char* result) {
  if (!result) return RTERROR;
  CopyOut(g_lastInput, result);
  return RTNORM;
}

int acedGetInt(const char* prompt, int* result) {
  InputOptions options = arx::detail::TakeInputOptions();
  if (!result) return RTERROR;
  return Ask(prompt, options, [&](const std::string& answer, std::string& message) {
    const char* begin = answer.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || errno != 0 || value < -32768 || value > 32767) {
      message = "An integer between -32768 and 32767 is required.";
      return false;
    }
    if (!CheckSign(static_cast<double>(value), options.bits, message)) return false;
    *result = static_cast<int>(value);
    return true;
  });
}

int acedGetReal(const char* prompt, ads_real* result) {
  InputOptions options = arx::detail::TakeInputOptions();
  if (!result) return RTERROR;
  return Ask(prompt, options, [&](const std::string& answer, std::string& message) {
    double value = 0;
    if (!ParseReal(answer, value)) {
      message = "A number is required.";
      return false;
    }
    if (!CheckSign(value, options.bits, message)) return false;
    *result = value;
    return true;
  });
}

int acedGetPoint(const ads_point base, const char* prompt, ads_point result) {
  InputOptions options = arx::detail::TakeInputOptions();
  if (!result) return RTERROR;
  return Ask(prompt, options, [&](const std::string& answer, std::string& message) {
    if (arx::detail::ParsePoint(answer, base, result)) return true;
    message = "A point is required: x,y or x,y,z.";
    return false;
  });
}
