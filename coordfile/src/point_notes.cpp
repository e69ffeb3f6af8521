/*
 * Loads a text file of point notes into a linked list, writes such a list back, and drops the
 * notes of a range of points. In the file, a PT_ID: line starts a note and the lines after it are
 * its text. The list lives in memory from the host allocator and has to be released with
 * FreePointNotes.
 */
#include "coordfile/point_notes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arx/ads.h"
#include "coordfile/coord_file.h"
#include "coordfile/coord_handle.h"
#include "file_util.h"

namespace {

void FreeLines(PointNoteLine* line) {
  while (line) {
    PointNoteLine* next = line->next;
    acad_free(line->text);
    acad_free(line);
    line = next;
  }
}

PointNote* FindNote(PointNote* notes, const char* id) {
  for (; notes; notes = notes->next)
    if (strcmp(notes->id, id) == 0) return notes;
  return nullptr;
}

char* HostCopy(const std::string& text) {
  auto* copy = static_cast<char*>(acad_malloc(text.size() + 1));
  if (copy) memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Reads one physical line whole, without its line feed.
bool ReadLine(FILE* file, std::string* line) {
  line->clear();
  int c;
  while ((c = fgetc(file)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
  // A last line without a line feed still counts, and an empty line comes back as true with empty
  // text.
  return c != EOF || !line->empty();
}

}  // namespace

PointNote* NewPointNote() {
  auto* note = static_cast<PointNote*>(acad_calloc(1, sizeof(PointNote)));
  if (note) note->state = '0';
  return note;
}

void FreePointNotes(PointNote* notes) {
  while (notes) {
    PointNote* next = notes->next;
    FreeLines(notes->lines);
    acad_free(notes->gisFile);
    acad_free(notes);
    notes = next;
  }
}

PointNote* ReadPointNotes(const char* path) {
  FILE* file = fopen(path, "r");
  if (!file) return nullptr;
  PointNote* notes = nullptr;
  PointNote* current = nullptr;
  PointNoteLine** tail = nullptr;
  std::string line;
  while (ReadLine(file, &line)) {
    if (line.find("PT_ID:") != std::string::npos) {
      size_t gis = line.find("GIS_FILE:");
      std::string gisFile = gis == std::string::npos ? "" : line.substr(gis + 9);
      std::string afterColon = line.substr(line.find(':') + 1);
      // For PT_ID:12 GIS_FILE:a.shp the id is 12, cut at the first space and to nine characters at
      // most.
      std::string id = afterColon.substr(0, afterColon.find(' ')).substr(0, 9);
      current = FindNote(notes, id.c_str());
      if (current) {
        FreeLines(current->lines);  // the later block's lines replace the earlier ones
        current->lines = nullptr;
      } else {
        current = NewPointNote();
        if (!current) break;
        CopyField(current->id, sizeof current->id, id.c_str());
        if (!gisFile.empty()) current->gisFile = HostCopy(gisFile);
        current->number = static_cast<int>(atol(current->id));
        // Notes go in at the head, so the list runs in reverse file order.
        current->next = notes;
        notes = current;
      }
      // tail is the link to fill next, which keeps the lines of a note in file order.
      tail = &current->lines;
      continue;
    }
    // Text ahead of the first PT_ID: line belongs to no note and is dropped.
    if (!current) continue;
    auto* noteLine = static_cast<PointNoteLine*>(acad_calloc(1, sizeof(PointNoteLine)));
    if (!noteLine) break;
    noteLine->text = HostCopy(line);
    *tail = noteLine;
    tail = &noteLine->next;
  }
  fclose(file);
  return notes;
}

int WritePointNotes(const char* path, const PointNote* notes) {
  // An empty list means no file: it is deleted, and one that was already absent counts as success.
  if (!notes) return unlink(path) == 0 || !coordfile::FileExists(path) ? 1 : 0;
  std::string text;
  for (const PointNote* note = notes; note; note = note->next) {
    text += std::string("PT_ID:") + note->id;
    text += note->gisFile && *note->gisFile ? std::string("  GIS_FILE:") + note->gisFile + "\n" : std::string("\n");
    for (const PointNoteLine* line = note->lines; line; line = line->next)
      text += std::string(line->text ? line->text : "") + "\n";
  }
  return coordfile::ReplaceFileContents(path, text) ? 1 : 0;
}

void RemovePointNotesInRange(const char* path, const char* range) {
  PointNote* notes = ReadPointNotes(path);
  if (!notes) return;
  // link addresses the pointer that leads to the note, so the head is unlinked like any other.
  PointNote** link = &notes;
  while (*link) {
    PointNote* note = *link;
    if (IsPointInRange(note->id, range)) {
      *link = note->next;
      // FreePointNotes follows next and would otherwise release the rest of the list too.
      note->next = nullptr;
      FreePointNotes(note);
    } else {
      link = &note->next;
    }
  }
  WritePointNotes(path, notes);
  FreePointNotes(notes);
}
