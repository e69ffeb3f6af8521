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

constexpr int kLineBuffer = 327;

void FreeLines(PointNoteLine* line) {
  while (line) {
    PointNoteLine* next = line->next;
    acad_free(line);
    line = next;
  }
}

PointNote* FindNote(PointNote* notes, const char* id) {
  for (; notes; notes = notes->next)
    if (strcmp(notes->id, id) == 0) return notes;
  return nullptr;
}

void CutAtLineFeed(char* text) {
  char* feed = strchr(text, '\n');
  if (feed) *feed = '\0';
}

// Reads one physical line; a longer line is read whole and cut to the buffer.
bool ReadLine(FILE* file, char* buffer) {
  if (!fgets(buffer, kLineBuffer, file)) return false;
  if (!strchr(buffer, '\n')) {
    int c;
    while ((c = fgetc(file)) != EOF && c != '\n') {
    }
  }
  return true;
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
  char line[kLineBuffer];
  while (ReadLine(file, line)) {
    CutAtLineFeed(line);
    if (strstr(line, "PT_ID:")) {
      const char* gis = strstr(line, "GIS_FILE:");
      char gisFile[32];
      CopyField(gisFile, sizeof gisFile, gis ? gis + 9 : "");
      const char* afterColon = strchr(line, ':') + 1;
      std::string id(afterColon, strcspn(afterColon, " "));
      id.resize(std::min<size_t>(id.size(), 9));
      current = FindNote(notes, id.c_str());
      if (current) {
        FreeLines(current->lines);  // the later block's lines replace the earlier ones
        current->lines = nullptr;
      } else {
        current = NewPointNote();
        if (!current) break;
        CopyField(current->id, sizeof current->id, id.c_str());
        memcpy(current->gisFile, gisFile, sizeof gisFile);
        current->number = static_cast<int>(atol(current->id));
        current->next = notes;
        notes = current;
      }
      tail = &current->lines;
      continue;
    }
    if (!current) continue;
    auto* noteLine = static_cast<PointNoteLine*>(acad_calloc(1, sizeof(PointNoteLine)));
    if (!noteLine) break;
    CopyField(noteLine->text, sizeof noteLine->text, line);
    *tail = noteLine;
    tail = &noteLine->next;
  }
  fclose(file);
  return notes;
}

int WritePointNotes(const char* path, const PointNote* notes) {
  if (!notes) return unlink(path) == 0 || !coordfile::FileExists(path) ? 1 : 0;
  std::string text;
  for (const PointNote* note = notes; note; note = note->next) {
    text += std::string("PT_ID:") + note->id;
    text += *note->gisFile ? std::string("  GIS_FILE:") + note->gisFile + "\n" : std::string("\n");
    for (const PointNoteLine* line = note->lines; line; line = line->next) text += std::string(line->text) + "\n";
  }
  return coordfile::ReplaceFileContents(path, text) ? 1 : 0;
}

void RemovePointNotesInRange(const char* path, const char* range) {
  PointNote* notes = ReadPointNotes(path);
  if (!notes) return;
  PointNote** link = &notes;
  while (*link) {
    PointNote* note = *link;
    if (IsPointInRange(note->id, range)) {
      *link = note->next;
      note->next = nullptr;
      FreePointNotes(note);
    } else {
      link = &note->next;
    }
  }
  WritePointNotes(path, notes);
  FreePointNotes(notes);
}
