// Operation 6: fills or updates the attributes of title-block and note-block
// references from database records, by the links of the block-links file.
// Only references in the user's selection (g_selectionSet, taken by the
// dispatcher) on visible layers are touched. The values of every reference
// are worked out before the first write, so values edited in the preview of
// one reference change nothing for the others.
#pragma once

#include <vector>

#include "arx/ads.h"
#include "titleblock/update_state.h"

// The whole operation: counting, the Insert/Update dialog, the values, the
// preview of each reference when asked for, and the writes.
void UpdateTitleBlocks();

// Removes from `set` every entity that is not a member of `other`, which does
// not change.
void KeepCommonSelection(ads_name set, const ads_name other);

// The block name as a selection-filter pattern that matches that name only:
// each wildcard character (# @ . * ? ~ [ ] - , and the backquote) is taken
// literally.
CString EscapeWildcards(const CString& name);

// The references of `block` in the whole drawing, less those on layers that
// are off or frozen and those outside `selection`. False, with `set` unset,
// when the drawing has no reference of the block at all.
bool SelectBlockReferences(const CString& block, const ads_name selection, ads_name set);

// Fills g_updateBlockCounts: each block definition with attribute definitions
// once, with the count of its selected references ("" when the drawing has
// none of it).
void CountBlockReferences(const ads_name selection);

struct ReferenceAttribute {
  CString handle;
  CString value;
  CString tag;
};

// The attributes that follow the reference up to its SEQEND, in drawing
// order; none when its attributes-follow flag is not set.
std::vector<ReferenceAttribute> ReferenceAttributes(const ads_name reference);

// The rows of one reference, one per link in link order. Each link looks up
// its key field with the key value, or with the value that an earlier link
// of this reference fetched for that field (chained lookups); the first
// value fetched for a field wins. The row's handle is that of the first
// attribute of the link's tag (empty when the reference has none); a link
// whose field no lookup fetched keeps the attribute's value. `missingKey`
// receives the first key value that matched no record (left as it is when
// every lookup found one).
std::vector<TitleBlockRow> ReferenceRows(const std::vector<UpdateLink>& links,
                                         const std::vector<ReferenceAttribute>& attributes, CString keyValue,
                                         std::optional<CString>& missingKey);

// Puts the row's value into its attribute; false when the handle is empty,
// names no entity, or the host refuses the change.
bool WriteAttributeValue(const TitleBlockRow& row);
