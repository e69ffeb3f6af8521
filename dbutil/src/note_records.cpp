/*
 * Packs note records into a flat list of strings and back, each as feature, point id, number of
 * pairs and then the field and value of each pair, and makes new keys for points.
 */
#include "dbutil/note_records.h"

#include <cstdlib>
#include <ctime>

CStringList g_noteRecords;
CMapStringToString g_asciiImportFields;

void AppendNoteRecord(CStringList& list, const NoteRecord& record) {
  list.AddTail(record.gisName);
  list.AddTail(record.pointId);
  CString count;
  count.Format("%d", static_cast<int>(record.pairs.size()));
  list.AddTail(count);
  for (const NotePair& pair : record.pairs) {
    list.AddTail(pair.first);
    list.AddTail(pair.second);
  }
}

std::vector<NoteRecord> ReadNoteRecords(const CStringList& list) {
  std::vector<NoteRecord> records;
  POSITION position = list.GetHeadPosition();
  int left = list.GetCount();
  while (position && left >= 3) {
    NoteRecord record;
    record.gisName = list.GetNext(position);
    record.pointId = list.GetNext(position);
    const long count = std::atol(list.GetNext(position));
    left -= 3;
    // A count that the rest of the list cannot meet ends the reading and keeps the records before
    // it: with 5 strings left, 3 pairs would need 6.
    if (count < 0 || count > left / 2) break;
    for (long i = 0; i < count; ++i) {
      CString field = list.GetNext(position);
      CString value = list.GetNext(position);
      record.pairs.emplace_back(field, value);
    }
    left -= static_cast<int>(count) * 2;
    records.push_back(std::move(record));
  }
  return records;
}

CString NewTimeKey() {
  // Keeps keys made in the same second apart.
  static long sequence = 0;
  CString key;
  key.Format("%ld-%ld", static_cast<long>(std::time(nullptr)), ++sequence);
  return key;
}
