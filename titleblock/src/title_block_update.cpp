#include "titleblock/title_block_update.h"

#include <algorithm>
#include <cstring>

#include "core/dialogs/module_resources.h"
#include "core/dispatch.h"
#include "core/geometry/hidden_layers.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/strings.h"
#include "titleblock/attribute_preview_dialog.h"
#include "titleblock/drawing_blocks.h"
#include "titleblock/title_block_update_dialog.h"
#include "resbuf_list.h"

namespace {

constexpr const char* NO_DIALOG_MESSAGE = "\n\nError: cannot create dialog box. Resource not found.";

struct SelectionSet {
  ads_name name = {0, 0};
  bool taken = false;
  ~SelectionSet() {
    if (taken) acedSSFree(name);
  }
  long Length() const {
    long length = 0;
    return taken && acedSSLength(name, &length) == RTNORM ? length : 0;
  }
};

// A cache of the values fetched for one reference, in the order fetched.
class ValueCache {
 public:
  const CString* Find(const CString& field) const {
    auto found = std::find_if(values_.begin(), values_.end(), [&](const RecordField& f) { return f.first == field; });
    return found == values_.end() ? nullptr : &found->second;
  }
  void AddFrom(const RecordText& record, const CString& field) {
    if (Find(field)) return;
    if (std::optional<CString> value = RecordFieldValue(record, field)) values_.emplace_back(field, *value);
  }

 private:
  RecordText values_;
};

// The key value of one reference: the one chosen from the database, or the
// value of its key attribute (the last one of that tag).
CString ReferenceKeyValue(const std::vector<ReferenceAttribute>& attributes) {
  if (!g_updateKeyFromAttribute) return g_updateKeyValue;
  CString value;
  for (const ReferenceAttribute& attribute : attributes)
    if (attribute.tag == g_updateKeyTag) value = attribute.value;
  return value;
}

// Queues every selected reference of the chosen block with its new values;
// the number of references.
long QueueReferences(const ads_name selection) {
  SelectionSet set;
  set.taken = SelectBlockReferences(g_updateBlockName, selection, set.name);
  if (!set.taken) return 0;
  const long total = set.Length();
  if (total > 0 && !g_updateKeyFromAttribute && !g_updateKeyValue.IsEmpty())
    WriteModuleSetting(g_updateKeyValue, SETTING_TITLE_BLOCK_KEY);
  ads_name reference;
  for (long i = 0; i < total && acedSSName(set.name, i, reference) == RTNORM; ++i) {
    ResbufList data{acdbEntGet(reference)};
    const std::vector<ReferenceAttribute> attributes = ReferenceAttributes(reference);
    std::optional<CString> missingKey;
    g_updateQueue.push_back({GroupText(data.list, 5),
                             ReferenceRows(g_updateBlockLinks, attributes, ReferenceKeyValue(attributes), missingKey)});
    if (missingKey) acutPrintf("\nNo record found for key %s", missingKey->GetString());
  }
  return total;
}

// Shows the preview of the reference in hand; false when the run stops here.
bool PreviewReference(const QueuedReference& reference) {
  g_previewBlockHandle = reference.handle;
  CAttributePreviewDlg dialog;
  const INT_PTR result = dialog.DoModal();
  if (result == -1) {
    acutPrintf("%s", NO_DIALOG_MESSAGE);
    g_previewRows.clear();
    return true;
  }
  if (result == IDOK) return true;
  g_previewRows.clear();
  return false;
}

struct WrittenRows {
  int written = 0;
  int failed = 0;  // rows of an attribute of the reference that could not be written
};

// An erased entity keeps its handle but has no data.
bool ReferenceExists(const CString& handle) {
  ads_name reference;
  if (acdbHandEnt(handle, reference) != RTNORM) return false;
  ResbufList data{acdbEntGet(reference)};
  return data.list != nullptr;
}

// Writes g_previewRows into the reference's attributes; a row without
// attribute is passed by, and nothing is written into a reference that was
// erased meanwhile.
WrittenRows WritePreviewRows(const CString& referenceHandle) {
  WrittenRows rows;
  if (!ReferenceExists(referenceHandle)) {
    rows.failed = static_cast<int>(g_previewRows.size());
    return rows;
  }
  for (const TitleBlockRow& row : g_previewRows) {
    if (row.handle.IsEmpty()) continue;
    if (WriteAttributeValue(row)) ++rows.written;
    else ++rows.failed;
  }
  return rows;
}

void RedrawReference(const CString& handle) {
  ads_name reference;
  if (acdbHandEnt(handle, reference) == RTNORM) acdbEntUpd(reference);
}

// Writes the queue reference by reference, each previewed when asked for. A
// reference counts as updated when every one of its attributes was written;
// when not all references were, the command line says how many were and
// were not, and what was written stays.
void WriteQueue(long total) {
  g_previewBlockIndex = 1;
  g_previewBlockTotal = total;
  long updated = 0;
  for (const QueuedReference& reference : g_updateQueue) {
    g_previewRows = reference.rows;
    bool goOn = true;
    if (!g_previewRows.empty() && g_updatePreview) goOn = PreviewReference(reference);
    const WrittenRows rows = WritePreviewRows(reference.handle);
    if (rows.written > 0) RedrawReference(reference.handle);
    if (rows.written > 0 && rows.failed == 0) ++updated;
    g_previewRows.clear();
    ++g_previewBlockIndex;
    if (!goOn) break;
  }
  const long queued = static_cast<long>(g_updateQueue.size());
  if (updated < queued) acutPrintf("\nTitle blocks updated: %ld, not updated: %ld", updated, queued - updated);
}

}  // namespace

void KeepCommonSelection(ads_name set, const ads_name other) {
  long index = 0;
  ads_name member;
  while (acedSSName(set, index, member) == RTNORM) {
    if (acedSSMemb(member, other) == RTNORM || acedSSDel(member, set) != RTNORM) ++index;
  }
}

CString EscapeWildcards(const CString& name) {
  static constexpr const char* WILDCARDS = "#@.*?~[]-,`";
  CString escaped;
  for (char c : name.str()) {
    if (std::strchr(WILDCARDS, c)) escaped += '`';
    escaped += c;
  }
  return escaped;
}

bool SelectBlockReferences(const CString& block, const ads_name selection, ads_name set) {
  const CString pattern = EscapeWildcards(block);
  ResbufList filter{acutBuildList(-4, "<and", RTDXF0, "INSERT", 2, pattern.GetString(), -4, "and>", 0)};
  if (acedSSGet("X", nullptr, nullptr, filter.list, set) != RTNORM) return false;
  RemoveEntitiesOnHiddenLayers(set);
  KeepCommonSelection(set, selection);
  return true;
}

void CountBlockReferences(const ads_name selection) {
  for (const DrawingBlock& block : BlocksWithAttributeDefinitions()) {
    if (std::any_of(g_updateBlockCounts.begin(), g_updateBlockCounts.end(),
                    [&](const BlockCount& count) { return count.block == block.name; }))
      continue;
    SelectionSet set;
    set.taken = SelectBlockReferences(block.name, selection, set.name);
    CString count;
    if (set.taken) count.Format("%ld", set.Length());
    g_updateBlockCounts.push_back({block.name, count});
  }
}

std::vector<ReferenceAttribute> ReferenceAttributes(const ads_name reference) {
  std::vector<ReferenceAttribute> attributes;
  ResbufList data{acdbEntGet(reference)};
  const resbuf* follow = FindResbuf(data.list, 66);
  if (!follow || follow->resval.rint != 1) return attributes;
  ads_name current = {reference[0], reference[1]};
  ads_name next;
  while (acdbEntNext(current, next) == RTNORM) {
    ResbufList entity{acdbEntGet(next)};
    const CString type = GroupText(entity.list, 0);
    if (!entity.list || type.CompareNoCase("SEQEND") == 0) break;
    if (type.CompareNoCase("ATTRIB") == 0)
      attributes.push_back({GroupText(entity.list, 5), GroupText(entity.list, 1), GroupText(entity.list, 2)});
    acdbNameSet(next, current);
  }
  return attributes;
}

std::vector<TitleBlockRow> ReferenceRows(const std::vector<UpdateLink>& links,
                                         const std::vector<ReferenceAttribute>& attributes, CString keyValue,
                                         std::optional<CString>& missingKey) {
  ValueCache cache;
  for (const UpdateLink& link : links) {
    if (const CString* fetched = cache.Find(link.keyField)) keyValue = *fetched;
    const RecordText* record = FindKeyRecord({link.keyField, keyValue});
    if (!record) {
      if (!missingKey) missingKey = keyValue;
      continue;
    }
    cache.AddFrom(*record, link.keyField);
    cache.AddFrom(*record, link.field);
  }
  std::vector<TitleBlockRow> rows;
  for (const UpdateLink& link : links) {
    auto attribute = std::find_if(attributes.begin(), attributes.end(),
                                  [&](const ReferenceAttribute& a) { return a.tag == link.tag; });
    const bool present = attribute != attributes.end();
    const CString* value = cache.Find(link.field);
    rows.push_back({present ? attribute->handle : CString(), link.tag,
                    value     ? *value
                    : present ? attribute->value
                              : CString()});
  }
  return rows;
}

bool WriteAttributeValue(const TitleBlockRow& row) {
  ads_name attribute;
  if (row.handle.IsEmpty() || acdbHandEnt(row.handle, attribute) != RTNORM) return false;
  ResbufList data{acdbEntGet(attribute)};
  resbuf* text = FindResbuf(data.list, 1);
  if (!text) return false;
  text->resval.rstring = ReplaceMallocString(text->resval.rstring, row.value);
  return EntModWithRegen(data.list) == RTNORM;
}

void UpdateTitleBlocks() {
  CResourceHandleOverride resources(GetModuleInstance());
  if (!DrawingHasBlockDefinitions()) {
    acutPrintf("\nCannot find any blocks in this drawing!");
    return;
  }
  CountBlockReferences(g_selectionSet);
  g_updateBlockName.Empty();
  {
    CTitleBlockUpdateDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
    if (dialog.DoModal() == -1) acutPrintf("%s", NO_DIALOG_MESSAGE);
  }
  const long total = g_updateBlockName.IsEmpty() ? 0 : QueueReferences(g_selectionSet);
  ClearUpdateLists();
  WriteQueue(total);
  g_updateQueue.clear();
}
