// The notes file beside a CRD file (same folder and name, ".not"): blocks that
// start with a "PT_ID:" line, followed by the lines of the note.
#pragma once

// Lines and GIS file names are kept whole, in texts from the host allocator
// that the list owns.
struct PointNoteLine {
  char* text;
  PointNoteLine* next;
};

struct PointNote {
  int state;
  int number;
  char id[256];
  char* gisFile;  // null for none
  PointNoteLine* lines;
  PointNote* next;
};

// Blocks in the reverse order of their first appearance; null when the file
// cannot be opened or holds no block. Nodes come from the host allocator.
PointNote* ReadPointNotes(const char* path);
// Writes the list (replacing the file once the new text is complete); a null
// list removes the file. 1 on success.
int WritePointNotes(const char* path, const PointNote* notes);
void FreePointNotes(PointNote* notes);
PointNote* NewPointNote();
// Drops the blocks of the points in `range` from the notes file at `path`.
void RemovePointNotesInRange(const char* path, const char* range);
