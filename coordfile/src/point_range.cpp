/*
 * Splits point range text such as "1-5,9" into items and walks a coordinate file's points through
 * it. The membership test and the iterator share one splitter, which cuts items off the front.
 * Setting a range normalizes the text and expands groups; a call for the next point then takes the
 * first item, returns one point and puts the rest of that item back in front. The remaining text,
 * a cursor and a continue flag are the state of the walk; with no range set, the cursor alone
 * walks the file.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "arx/ads.h"
#include "base/text.h"
#include "coordfile/coord_handle.h"

namespace {

// A null text becomes "". TrimBlanks shortens only the C string, so the std::string is resized to
// match before it is compared with "ALL".
std::string UpperTrimmed(const char* text) {
  std::string copy = text ? text : "";
  TrimBlanks(copy.data());
  copy.resize(strlen(copy.c_str()));
  MakeUpperInPlace(copy.data());
  return copy;
}

}  // namespace

// "1-5,9" gives from "1", to "5" and rest "9"; "7" and "7-" give 7 at both ends. Empty text or a
// leading '-' returns 0. GROUP is matched in upper case only and fills both ends.
int SplitRangeItem(const char* text, char* from, char* to, const char** rest) {
  const char* at = text ? text : "";
  std::string first, second;
  int result = 1;
  if (strncmp(at, "GROUP", 5) == 0) {
    const char* end = at + 5;
    if (*end == '[') {
      const char* close = strchr(end, ']');
      end = close ? close + 1 : end + strlen(end);  // an unclosed group takes the rest
    }
    first.assign(at, end);
    second = first;
    at = *end == ',' ? end + 1 : end;
  } else {
    const char* p = at;
    while (*p && *p != '-' && *p != ',') ++p;
    first.assign(at, p);
    if (*p == ',') {
      second = first;
      at = p + 1;
    } else if (first.empty()) {
      result = 0;
      at = p;
    } else if (!*p) {
      second = first;
      at = p;
    } else {
      const char* q = p + 1;
      while (*q && *q != ',') ++q;
      second.assign(p + 1, q);
      if (second.empty()) second = first;
      at = *q == ',' ? q + 1 : q;
    }
  }
  CopyField(from, COORD_TEXT_SIZE, first.c_str());
  CopyField(to, COORD_TEXT_SIZE, second.c_str());
  if (rest) *rest = at;
  return result;
}

// A null range holds no point here, while the iterator takes null as every point. An item may run
// downwards: for "9-3" the bounds swap, so 5 is inside.
int IsPointInRange(const char* id, const char* range) {
  std::string text = UpperTrimmed(range);
  if (text == "ALL") return 1;
  const char* rest = text.c_str();
  char from[COORD_TEXT_SIZE], to[COORD_TEXT_SIZE];
  while (*rest && SplitRangeItem(rest, from, to, &rest)) {
    bool inside = CompareNatural(from, to) > 0 ? CompareNatural(id, to) >= 0 && CompareNatural(id, from) <= 0
                                               : CompareNatural(id, from) >= 0 && CompareNatural(id, to) <= 0;
    if (inside) return 1;
  }
  return 0;
}

int MatchPointDescription(const char* description, const char* pattern) {
  if (!description || !pattern) return RTNONE;
  std::string text = description;
  std::string wildcard = pattern;
  MakeUpperInPlace(text.data());
  MakeUpperInPlace(wildcard.data());
  int result = acutWcMatch(text.c_str(), wildcard.c_str());
  // Equal texts match even where the pattern holds wildcards: acutWcMatch reads # as a digit, so
  // "TREE#" would not match itself.
  return result == RTNORM || text == wildcard ? RTNORM : result;
}

void SanitizeRangeId(char* out, const char* id) {
  CopyField(out, COORD_TEXT_SIZE, id);
  for (char* p = out; *p; ++p)
    if (*p == '-' || *p == ',') *p = '_';
}

// With range "9", id "3" and to "5" the text becomes "3-5,9"; equal ends give "5,9". Ids are
// sanitized first because '-' and ',' would split them on the next read.
void PushRangeRemainder(CMallocString& range, const char* id, const char* to) {
  char safeId[COORD_TEXT_SIZE], safeTo[COORD_TEXT_SIZE];
  SanitizeRangeId(safeId, id);
  SanitizeRangeId(safeTo, to);
  std::string text = safeId;
  if (*safeTo && !base::EqualsIgnoringCase(safeId, safeTo)) text += std::string("-") + safeTo;
  if (*range.c_str()) text += std::string(",") + range.c_str();
  range = text.c_str();
}

// ---- CPointRangeIterator -------------------------------------------------------------

void CPointRangeIterator::Rebind(CCoordFileHandle* handle) {
  owner = handle;
  continueWalk = 0;
  rangeText.reset();
  cursor = CoordCursor();
}

void CPointRangeIterator::SetPointRange(const char* range) {
  Rebind(owner);
  if (!range || !owner) return;
  std::string text = UpperTrimmed(range);
  // ALL becomes lowest-highest id. In a file without points it stays ALL, which NextPointInRange
  // reads straight through the cursor.
  if (text == "ALL" && owner->CountPointsInRange(nullptr) > 0)
    text = std::string(owner->GetLowId()) + "-" + owner->GetHighId();
  CMallocString expanded(text.c_str());
  ExpandPointGroups(owner, expanded);
  rangeText = std::make_unique<CMallocString>(expanded);
}

void CPointRangeIterator::ExpandPointGroups(CCoordFileHandle* handle, CMallocString& range) {
  if (!handle->IsCoordFileOpen() || !strstr(range.c_str(), "GROUP")) return;
  std::string path = handle->GetCoordPath();
  handle->CloseCoordFile();  // the manager reads the file itself
  resbuf* args = acutBuildList(RTSTR, "kf:pointgroupmanager", RTSTR, path.c_str(), RTSTR, "ParseRange", 0);
  if (args) {
    StringToResbufChain(range.c_str(), args);
    resbuf* reply = nullptr;
    if (acedInvoke(args, &reply) == RTNORM && reply) {
      const resbuf* text = reply->restype == RTLB ? reply->rbnext : reply;
      CMallocString joined;
      if (text && text->restype == RTSTR) {
        ResbufChainToString(text, joined);
        range = joined;
      }
    }
    if (reply) acutRelRb(reply);
    acutRelRb(args);
  }
  // Reopened whatever the call returned; a failed call or a reply without text leaves range as it
  // was.
  handle->OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE);
}

int CPointRangeIterator::NextPointInRange(CoordPoint* out) {
  if (!owner) return 0;
  if (!owner->IsCoordFileOpen()) {
    acutPrintf("\nError1: crd file not open");
    return 0;
  }
  CCoordFile* store = owner->Store();
  if (!rangeText || base::EqualsIgnoringCase(rangeText->c_str(), "ALL")) {
    int result = store->ReadRelative(&cursor, out, 1);
    if (result == 1) ConvertPointConvention(store->format, g_callerConvention, out, out);
    return result;
  }
  char from[COORD_TEXT_SIZE], to[COORD_TEXT_SIZE];
  while (*rangeText->c_str()) {
    const char* rest = nullptr;
    if (!SplitRangeItem(rangeText->c_str(), from, to, &rest)) {
      *rangeText = "";
      return 0;
    }
    *rangeText = std::string(rest).c_str();
    int direction = CompareNatural(to, from);
    int result;
    bool readOn = continueWalk == 1;
    if (readOn) {
      result = store->ReadRelative(&cursor, out, direction);
    } else {
      result = owner->FindNearPoint(from, out, 1, direction);
      store->GetCursor(&cursor);
    }
    continueWalk = 0;
    if (result != 1) continue;
    // For item "6-7" in a file with 5 and 8 the search finds 8; comparing 7 with 8 gives -1
    // against direction 1, so the item is dropped.
    int beyond = CompareNatural(to, out->id);
    if (beyond != 0 && beyond != direction) continue;  // past the item's end
    if (beyond != 0) {                                 // inside the item: look one point ahead
      CoordCursor ahead = cursor;
      CoordPoint next;
      if (store->ReadRelative(&ahead, &next, direction) == 1) {
        // Walking 3-5 over 3, 4 and 5: after 3 the text becomes "4-5" and the next call steps from
        // the cursor; after 4 it becomes "5", whose direction is 0, so that point is searched for
        // instead.
        int c = CompareNatural(to, next.id);
        if (c == 0 || c == direction) PushRangeRemainder(*rangeText, next.id, to);
        if (c == direction) continueWalk = 1;
      }
    }
    // Points read directly from the store are still in its own convention; FindNearPoint's results
    // are not converted here.
    if (readOn) ConvertPointConvention(store->format, g_callerConvention, out, out);
    return 1;
  }
  return 0;
}
