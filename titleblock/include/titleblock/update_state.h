// The title-block update (operation 6) in three pieces: the command that
// counts the references, works out their values and writes them; the
// Insert/Update dialog, where the block and the key are chosen and the linked
// tables are read; and the preview dialog of one reference's values. They
// share the module-wide state below, which lives for one run of the
// operation; only the last key value chosen from a database outlives it, in
// module setting 18.
//
// Records are kept as (field, value) pairs, never as one joined text, so a
// value may hold any character and a field is found by its exact name.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "mfc/cstring.h"

// One field of a record: its name in upper case and its value as text.
using RecordField = std::pair<CString, CString>;
// The fields of a record in table order; the records that share a key value
// follow each other, so the first record's value of a field is found first.
using RecordText = std::vector<RecordField>;

// The value of `field` (exact name, letter case respected): the first pair
// that bears the name; nothing when none does.
std::optional<CString> RecordFieldValue(const RecordText& record, const CString& field);

// A key field (upper case) and one of its values.
struct KeyEntry {
  CString field;
  CString value;
  bool operator==(const KeyEntry& other) const { return field == other.field && value == other.value; }
};

// One link of a block: the attribute tag takes `field` of `table` in the
// database, from the record whose `keyField` holds the key value.
struct UpdateLink {
  CString tag;
  CString databasePath;
  CString table;
  CString keyField;
  CString field;
};

// A usable link of a block, as the dialog verified it.
struct BlockUpdateLink {
  CString block;
  UpdateLink link;
};

// A block name (upper case) and the count of its selected references; the
// count text is empty when the drawing has no reference of it at all.
struct BlockCount {
  CString block;
  CString count;
};

// One attribute to write: its handle (empty when the reference lacks the
// tag), its tag and its new value.
struct TitleBlockRow {
  CString handle;
  CString tag;
  CString value;
};

// One reference to update: its handle and one row per link of its block.
struct QueuedReference {
  CString handle;
  std::vector<TitleBlockRow> rows;
};

extern std::vector<BlockCount> g_updateBlockCounts;
extern std::vector<BlockUpdateLink> g_updateLinkEntries;
// "PATH.TABLE.FIELD" in upper case, for every field of the tables verified.
extern std::vector<CString> g_updateVerifiedFields;
extern std::vector<UpdateLink> g_updateBlockLinks;  // the chosen block's links, in link order
extern std::vector<std::pair<KeyEntry, long>> g_updateKeyIndex;
extern std::map<long, RecordText> g_updateKeyRecords;

extern CString g_updateBlockName;  // empty: nothing to do
extern int g_updateKeyFromAttribute;
extern CString g_updateKeyTag;
extern CString g_updateKeyValue;
extern int g_updatePreview;
extern int g_updateDaoAvailable;

extern std::vector<QueuedReference> g_updateQueue;
extern std::vector<TitleBlockRow> g_previewRows;
extern CString g_previewBlockHandle;
extern long g_previewBlockIndex;
extern long g_previewBlockTotal;

// The record stored under the first index entry equal to `key` (letter case
// respected); null when there is none.
const RecordText* FindKeyRecord(const KeyEntry& key);

// Files a record under its key: a new index entry and record number, or,
// when the key is indexed already, the record's fields appended to the
// stored record.
void StoreKeyRecord(const KeyEntry& key, const RecordText& record);

// Empties the lists that the dialog fills for one run.
void ClearUpdateLists();
