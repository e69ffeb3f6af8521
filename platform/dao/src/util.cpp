/*
 * Implements the exceptions of the database layer and the helpers that take ODBC connect texts
 * apart and put them together again. ConnectWithoutPassword runs a text through ParseConnect,
 * IsSecretKey and JoinConnect, and OdbcLookUpName cuts its name out of that result. ParseConnect
 * and JoinConnect must agree on braces, or a value that holds ';' would change on the way.
 */
#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/text.h"
#include "connection.h"

// The engine is a library in the process: there is nothing to start or end.
void AfxDaoInit() {}
void AfxDaoTerm() {}

// Allocates the error info that the destructor deletes. The other constructor delegates here, so
// m_pErrorInfo is set before it is written to.
CDaoException::CDaoException() : m_pErrorInfo(new CDaoErrorInfo) {}

CDaoException::CDaoException(long errorCode, const CString& description) : CDaoException() {
  m_pErrorInfo->m_lErrorCode = errorCode;
  m_pErrorInfo->m_strSource = "DAO.Database";
  m_pErrorInfo->m_strDescription = description;
  m_scode = errorCode;
}

CDaoException::~CDaoException() { delete m_pErrorInfo; }

bool CDaoException::GetErrorMessage(char* buffer, unsigned bufferSize) const {
  if (!buffer || bufferSize == 0) return false;
  // strncpy ends the copy with a zero only when the text fits, so the next line sets the last
  // byte: a size of 5 cuts "Overflow" to "Over".
  std::strncpy(buffer, m_pErrorInfo->m_strDescription.GetString(), bufferSize - 1);
  buffer[bufferSize - 1] = '\0';
  return true;
}

CString dao::ConnectWithoutPassword(const char* connect) {
  std::string text = connect ? connect : "";
  if (!detail::StartsWithNoCase(text, "ODBC;")) return CString(text);
  // A text without a password stays as it was written.
  std::vector<detail::ConnectItem> items = detail::ParseConnect(text);
  if (std::none_of(items.begin(), items.end(),
                   [](const detail::ConnectItem& item) { return detail::IsSecretKey(item.key); }))
    return CString(text);
  return CString("ODBC;" + detail::JoinConnect(items, false));
}

CString dao::OdbcLookUpName(const char* connect) {
  constexpr size_t DSN_PREFIX_LENGTH = 9;  // "ODBC;DSN="
  std::string text = ConnectWithoutPassword(connect).str();
  // Cuts by position without looking at the key, so DSN must come first: "ODBC;DSN=Wells;PWD=x"
  // becomes "ODBC;DSN=Wells;" and then "Wells".
  text = text.size() > DSN_PREFIX_LENGTH ? text.substr(DSN_PREFIX_LENGTH) : std::string();
  if (!text.empty() && text.back() == ';') text.pop_back();
  return CString(text);
}

namespace dao::detail {

// Throws a pointer, so a handler catches CDaoException* and has to release the object.
void Throw(long code, const std::string& description) { throw new CDaoException(code, CString(description)); }

// The engine folds ASCII letters only when it compares text.
std::string Upper(std::string text) { return base::UpperAscii(text); }

bool EqualNoCase(const std::string& a, const std::string& b) { return base::EqualsIgnoringCase(a, b); }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return base::StartsWithIgnoringCase(text, prefix);
}

uint64_t Connection::NextSerial() {
  // Counts from 1, and the atomic step gives two threads different numbers.
  static std::atomic<uint64_t> next{1};
  return next++;
}

bool IsSchemaStatement(const std::string& sql) {
  return StartsWithNoCase(sql, "CREATE") || StartsWithNoCase(sql, "ALTER") || StartsWithNoCase(sql, "DROP");
}

std::vector<ConnectItem> ParseConnect(const std::string& connect) {
  std::string text = StartsWithNoCase(connect, "ODBC;") ? connect.substr(5) : connect;
  std::vector<ConnectItem> items;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find('=', i);
    size_t semi = text.find(';', i);
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
      // an item without a value
      std::string key = text.substr(i, semi == std::string::npos ? std::string::npos : semi - i);
      if (!key.empty()) items.push_back({key, ""});
      if (semi == std::string::npos) break;
      i = semi + 1;
      continue;
    }
    ConnectItem item{text.substr(i, eq - i), ""};
    size_t pos = eq + 1;
    // For "{p;}}q}" the value is "p;}q": a doubled brace stands for one, and a single closing
    // brace ends the value.
    if (pos < text.size() && text[pos] == '{') {
      // a braced value may hold ';' and '}}'
      for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '}') {
          if (pos + 1 < text.size() && text[pos + 1] == '}') {
            item.value += '}';
            ++pos;
            continue;
          }
          ++pos;
          break;
        }
        item.value += text[pos];
      }
      // The ';' found earlier may lie inside the braces, so the search starts again behind them.
      semi = text.find(';', pos);
    } else {
      item.value = text.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    }
    items.push_back(item);
    if (semi == std::string::npos) break;
    i = semi + 1;
  }
  return items;
}

bool IsSecretKey(const std::string& key) {
  std::string upper = Upper(key);
  size_t first = upper.find_first_not_of(' ');
  size_t last = upper.find_last_not_of(' ');
  upper = first == std::string::npos ? std::string() : upper.substr(first, last - first + 1);
  return upper == "PWD" || upper == "PASSWORD";
}

std::string JoinConnect(const std::vector<ConnectItem>& items, bool withSecrets) {
  std::string out;
  for (const ConnectItem& item : items) {
    if (!withSecrets && IsSecretKey(item.key)) continue;
    // A bare ';' would end the value early in ParseConnect, so "a;b" is written as "{a;b}" and
    // "a}b" as "{a}}b}".
    bool brace = item.value.find_first_of(";{}") != std::string::npos ||
                 (!item.value.empty() && (item.value.front() == ' ' || item.value.back() == ' '));
    out += item.key + "=";
    if (brace) {
      out += "{";
      for (char c : item.value) out += c == '}' ? std::string("}}") : std::string(1, c);
      out += "}";
    } else {
      out += item.value;
    }
    out += ";";
  }
  return out;
}

}  // namespace dao::detail
