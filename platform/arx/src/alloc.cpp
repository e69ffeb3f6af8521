/*
 * Counts live heap blocks and builds, fills and frees result-buffer lists on top of that counted
 * allocator. acutValueKind maps a node's type code to the kind of value it holds; FillFromArgs and
 * ReleaseValue both go by it, so what building allocates is what releasing frees. Lists lent by
 * the host sit in a shared registry that acutRelRb checks first, which leaves a lent list intact
 * until ReclaimList takes it back.
 */
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "arx/ads.h"

namespace {
std::atomic<long> g_liveBlocks{0};

// Lists lent out by the host; few at a time (one per nested LISP call). Never
// destroyed, so that lists released during static destruction still work.
std::vector<resbuf*>& LentLists() {
  static auto* lists = new std::vector<resbuf*>();
  return *lists;
}

// Compares head addresses only, so a pointer to a later node of a lent list does not match.
bool IsLent(const resbuf* list) { return std::find(LentLists().begin(), LentLists().end(), list) != LentLists().end(); }
}  // namespace

namespace arx {
long LiveAllocationCount() { return g_liveBlocks.load(); }

void LendList(resbuf* list) {
  if (list) LentLists().push_back(list);
}

// Does nothing for a list that is not lent, null included. A list lent twice needs two calls: the
// first removes one entry and the release still finds the other, the second frees the list.
void ReclaimList(resbuf* list) {
  std::vector<resbuf*>& lists = LentLists();
  auto it = std::find(lists.begin(), lists.end(), list);
  if (it == lists.end()) return;
  // Must come before the release, because acutRelRb returns without freeing while the list is
  // still registered.
  lists.erase(it);
  acutRelRb(list);
}
}  // namespace arx

void* acad_malloc(size_t size) {
  // Asking for at least one byte means that null always signals failure, even for size 0.
  void* block = std::malloc(size ? size : 1);
  if (block) ++g_liveBlocks;
  return block;
}

void* acad_calloc(size_t count, size_t size) {
  void* block = std::calloc(count ? count : 1, size ? size : 1);
  if (block) ++g_liveBlocks;
  return block;
}

// The count stays the same on resizing, since one live block remains one. On failure the result is
// null and the old block is still allocated and counted.
void* acad_realloc(void* block, size_t size) {
  if (!block) return acad_malloc(size);
  return std::realloc(block, size ? size : 1);
}

// Takes blocks from the acad_ allocators only; another block would lower the count without having
// raised it.
void acad_free(void* block) {
  if (!block) return;
  --g_liveBlocks;
  std::free(block);
}

char* acad_strdup(const char* text) {
  if (!text) text = "";
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(acad_malloc(length));
  if (copy) std::memcpy(copy, text, length);
  return copy;
}

// The ranges are tested in order, and the first match wins. For example, 1004 falls in the string
// range 1000-1009 but is picked out as Binary, and 1070 is Short while 1071 is Long.
ResbufValueKind acutValueKind(int code) {
  switch (code) {
    case RTREAL:
    case RTANG:
    case RTORINT: return ResbufValueKind::Real;
    case RTPOINT:
    case RT3DPOINT: return ResbufValueKind::Point;
    case RTSHORT: return ResbufValueKind::Short;
    case RTLONG: return ResbufValueKind::Long;
    case RTSTR: return ResbufValueKind::String;
    case RTENAME:
    case RTPICKS: return ResbufValueKind::Name;
    case RTNONE:
    case RTVOID:
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNIL:
    case RTT:
    case RTDXF0:
    case RTRESBUF: return ResbufValueKind::None;
    default: break;
  }
  // DXF group codes
  if (code == -1 || code == -2 || code == -5 || (code >= 330 && code <= 369)) return ResbufValueKind::Name;
  if (code == -4) return ResbufValueKind::String;  // filter operators
  if ((code >= 0 && code <= 9) || code == 100 || code == 102 || code == 105 || (code >= 300 && code <= 309) ||
      (code >= 390 && code <= 399) || (code >= 410 && code <= 419) || (code >= 430 && code <= 439) ||
      (code >= 470 && code <= 481) || code == 999 || (code >= 1000 && code <= 1009))
    return code == 1004 ? ResbufValueKind::Binary : ResbufValueKind::String;
  if ((code >= 10 && code <= 37) || (code >= 210 && code <= 239) || (code >= 1010 && code <= 1039))
    return ResbufValueKind::Point;
  if (code == 38 || code == 39) return ResbufValueKind::Real;  // elevation, thickness
  if ((code >= 40 && code <= 59) || (code >= 110 && code <= 149) || (code >= 460 && code <= 469) ||
      (code >= 1040 && code <= 1059))
    return ResbufValueKind::Real;
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
      (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
    return ResbufValueKind::Short;
  if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || code == 1071)
    return ResbufValueKind::Long;
  // Adds only 290-299 in effect, as 280-289 already matched above.
  if (code >= 280 && code <= 299) return ResbufValueKind::Short;
  if (code >= 160 && code <= 169) return ResbufValueKind::Long;
  if (code >= 310 && code <= 319) return ResbufValueKind::Binary;
  if (code >= 320 && code <= 329) return ResbufValueKind::String;
  return ResbufValueKind::None;
}

// The zeroed node has a null rbnext, so it is a complete one-item list, and a string node not yet
// filled can be released.
resbuf* acutNewRb(int restype) {
  auto* rb = static_cast<resbuf*>(acad_calloc(1, sizeof(resbuf)));
  if (rb) rb->restype = static_cast<short>(restype);
  return rb;
}

// Relies on restype still describing the stored value; changing the code of a filled node changes
// what is freed here.
static void ReleaseValue(resbuf* rb) {
  switch (acutValueKind(rb->restype)) {
    case ResbufValueKind::String: acad_free(rb->resval.rstring); break;
    case ResbufValueKind::Binary: acad_free(rb->resval.rbinary.buf); break;
    default: break;
  }
}

int acutRelRb(resbuf* list) {
  if (list && IsLent(list)) return RTNORM;
  while (list) {
    // Read the link before the node that holds it is freed.
    resbuf* next = list->rbnext;
    ReleaseValue(list);
    acad_free(list);
    list = next;
  }
  return RTNORM;
}

resbuf* acutNewString(const char* text) {
  resbuf* rb = acutNewRb(RTSTR);
  if (rb) rb->resval.rstring = acad_strdup(text);
  return rb;
}

// Takes the va_list by reference so that each value read moves the caller's position on to the
// next type code.
static void FillFromArgs(resbuf* rb, va_list& args) {
  switch (acutValueKind(rb->restype)) {
    case ResbufValueKind::Real: rb->resval.rreal = va_arg(args, double); break;
    case ResbufValueKind::Point: {
      const double* p = va_arg(args, const double*);
      for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
      break;
    }
    // A short is promoted to int when passed through an ellipsis, so it is read as int and
    // narrowed.
    case ResbufValueKind::Short: rb->resval.rint = static_cast<short>(va_arg(args, int)); break;
    case ResbufValueKind::Long: rb->resval.rlong = va_arg(args, long); break;
    case ResbufValueKind::String: rb->resval.rstring = acad_strdup(va_arg(args, const char*)); break;
    case ResbufValueKind::Name: {
      const long* n = va_arg(args, const long*);
      rb->resval.rlname[0] = n[0];
      rb->resval.rlname[1] = n[1];
      break;
    }
    case ResbufValueKind::Binary: {
      const ads_binary* b = va_arg(args, const ads_binary*);
      rb->resval.rbinary.clen = b->clen;
      rb->resval.rbinary.buf = static_cast<char*>(acad_malloc(b->clen));
      std::memcpy(rb->resval.rbinary.buf, b->buf, b->clen);
      break;
    }
    case ResbufValueKind::None: break;
  }
}

// Reads code and value pairs until 0 or RTNONE; RTSTR, "a", RTSHORT, 5, 0 gives two nodes. A
// leading terminator gives null. The caller owns the list.
resbuf* acutBuildListV(int restype, va_list values) {
  va_list args;
  // Working on a copy leaves the caller's va_list where it was.
  va_copy(args, values);
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (int code = restype; code != 0 && code != RTNONE; code = va_arg(args, int)) {
    // RTDXF0 stands for group 0 (the entity type), which would end the list.
    resbuf* rb = acutNewRb(code == RTDXF0 ? 0 : code);
    // Goes by the node's code, not the argument's: RTDXF0 has become 0, which is a String, so its
    // text is read.
    FillFromArgs(rb, args);
    *tail = rb;
    tail = &rb->rbnext;
  }
  va_end(args);
  return head;
}

resbuf* acutBuildList(int restype, ...) {
  va_list args;
  va_start(args, restype);
  resbuf* head = acutBuildListV(restype, args);
  va_end(args);
  return head;
}
