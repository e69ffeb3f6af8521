#include "arx/resbuf_text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

char* MallocCopy(const char* text, size_t length) {
  char* copy = static_cast<char*>(acad_malloc(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* MallocConcat(const char* a, const char* b) {
  size_t lengthA = std::strlen(a);
  size_t lengthB = std::strlen(b);
  char* joined = static_cast<char*>(acad_malloc(lengthA + lengthB + 1));
  std::memcpy(joined, a, lengthA);
  std::memcpy(joined + lengthA, b, lengthB + 1);
  return joined;
}

resbuf* NewTextPiece(const char* text, size_t length, bool continues) {
  resbuf* item = acutNewRb(RTSTR);
  item->resval.rstring = static_cast<char*>(acad_malloc(length + 2));
  std::memcpy(item->resval.rstring, text, length);
  size_t end = length;
  if (continues) item->resval.rstring[end++] = RESBUF_TEXT_CONTINUES;
  item->resval.rstring[end] = '\0';
  return item;
}

bool IsContinuedPiece(const char* text) {
  return std::strlen(text) > static_cast<size_t>(RESBUF_TEXT_PIECE) && text[RESBUF_TEXT_PIECE] == RESBUF_TEXT_CONTINUES;
}

}  // namespace

char* ReplaceMallocString(char* old, const char* source) {
  if (!source) source = "";
  char* copy = MallocCopy(source, std::strlen(source));
  acad_free(old);
  return copy;
}

CMallocString::CMallocString() : text_(MallocCopy("", 0)) {}
CMallocString::CMallocString(const char* text) : text_(MallocCopy(text, std::strlen(text))) {}
CMallocString::CMallocString(const CMallocString& other) : CMallocString(other.text_) {}
CMallocString::~CMallocString() { acad_free(text_); }

void CMallocString::Assign(const char* text) { text_ = ReplaceMallocString(text_, text); }

CMallocString& CMallocString::operator=(const CMallocString& other) {
  if (this != &other) Assign(other.text_);
  return *this;
}

CMallocString& CMallocString::operator=(const char* text) {
  Assign(text);
  return *this;
}

CMallocString& CMallocString::operator=(int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  Assign(digits);
  return *this;
}

CMallocString& CMallocString::operator+=(const char* text) {
  char* joined = MallocConcat(text_, text ? text : "");
  acad_free(text_);
  text_ = joined;
  return *this;
}

CMallocString CMallocString::operator+(const CMallocString& other) const { return *this + other.text_; }

CMallocString CMallocString::operator+(const char* text) const {
  CMallocString joined(*this);
  joined += text;
  return joined;
}

resbuf* StringToResbufChain(const char* text, resbuf* list) {
  resbuf* last = list;
  while (last && last->rbnext) last = last->rbnext;
  auto append = [&](resbuf* item) {
    (last ? last->rbnext : list) = item;
    last = item;
  };
  size_t remaining = std::strlen(text);
  while (remaining > static_cast<size_t>(RESBUF_TEXT_PIECE + 1)) {
    append(NewTextPiece(text, RESBUF_TEXT_PIECE, true));
    text += RESBUF_TEXT_PIECE;
    remaining -= RESBUF_TEXT_PIECE;
  }
  append(NewTextPiece(text, remaining, false));
  return list;
}

const resbuf* ResbufChainToString(const resbuf* item, CMallocString& out) {
  out = "";
  for (; item && item->restype == RTSTR; item = item->rbnext) {
    const char* text = item->resval.rstring ? item->resval.rstring : "";
    if (!IsContinuedPiece(text)) {
      out += text;
      return item->rbnext;
    }
    // The marker is dropped; characters after it (never written so) are kept.
    std::string piece(text, RESBUF_TEXT_PIECE);
    piece += text + RESBUF_TEXT_PIECE + 1;
    out += piece.c_str();
  }
  return nullptr;
}

std::string arx::LispText(const char* name) {
  resbuf* value = nullptr;
  std::string text;
  if (acedGetSym(name, &value) == RTNORM && value && value->restype == RTSTR && value->resval.rstring)
    text = value->resval.rstring;
  acutRelRb(value);
  return text;
}
