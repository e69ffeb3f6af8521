// The block definitions of the current drawing that title-block links can
// fill: those whose flags say they hold attribute definitions.
#pragma once

#include <vector>

#include "mfc/cstring.h"

struct DrawingBlock {
  CString name;               // upper case
  std::vector<CString> tags;  // of its attribute definitions, in definition order
};

// In the order of the drawing's block table.
std::vector<DrawingBlock> BlocksWithAttributeDefinitions();

// The tags of the attribute definitions of the named block; none when the
// drawing has no such block.
std::vector<CString> AttributeTagsOfBlock(const CString& name);

// True when the drawing has any block definition at all.
bool DrawingHasBlockDefinitions();
