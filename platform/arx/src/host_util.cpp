// Result-buffer helpers shared by the parts of the host.
#include <algorithm>
#include <cstring>

#include "host_internal.h"

namespace {

resbuf* CopyBuffer(const resbuf* from) {
  resbuf* copy = acutNewRb(from->restype);
  copy->resval = from->resval;
  switch (acutValueKind(from->restype)) {
    case ResbufValueKind::String:
      copy->resval.rstring = from->resval.rstring ? acad_strdup(from->resval.rstring) : nullptr;
      break;
    case ResbufValueKind::Binary: {
      short length = std::max<short>(from->resval.rbinary.clen, 0);
      copy->resval.rbinary.clen = length;
      copy->resval.rbinary.buf = static_cast<char*>(acad_malloc(length));
      if (length) std::memcpy(copy->resval.rbinary.buf, from->resval.rbinary.buf, length);
      break;
    }
    default: break;
  }
  return copy;
}

}  // namespace

namespace arx {

resbuf* CopyResbufList(const resbuf* list) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (; list; list = list->rbnext) {
    *tail = CopyBuffer(list);
    tail = &(*tail)->rbnext;
  }
  return head;
}

}  // namespace arx
