/*
 * Lets a prompt be answered with a LISP expression: the text is recognised by its first non-blank
 * character, read, evaluated, and its value turned into the text a user could have typed. Both
 * input sources, console and script, test an answer here before having it evaluated. Failures
 * leave as exceptions, so those callers must catch them before they reach the code that prompted.
 */
#include "tavo/lisp_answers.h"

#include <cstdio>

#include "arx/ads.h"
#include "lisp/printer.h"
#include "lisp/reader.h"
#include "lisp/resbuf_convert.h"

namespace tavo {

namespace {

std::string FirstWord(const std::string& text) {
  // Keeps all the text after the leading blanks, not just one word.
  size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string HandleOf(const long entity[2]) {
  lisp::OwnedChain list(acdbEntGet(entity));
  // Group code 5 holds the handle as text in the entity's list.
  for (const resbuf* rb = list.get(); rb; rb = rb->rbnext)
    if (rb->restype == 5 && rb->resval.rstring) return rb->resval.rstring;
  throw lisp::LispError("the entity has no handle");
}

std::string HandlesOf(const long selection[2]) {
  long length = 0;
  if (acedSSLength(selection, &length) != RTNORM) throw lisp::LispError("not a selection set");
  std::string handles;
  for (long i = 0; i < length; ++i) {
    ads_name entity;
    // An entity that cannot be fetched is left out, so there may be fewer handles than the set's
    // length.
    if (acedSSName(selection, i, entity) != RTNORM) continue;
    if (!handles.empty()) handles += ' ';
    handles += HandleOf(entity);
  }
  return handles;
}

bool IsPoint(const lisp::Value& value) {
  if (!value.IsCons() || !value.IsProperList()) return false;
  std::vector<lisp::Value> items = value.Items();
  if (items.size() != 2 && items.size() != 3) return false;
  for (const lisp::Value& item : items)
    if (!item.IsNumber()) return false;
  return true;
}

std::string PointText(const lisp::Value& point) {
  std::string text;
  char number[64];
  for (const lisp::Value& item : point.Items()) {
    // The point (1.5 2 0) becomes "1.5,2,0", the form in which coordinates are typed.
    std::snprintf(number, sizeof number, "%.12g", item.AsNumber());
    text += (text.empty() ? "" : ",") + std::string(number);
  }
  return text;
}

std::string AnswerText(const lisp::Value& value) {
  if (value.IsSelection()) return HandlesOf(value.AsSelection().id);
  if (value.IsEntity()) return HandleOf(value.AsEntity().id);
  if (value.IsString()) return value.AsString();
  if (IsPoint(value)) return PointText(value);
  return lisp::ToPrinc(value);
}

}  // namespace

bool IsLispAnswer(const std::string& answer) {
  std::string text = FirstWord(answer);
  return !text.empty() && (text[0] == '(' || text[0] == '!');
}

std::string EvaluateAnswer(lisp::Evaluator& evaluator, const std::string& answer) {
  std::string text = FirstWord(answer);
  if (text[0] == '!') text.erase(0, 1);
  std::vector<lisp::Form> forms = lisp::ReadAll(text);
  // Refuses "!a b", which holds two forms.
  if (forms.size() != 1) throw lisp::LispError("an answer takes one expression");
  return AnswerText(evaluator.EvalTop(forms[0].value));
}

}  // namespace tavo
