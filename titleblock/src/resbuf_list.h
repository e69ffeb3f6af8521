// Result-buffer lists that the host hands out, released with their owner.
#pragma once

#include "arx/ads.h"
#include "core/lisp.h"
#include "mfc/cstring.h"

struct ResbufList {
  resbuf* list;
  ~ResbufList() {
    if (list) acutRelRb(list);
  }
};

// The text of the list's first group `code`; empty when there is none.
inline CString GroupText(const resbuf* list, int code) {
  const resbuf* item = FindResbuf(list, code);
  return item && item->resval.rstring ? CString(item->resval.rstring) : CString();
}
