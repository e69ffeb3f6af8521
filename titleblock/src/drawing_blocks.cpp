#include "titleblock/drawing_blocks.h"

#include "arx/ads.h"
#include "core/lisp.h"

namespace {

constexpr int BLOCK_HAS_ATTRIBUTES = 2;

struct ResbufList {
  resbuf* list;
  ~ResbufList() {
    if (list) acutRelRb(list);
  }
};

CString TextOf(const resbuf* list, int code) {
  const resbuf* item = FindResbuf(list, code);
  return item && item->resval.rstring ? CString(item->resval.rstring) : CString();
}

// The tags of the definition whose table entry is `entry`.
std::vector<CString> TagsOfEntry(const resbuf* entry) {
  std::vector<CString> tags;
  const resbuf* first = FindResbuf(entry, -2);
  if (!first) return tags;
  ads_name entity;
  acdbNameSet(first->resval.rlname, entity);
  for (bool more = true; more; more = acdbEntNext(entity, entity) == RTNORM) {
    ResbufList data{acdbEntGet(entity)};
    if (!data.list) break;
    CString type = TextOf(data.list, 0);
    if (type.CompareNoCase("ENDBLK") == 0) break;
    if (type.CompareNoCase("ATTDEF") == 0) tags.push_back(TextOf(data.list, 2));
  }
  return tags;
}

}  // namespace

std::vector<DrawingBlock> BlocksWithAttributeDefinitions() {
  std::vector<DrawingBlock> blocks;
  for (int rewind = 1;; rewind = 0) {
    ResbufList entry{acdbTblNext("BLOCK", rewind)};
    if (!entry.list) break;
    const resbuf* flags = FindResbuf(entry.list, 70);
    if (!flags || !(flags->resval.rint & BLOCK_HAS_ATTRIBUTES)) continue;
    blocks.push_back({TextOf(entry.list, 2).MakeUpper(), TagsOfEntry(entry.list)});
  }
  return blocks;
}

std::vector<CString> AttributeTagsOfBlock(const CString& name) {
  ResbufList entry{acdbTblSearch("BLOCK", name, 0)};
  return entry.list ? TagsOfEntry(entry.list) : std::vector<CString>();
}

bool DrawingHasBlockDefinitions() {
  ResbufList entry{acdbTblNext("BLOCK", 1)};
  return entry.list != nullptr;
}
