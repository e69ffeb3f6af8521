/*
 * Walks the drawing's block table and collects the attribute tags of its definitions. Both the
 * full listing and the lookup by name hand a table entry to the same helper, which follows the
 * definition's entities from the first one on.
 */
#include "titleblock/drawing_blocks.h"

#include "arx/ads.h"
#include "core/lisp.h"
#include "resbuf_list.h"

namespace {

constexpr int BLOCK_HAS_ATTRIBUTES = 2;

// The tags of the definition whose table entry is `entry`.
std::vector<CString> TagsOfEntry(const resbuf* entry) {
  std::vector<CString> tags;
  // Group -2 of a block's table entry holds the name of the definition's first entity.
  const resbuf* first = FindResbuf(entry, -2);
  if (!first) return tags;
  ads_name entity;
  acdbNameSet(first->resval.rlname, entity);
  for (bool more = true; more; more = acdbEntNext(entity, entity) == RTNORM) {
    ResbufList data{acdbEntGet(entity)};
    if (!data.list) break;
    CString type = GroupText(data.list, 0);
    if (type.CompareNoCase("ENDBLK") == 0) break;
    if (type.CompareNoCase("ATTDEF") == 0) tags.push_back(GroupText(data.list, 2));
  }
  return tags;
}

}  // namespace

std::vector<DrawingBlock> BlocksWithAttributeDefinitions() {
  std::vector<DrawingBlock> blocks;
  // Only the first call rewinds the table; a skipped block also passes through rewind = 0, so the
  // walk moves on.
  for (int rewind = 1;; rewind = 0) {
    ResbufList entry{acdbTblNext("BLOCK", rewind)};
    if (!entry.list) break;
    const resbuf* flags = FindResbuf(entry.list, 70);
    if (!flags || !(flags->resval.rint & BLOCK_HAS_ATTRIBUTES)) continue;
    blocks.push_back({GroupText(entry.list, 2).MakeUpper(), TagsOfEntry(entry.list)});
  }
  return blocks;
}

std::vector<CString> AttributeTagsOfBlock(const CString& name) {
  ResbufList entry{acdbTblSearch("BLOCK", name, 0)};
  // An unknown block and one without attribute definitions both give an empty list.
  return entry.list ? TagsOfEntry(entry.list) : std::vector<CString>();
}

bool DrawingHasBlockDefinitions() {
  ResbufList entry{acdbTblNext("BLOCK", 1)};
  return entry.list != nullptr;
}
