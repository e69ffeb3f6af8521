// The current coordinate file: one handle that owns at most one open store,
// chooses the store class by format and offers the point operations in the
// callers' convention; point ranges and their walk.
#pragma once

#include <memory>

#include "coordfile/coord_file.h"
#include "core/strings.h"

// ---- ranges ----------------------------------------------------------------------------
// Takes the first item of `text`; 1 with from and to (each COORD_TEXT_SIZE
// bytes), 0 when there is none. The text after the item goes to *rest.
int SplitRangeItem(const char* text, char* from, char* to, const char** rest = nullptr);
int IsPointInRange(const char* id, const char* range);
// RTNORM when the description matches the wildcard pattern (any case).
int MatchPointDescription(const char* description, const char* pattern);
// Puts the unwalked part id-to of an item back at the front of `range`.
void PushRangeRemainder(CMallocString& range, const char* id, const char* to);
// The identifier with every '-' and ',' made '_' (`out` holds COORD_TEXT_SIZE).
void SanitizeRangeId(char* out, const char* id);

class CPointRangeIterator {
 public:
  CPointRangeIterator() = default;
  explicit CPointRangeIterator(CCoordFileHandle* owner) : owner(owner) {}
  virtual ~CPointRangeIterator() = default;
  CPointRangeIterator(const CPointRangeIterator&) = delete;
  CPointRangeIterator& operator=(const CPointRangeIterator&) = delete;

  void Rebind(CCoordFileHandle* handle);
  // Null: every point. "ALL": from the lowest to the highest identifier.
  void SetPointRange(const char* range);
  // The next point of the range in the caller convention; 0 when none is left.
  int NextPointInRange(CoordPoint* out);
  // Lets the point-group manager replace the GROUP items of `range`.
  static void ExpandPointGroups(CCoordFileHandle* handle, CMallocString& range);

  CCoordFileHandle* owner = nullptr;
  CoordCursor cursor;
  int continueWalk = 0;
  std::unique_ptr<CMallocString> rangeText;  // null: no range
};

// ---- the handle ---------------------------------------------------------------------------
class CCoordFileHandle : public CPointRangeIterator {
 public:
  CCoordFileHandle() : CPointRangeIterator(this) {}
  ~CCoordFileHandle() override { CloseCoordFile(); }

  int OpenCoordFile(const char* path, int create, int format);
  void CloseCoordFile();
  int IsCoordFileOpen();
  int GetCoordFormat();
  const char* GetCoordPath();
  const char* GetHighId();
  const char* GetLowId();
  int FindCoordPoint(const char* id, CoordPoint* out, int quiet);
  int FindNearPoint(const char* id, CoordPoint* out, int quiet, int direction);
  int WriteCoordPoint(const CoordPoint* point, int quiet);
  int CountPointsInRange(const char* range);
  int DeleteCoordFile();
  int RenameCoordFile(const char* newPath);
  // `id` holds COORD_TEXT_SIZE bytes.
  int IncrementPointIdInFile(char* id, int step);
  void CopyCreateSettingsFrom(CCoordFileHandle* source);
  const char* GetHeaderText1();
  const char* GetHeaderText2();
  const char* GetHeaderText3();
  int SetHeaderText1(const char* text);
  int SetHeaderText2(const char* text);
  int SetHeaderText3(const char* text);
  void* GetIsamDescriptor();

  // The open store, or null.
  CCoordFile* Store() { return file.get(); }

  std::unique_ptr<CCoordFile> file;
};

extern CCoordFileHandle g_coordFile;

extern int g_callerConvention;
extern int g_createParameter;
extern int g_newCrdOverrideValue;
extern int g_newCrdOverrideActive;

int DetectCoordFormat(const char* path);
int GetDefaultCoordFormat(const char* path);
int GetNewCrdFormat();
void SetNewCrdFormatOverride(int value);
void ClearNewCrdFormatOverride();
int IsNewCrdFormatOverridden();
void SetCallerConvention(int format);
int GetCallerConvention();
// A name for a temporary store of `format` in the folder of `path` that no
// file takes yet (`out` holds COORD_TEXT_SIZE bytes); 0 when none was found.
int MakeTempCoordPath(char* out, const char* path, int format);
// `id` holds COORD_TEXT_SIZE bytes; the result stays within them.
void IncrementPointId(char* id, int step);
int RemoveAllCoordPoints(CCoordFileHandle* handle);
// The number removed, or -1 when the points could not all be carried over (the
// store is then left as it was).
int RemoveCoordPoints(CCoordFile* store, const char* range, const char* descriptionPattern, CCoordFileHandle* handle);
