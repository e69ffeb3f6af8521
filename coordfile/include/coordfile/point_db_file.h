// Points in files that only the point-database module reads and writes: .zak
// point files and point databases in .mdb files. Every operation is one call
// of a kf:dron_ function of that module; the open store travels as a handle
// value and points as values in the argument and result lists.
#pragma once

#include "coordfile/coord_file.h"

struct resbuf;

// What tells the two kinds of point-database file apart.
struct PointDbKind {
  const char* suffix;     // "zak" or "ldd", in the function names
  const char* extension;  // "zak" or "mdb"
  int extensionError;
  int noModuleError;
  int notWrittenError;
  int idSize;
  int descriptionSize;
  const char* maxIdText;
  const char* removeAllHighId;
  int idCut;           // characters of an identifier written, 0 = all
  int descriptionCut;  // characters of a description written, 0 = all
  bool alertWhenMissing;
  bool sendsWidths;  // the open call carries identifier and description widths
  bool sendsNumber;  // a written point carries its identifier's number
  int (*mapResult)(int moduleResult);
  int (*validateId)(const char* id);
};

// Module results as the last-error codes of each kind (-12 and -13 also show
// the host alert).
int MapZakResult(int moduleResult);
int MapLddResult(int moduleResult);

class CPointDbCoordFile : public CCoordFile {
 public:
  explicit CPointDbCoordFile(const PointDbKind& kind) : kind_(kind) {}
  ~CPointDbCoordFile() override;

  int Open(const char* path) override { return OpenStore(path, 0); }
  int IsOpen() override { return 1; }
  int Create(const char* path, int) override { return OpenStore(path, 1); }
  int Delete() override;
  int CopyTo(CCoordFileHandle* other) override;
  int Rename(const char* newPath) override;
  int GetPointCount() override;
  int GetIdSize() override { return kind_.idSize; }
  int GetDescriptionSize() override { return kind_.descriptionSize; }
  int GetAuxFieldSize() override { return 1; }
  const char* GetMaxIdText() override { return kind_.maxIdText; }
  const char* GetMinIdText() override { return "1"; }
  int FindPoint(const char* id, CoordPoint* out, int direction, int quiet) override;
  int WritePoint(CoordPoint* point, int quiet) override;
  int RemovePoint(const char* id, CCoordFileHandle* handle) override;
  int RemoveAllPoints(CCoordFileHandle* handle) override;
  int RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle* handle) override;
  int ValidateId(const char* id) override { return kind_.validateId(id); }
  void TakeCreateSettings(CCoordFileHandle*) override {}
  int GetIsamFlag() override { return 0; }
  int ReplaceWith(const char* tempPath) override;
  void* GetIsamDescriptor() override { return nullptr; }
  void* GetPointsObject() override { return nullptr; }
  int ReadRelative(CoordCursor* cursor, CoordPoint* out, int step) override;
  void GetCursor(CoordCursor* cursor) override { CopyField(cursor->key, sizeof cursor->key, currentKey); }
  int WriteHeader() override { return 1; }

  long dbHandle = 0;  // the module's handle of the open file; 0 = closed
  char currentKey[COORD_TEXT_SIZE] = {};

 private:
  int OpenStore(const char* path, int create);
  void CloseStore();
  // Calls kf:dron_<name>_<suffix> with the handle and `more` (owned, may be
  // null); *reply is the module's answer (owned by the caller).
  int Call(const char* name, resbuf* more, resbuf** reply);
  int CallForCode(const char* name, resbuf* more);
  int TakePoint(const resbuf* reply, CoordPoint* out);

  const PointDbKind& kind_;
};

class CZakCoordFile : public CPointDbCoordFile {
 public:
  CZakCoordFile();
  char maxIdText[9] = "ZZZZZZZZ";
  char minIdText[11] = "1";
};

class CLddCoordFile : public CPointDbCoordFile {
 public:
  CLddCoordFile();
};

int ValidateZakId(const char* id);
int ValidateLddId(const char* id);
