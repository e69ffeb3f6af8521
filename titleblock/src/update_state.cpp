/*
 * Holds the lists and choices the title-block update shares as globals, and the key index that
 * joins records of several tables. StoreKeyRecord numbers each new key in g_updateKeyIndex and
 * keeps its fields under that number in g_updateKeyRecords; FindKeyRecord goes the same way back.
 * The two must be cleared together, or numbers would point to the wrong records.
 */
#include "titleblock/update_state.h"

#include <algorithm>

std::vector<BlockCount> g_updateBlockCounts;
std::vector<BlockUpdateLink> g_updateLinkEntries;
std::vector<CString> g_updateVerifiedFields;
std::vector<UpdateLink> g_updateBlockLinks;
std::vector<std::pair<KeyEntry, long>> g_updateKeyIndex;
std::map<long, RecordText> g_updateKeyRecords;

CString g_updateBlockName;
int g_updateKeyFromAttribute = 0;
CString g_updateKeyTag;
CString g_updateKeyValue;
int g_updatePreview = 0;
int g_updateDaoAvailable = 1;

std::vector<QueuedReference> g_updateQueue;
std::vector<TitleBlockRow> g_previewRows;
CString g_previewBlockHandle;
long g_previewBlockIndex = 1;
long g_previewBlockTotal = 0;

// The first field of that name wins, so in a joined record the table stored earlier takes
// precedence. No value means the field is absent, unlike an empty text.
std::optional<CString> RecordFieldValue(const RecordText& record, const CString& field) {
  auto found = std::find_if(record.begin(), record.end(), [&](const RecordField& pair) { return pair.first == field; });
  if (found == record.end()) return std::nullopt;
  return found->second;
}

namespace {

std::vector<std::pair<KeyEntry, long>>::const_iterator FindKeyEntry(const KeyEntry& key) {
  return std::find_if(g_updateKeyIndex.begin(), g_updateKeyIndex.end(),
                      [&](const std::pair<KeyEntry, long>& entry) { return entry.first == key; });
}

}  // namespace

const RecordText* FindKeyRecord(const KeyEntry& key) {
  auto entry = FindKeyEntry(key);
  if (entry == g_updateKeyIndex.end()) return nullptr;
  auto record = g_updateKeyRecords.find(entry->second);
  return record == g_updateKeyRecords.end() ? nullptr : &record->second;
}

void StoreKeyRecord(const KeyEntry& key, const RecordText& record) {
  auto entry = FindKeyEntry(key);
  if (entry != g_updateKeyIndex.end()) {
    RecordText& stored = g_updateKeyRecords[entry->second];
    stored.insert(stored.end(), record.begin(), record.end());
    return;
  }
  // The index size is the next free number: 0 for the first key, 1 for the second.
  const long number = static_cast<long>(g_updateKeyIndex.size());
  g_updateKeyIndex.emplace_back(key, number);
  g_updateKeyRecords[number] = record;
}

void ClearUpdateLists() {
  g_updateBlockCounts.clear();
  g_updateKeyRecords.clear();
  g_updateKeyIndex.clear();
  g_updateVerifiedFields.clear();
  g_updateLinkEntries.clear();
  g_updateBlockLinks.clear();
}
