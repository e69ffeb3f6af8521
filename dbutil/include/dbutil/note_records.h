// The imported point records that travel between the readers of note and
// ASCII files, the feature tree, the import into the output database and the
// preview grid. g_noteRecords holds them as a flat run of texts: GIS name,
// PT_ID, the pair count N in decimal, then N FIELD, VALUE pairs; the count is
// the only record boundary. They live while the utilities dialog runs.
#pragma once

#include <utility>
#include <vector>

#include "mfc/collections.h"
#include "mfc/cstring.h"
#include "mfc/maps.h"

extern CStringList g_noteRecords;
// Field name (upper case) -> type code of the non-key fields of an ASCII
// import; empty for note files.
extern CMapStringToString g_asciiImportFields;

using NotePair = std::pair<CString, CString>;  // FIELD, VALUE

struct NoteRecord {
  CString gisName;
  CString pointId;
  std::vector<NotePair> pairs;
};

// Appends the record's texts at the tail of `list`.
void AppendNoteRecord(CStringList& list, const NoteRecord& record);

// The records of `list` in order. A run whose count is no number or promises
// more pairs than remain ends the walk: what follows it cannot be framed.
std::vector<NoteRecord> ReadNoteRecords(const CStringList& list);

// A key for a record without one: the seconds since 1970 (UTC), "-" and a
// sequence number that grows with every call, so that keys made within one
// second differ.
CString NewTimeKey();
