// CString: the framework's text class, over std::string holding UTF-8.
// Positions and lengths count bytes. Case operations change the ASCII letters
// only, so multi-byte characters pass through unchanged.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

class CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit as in the framework
  CString(const char* text, int length) : text_(text ? std::string(text, ClampLength(length)) : "") {}
  CString(const std::string& text) : text_(text) {}        // NOLINT
  CString(std::string&& text) : text_(std::move(text)) {}  // NOLINT
  CString(char c, int repeat = 1) : text_(repeat > 0 ? repeat : 0, c) {}

  // ---- formatting --------------------------------------------------------
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // ---- size and characters -----------------------------------------------
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  char GetAt(int index) const { return text_.at(static_cast<size_t>(index)); }
  void SetAt(int index, char c) { text_.at(static_cast<size_t>(index)) = c; }
  char operator[](int index) const { return GetAt(index); }

  // ---- pieces ------------------------------------------------------------
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(const char* characters) const;
  CString SpanExcluding(const char* characters) const;

  // ---- search: -1 when not found -----------------------------------------
  int Find(char c, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* characters) const;

  // ---- changes in place ----------------------------------------------------
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();  // white space at both ends
  CString& Trim(char c);
  CString& Trim(const char* characters);
  CString& TrimLeft();
  CString& TrimLeft(char c);
  CString& TrimLeft(const char* characters);
  CString& TrimRight();
  CString& TrimRight(char c);
  CString& TrimRight(const char* characters);
  int Replace(char from, char to);                // returns the number replaced
  int Replace(const char* from, const char* to);  // an empty `from` replaces nothing
  int Remove(char c);
  int Insert(int index, const char* text);  // returns the new length
  int Insert(int index, char c);
  int Delete(int index, int count = 1);  // returns the new length

  // ---- comparison ----------------------------------------------------------
  int Compare(const char* other) const;        // -1, 0 or 1
  int CompareNoCase(const char* other) const;  // -1, 0 or 1, ASCII letters folded to lower case

  // ---- raw buffer ------------------------------------------------------------
  // GetBuffer gives room for at least `minLength` characters and a terminator;
  // ReleaseBuffer takes the text up to the terminator (or `newLength` bytes).
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // ---- conversions -------------------------------------------------------------
  operator const char*() const { return text_.c_str(); }  // NOLINT: as in the framework
  const char* GetString() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }

  CString& operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
  }
  CString& operator=(const std::string& text) {
    text_ = text;
    return *this;
  }
  CString& operator=(char c) {
    text_.assign(1, c);
    return *this;
  }
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) text_ += text;
    return *this;
  }
  CString& operator+=(char c) {
    text_ += c;
    return *this;
  }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.text_); }
  friend CString operator+(const CString& a, char b) { return CString(a.text_ + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.text_); }

  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

 private:
  static size_t ClampLength(int length) { return length > 0 ? static_cast<size_t>(length) : 0; }
  size_t ClampIndex(int index) const;

  std::string text_;
};

// A copy of `text` with a to z in upper case.
CString UpperCopy(const CString& text);
