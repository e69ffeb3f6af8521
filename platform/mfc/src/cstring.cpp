/*
 * Edits, searches and slices one byte string, text_, which the members shown here all work on.
 * Positions passed to the slicing and inserting calls go through ClampIndex, so out-of-range
 * numbers shrink to the nearest end instead of raising an exception. Searches turn npos into -1,
 * and a null character set counts as an empty one. GetBuffer and GetBufferSetLength hand out the
 * string's own storage, and ReleaseBuffer then settles its length.
 */
#include "mfc/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/format.h"
#include "base/text.h"

namespace {

constexpr const char* WHITE_SPACE = " \t\r\n\v\f";

// strcmp promises only the sign of its result, so this reduces it to -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

// For a five-character string, -2 becomes 0 and 9 becomes 5. Position 5 is still valid for substr,
// insert and erase.
size_t CString::ClampIndex(int index) const {
  if (index < 0) return 0;
  return std::min(static_cast<size_t>(index), text_.size());
}

void CString::FormatV(const char* format, va_list args) { text_ = base::FormatV(format, args); }

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text_ += base::FormatV(format, args);
  va_end(args);
}

CString CString::Left(int count) const { return CString(text_.substr(0, ClampIndex(count))); }

CString CString::Right(int count) const {
  // The clamp keeps n within the size, so the subtraction below cannot wrap: "hello" with 2 starts
  // at 3, and with 9 at 0.
  size_t n = ClampIndex(count);
  return CString(text_.substr(text_.size() - n));
}

CString CString::Mid(int first) const { return CString(text_.substr(ClampIndex(first))); }

CString CString::Mid(int first, int count) const {
  size_t start = ClampIndex(first);
  return CString(text_.substr(start, ClampLength(count)));
}

CString CString::SpanIncluding(const char* characters) const {
  // When every character belongs to the set, end is npos and substr takes the whole string.
  size_t end = text_.find_first_not_of(characters ? characters : "");
  return CString(text_.substr(0, end));
}

CString CString::SpanExcluding(const char* characters) const {
  size_t end = text_.find_first_of(characters ? characters : "");
  return CString(text_.substr(0, end));
}

int CString::Find(char c, int start) const {
  if (start < 0 || static_cast<size_t>(start) > text_.size()) return -1;
  size_t at = text_.find(c, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const {
  // A start equal to the length is allowed, so an empty text is found there: position 5 in
  // "hello".
  if (!text || start < 0 || static_cast<size_t>(start) > text_.size()) return -1;
  size_t at = text_.find(text, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const {
  size_t at = text_.rfind(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* characters) const {
  size_t at = text_.find_first_of(characters ? characters : "");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper() {
  std::transform(text_.begin(), text_.end(), text_.begin(), base::AsciiUpper);
  return *this;
}

CString& CString::MakeLower() {
  std::transform(text_.begin(), text_.end(), text_.begin(), base::AsciiLower);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(text_.begin(), text_.end());
  return *this;
}

CString& CString::TrimLeft(const char* characters) {
  text_.erase(0, std::min(text_.find_first_not_of(characters ? characters : ""), text_.size()));
  return *this;
}

CString& CString::TrimRight(const char* characters) {
  // With nothing to keep, last is npos and the whole string goes; otherwise the cut falls just
  // after the last kept character.
  size_t last = text_.find_last_not_of(characters ? characters : "");
  text_.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

CString& CString::Trim(const char* characters) { return TrimRight(characters).TrimLeft(characters); }
CString& CString::Trim() { return Trim(WHITE_SPACE); }
CString& CString::Trim(char c) {
  // A NUL as c makes the set empty, so nothing is trimmed.
  const char set[2] = {c, '\0'};
  return Trim(set);
}
CString& CString::TrimLeft() { return TrimLeft(WHITE_SPACE); }
CString& CString::TrimLeft(char c) {
  const char set[2] = {c, '\0'};
  return TrimLeft(set);
}
CString& CString::TrimRight() { return TrimRight(WHITE_SPACE); }
CString& CString::TrimRight(char c) {
  const char set[2] = {c, '\0'};
  return TrimRight(set);
}

int CString::Replace(char from, char to) {
  int count = 0;
  for (char& c : text_) {
    if (c == from) {
      c = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* from, const char* to) {
  // An empty needle would match without moving start forward, and the loop would not end.
  if (!from || !*from) return 0;
  std::string_view needle(from);
  std::string_view replacement(to ? to : "");
  std::string result;
  int count = 0;
  size_t start = 0;
  // The search resumes after each match in the original text, so replacements are not scanned
  // again: "aa" to "a" turns "aaa" into "aa" with a count of 1. Since text_ changes only at the
  // end, both arguments may point into it.
  for (size_t at = text_.find(needle); at != std::string::npos; at = text_.find(needle, start)) {
    result.append(text_, start, at - start);
    result.append(replacement);
    start = at + needle.size();
    ++count;
  }
  if (count == 0) return 0;
  result.append(text_, start);
  text_ = std::move(result);
  return count;
}

int CString::Remove(char c) {
  size_t before = text_.size();
  text_.erase(std::remove(text_.begin(), text_.end(), c), text_.end());
  return static_cast<int>(before - text_.size());
}

int CString::Insert(int index, const char* text) {
  text_.insert(ClampIndex(index), text ? text : "");
  return GetLength();
}

int CString::Insert(int index, char c) {
  text_.insert(ClampIndex(index), 1, c);
  return GetLength();
}

int CString::Delete(int index, int count) {
  // Unlike Insert, a negative index changes nothing here.
  if (index >= 0 && count > 0) text_.erase(ClampIndex(index), static_cast<size_t>(count));
  return GetLength();
}

int CString::Compare(const char* other) const { return Sign(std::strcmp(text_.c_str(), other ? other : "")); }

int CString::CompareNoCase(const char* other) const {
  return base::CompareIgnoringCase(text_.c_str(), other ? other : "");
}

// Grows the string with NULs but does not shrink it. After "abc" and GetBuffer(10) the length is
// 10 until ReleaseBuffer(-1) cuts it at the first NUL.
char* CString::GetBuffer(int minLength) {
  if (static_cast<size_t>(std::max(minLength, 0)) > text_.size()) text_.resize(static_cast<size_t>(minLength));
  return text_.data();
}

char* CString::GetBufferSetLength(int length) {
  text_.resize(ClampLength(length));
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  // An explicit length can only shorten the string, because it is capped at the current size.
  size_t length = newLength < 0 ? std::strlen(text_.c_str()) : std::min(static_cast<size_t>(newLength), text_.size());
  text_.resize(length);
}

CString UpperCopy(const CString& text) { return base::UpperAscii(text.str()); }
