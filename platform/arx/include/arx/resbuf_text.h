// Texts that cross to and from the host: CMallocString, whose buffer always
// comes from the host's allocator so that its text can be handed to or taken
// from the host, long texts carried in result-buffer lists, and the text of a
// LISP variable.
#pragma once

#include <string>

#include "arx/ads.h"

// A new host-allocated copy of `source` (empty for null); `old` is freed.
char* ReplaceMallocString(char* old, const char* source);

// Long texts travel in result-buffer lists as RTSTR pieces: every piece but
// the last holds 502 characters and the character 7, which says that the text
// goes on in the next piece.
constexpr int RESBUF_TEXT_PIECE = 502;
constexpr char RESBUF_TEXT_CONTINUES = 7;

class CMallocString {
 public:
  CMallocString();
  explicit CMallocString(const char* text);
  CMallocString(const CMallocString& other);
  ~CMallocString();

  void Assign(const char* text);  // null stores the empty text
  CMallocString& operator=(const CMallocString& other);
  CMallocString& operator=(const char* text);
  CMallocString& operator=(int value);
  CMallocString& operator+=(const char* text);
  CMallocString operator+(const CMallocString& other) const;
  CMallocString operator+(const char* text) const;

  const char* c_str() const { return text_; }
  operator const char*() const { return text_; }  // NOLINT: read like a C string

 private:
  char* text_;
};

// Appends `text` at the end of `list` (null: a new list) in pieces; returns the head.
resbuf* StringToResbufChain(const char* text, resbuf* list);

namespace arx {
// The text a LISP variable holds; empty when it holds something else or is unset.
std::string LispText(const char* name);
}  // namespace arx

// `out` := the text joined from the pieces starting at `item`; returns the item
// after the last piece, or null when the pieces run out or an item is no text.
const resbuf* ResbufChainToString(const resbuf* item, CMallocString& out);
