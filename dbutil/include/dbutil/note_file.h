// Data-collector note files (".vtt") and point notes files (".not"): plain
// text cut into point blocks. A block starts with a header line
// "PT_ID:<id>" (optionally followed by "GIS_FILE:<name>", whose part before
// the first "." names the feature) and runs to the next header. Every other
// line of a block is a data line whose kind (1 to 24, first match wins)
// decides the FIELD, VALUE pairs it gives. Lines are trimmed; empty lines and
// lines holding a character outside 32..126 are dropped; unknown lines never
// fail, they become NOTES.
#pragma once

#include <vector>

#include "dbutil/note_records.h"
#include "mfc/cstring.h"

// A number text with a "." loses its trailing zeros, then a trailing ".":
// 12.500 -> 12.5, 3.000 -> 3, .000 -> "". Texts without "." stay, and so do
// texts with anything but digits after it (2.50m, 1.0e10).
void TrimTrailingZeros(CString& text);

struct NoteHeader {
  CString pointId;  // trimmed, case kept; empty makes the line no header
  CString gisName;  // upper case; "UNKNOWN" when the header names no file
};

// True when the (trimmed) line starts with "PT_ID:"; `header` gets its parts.
bool ParseNoteHeader(const CString& line, NoteHeader& header);

// The kind of a data line of the block of `pointId`, 1 to 24.
int ClassifyNoteLine(const CString& line, const CString& pointId);

// The pairs a data line gives, in their order.
std::vector<NotePair> NoteLinePairs(const CString& line, const CString& pointId);

// The kept lines of a file in order: read in pieces of at most 4095
// characters, trimmed, printable and not empty. False when the file cannot
// be opened.
bool ReadNoteFileLines(const char* path, std::vector<CString>& lines);

// One record per header with an identifier, in file order; lines before the
// first header are ignored. A field whose name is no valid object name (it
// could not name a column) is left out; `skippedFields` gets each such name
// once.
std::vector<NoteRecord> CutNoteBlocks(const std::vector<CString>& lines, std::vector<CString>* skippedFields = nullptr);

// The features of `records` in the order of their first record, each with
// the distinct field names of its records in first-occurrence order.
struct NoteFeature {
  CString name;
  std::vector<CString> fields;
};
std::vector<NoteFeature> NoteFeatures(const std::vector<NoteRecord>& records);

// The text after a feature's name in the tree: "6 points >> 1-3,5,7-8" for
// numeric identifiers (" lines >> " when all exceed 999,999,999), or
// "N points >>..." when an identifier holds a character other than a digit or
// Q. Empty when there are no records at all.
CString BuildPointRangeLabel(const std::vector<NoteRecord>& records, const CString& gisName);
