// What every point store shares: the point record, the walking position, the
// format codes, the point conventions and the abstract store class.
#pragma once

#include <cstdint>
#include <string>

class CCoordFileHandle;

// ---- formats ------------------------------------------------------------------
constexpr int COORD_FORMAT_MISSING_INDEX = -2;  // an indexed data file without its index
constexpr int COORD_FORMAT_NONE = -1;
constexpr int COORD_FORMAT_NUMERIC_CRD = 0;
constexpr int COORD_FORMAT_NEW_CRD = 1;
constexpr int COORD_FORMAT_ISAM_KGC = 3;
constexpr int COORD_FORMAT_ISAM_CRD = 4;
constexpr int COORD_FORMAT_ZAK = 5;
constexpr int COORD_FORMAT_LDD = 6;
constexpr int COORD_FORMAT_DWG = 7;

// "crd", "kgc", "zak", "mdb", "dwg", or "" for any other format.
const char* GetCoordFormatExtension(int format);

// ---- last-error codes -----------------------------------------------------------
enum CoordError : int {
  COORD_OK = 0,
  COORD_ERR_ID_TOO_LONG = 1,
  COORD_ERR_ID_EMPTY = 2,
  COORD_ERR_NUMBER_TOO_SMALL = 3,
  COORD_ERR_NUMBER_TOO_LARGE = 4,
  COORD_ERR_ID_NOT_NUMERIC = 5,
  COORD_ERR_LDD_BAD_ID = 6,
  COORD_ERR_BAD_RECORD_KEY = 7,
  COORD_ERR_DESCRIPTION_TOO_LONG = 8,
  COORD_ERR_CODE_TOO_LONG = 9,
  COORD_ERR_NOT_FOUND = 10,
  COORD_ERR_LDD_NOT_WRITTEN = 11,
  COORD_ERR_ZAK_NOT_WRITTEN = 12,
  COORD_ERR_ZAK_BAD_ID = 13,
  COORD_ERR_DWG_BAD_ID = 14,
  COORD_ERR_DWG_ADD_FAILED = 15,
  COORD_ERR_DWG_REMOVE_FAILED = 17,
  COORD_ERR_CANNOT_CREATE = 20,
  COORD_ERR_CANNOT_OPEN = 21,
  COORD_ERR_NO_HANDLE = 22,
  COORD_ERR_IO = 23,
  COORD_ERR_TOO_MANY_STORES = 24,
  COORD_ERR_CANNOT_DELETE = 25,
  COORD_ERR_CANNOT_RENAME = 26,
  COORD_ERR_LDD_NO_MODULE = 28,
  COORD_ERR_LDD_BAD_ARGS = 29,
  COORD_ERR_LDD_RECORD = 30,
  COORD_ERR_LDD_EXTENSION = 31,
  COORD_ERR_ZAK_EXTENSION = 32,
  COORD_ERR_ZAK_NO_MODULE = 33,
  COORD_ERR_ZAK_BAD_ARGS = 34,
  COORD_ERR_ZAK_RECORD = 35,
  COORD_ERR_OTHER = 50,
  COORD_ERR_NO_MEMORY = 51,
};

// ---- the point record -------------------------------------------------------------
constexpr double COORD_NO_ELEVATION = -99999999.0;  // the common form's "no elevation"
constexpr double CRD_ELEVATION_ZERO = 1e-50;        // a CRD file's "elevation exactly 0"
constexpr int COORD_TEXT_SIZE = 256;
constexpr int COORD_CODE_SIZE = 8;

struct CoordPoint {
  double x = 0.0;  // easting
  double y = 0.0;  // northing
  double z = 0.0;  // elevation, in the convention of the store or the caller
  uint32_t flag = 0;
  char id[COORD_TEXT_SIZE] = {};
  char description[COORD_TEXT_SIZE] = {};
  char code[COORD_CODE_SIZE] = {};

  CoordPoint() = default;
  // Texts are cut to their field and always terminated; null gives "".
  CoordPoint(double x, double y, double z, const char* id, const char* description, const char* code);
  CoordPoint(const CoordPoint& other);
  CoordPoint& operator=(const CoordPoint& other);

  void SetId(const char* text);
  void SetDescription(const char* text);
  void SetCode(const char* text);
};

// A walking position, owned by the caller.
struct CoordCursor {
  int recordIndex = -1;  // -1: before the first record
  char key[COORD_TEXT_SIZE] = {};
};

// Point conventions: each store's own form and the common form between them
// (z == COORD_NO_ELEVATION for none, code a field of its own).
void ConvertToCommonForm(int format, CoordPoint* point);
void ConvertFromCommonForm(int format, CoordPoint* point);
// Source and target may be the same point.
void ConvertPointConvention(int sourceFormat, int targetFormat, const CoordPoint* source, CoordPoint* target);
// description := code "/" description (cut to the field) when the code is not
// blank; the code is emptied in every case.
void PackPointCode(CoordPoint* point);
// A "/" at index 4 or less splits the description into code and description.
void UnpackPointCode(CoordPoint* point);

// Loads the sibling module `name` from the folder in the LISP variable lspdir$
// unless it is loaded already; 1 when it is loaded afterwards.
int LoadPointDatabaseModule(const char* name);

// ---- the abstract store -------------------------------------------------------------
class CCoordFile {
 public:
  CCoordFile();
  virtual ~CCoordFile() = default;
  CCoordFile(const CCoordFile&) = delete;
  CCoordFile& operator=(const CCoordFile&) = delete;

  const char* GetHeaderText1() const { return headerText1_.c_str(); }
  const char* GetHeaderText2() const { return headerText2_.c_str(); }
  const char* GetHeaderText3() const { return headerText3_.c_str(); }

  virtual int Open(const char* path) = 0;
  virtual int IsOpen() = 0;
  virtual int Create(const char* path, int createParameter) = 0;
  virtual int Delete() = 0;
  virtual int CopyTo(CCoordFileHandle* other) = 0;
  virtual int Rename(const char* newPath) = 0;
  virtual int GetPointCount() = 0;
  virtual int GetIdSize() = 0;
  virtual int GetDescriptionSize() = 0;
  virtual int GetAuxFieldSize() = 0;
  virtual const char* GetMaxIdText() { return ""; }
  virtual const char* GetMinIdText() { return ""; }
  virtual int FindPoint(const char* id, CoordPoint* out, int direction, int quiet) = 0;
  virtual int WritePoint(CoordPoint* point, int quiet) = 0;
  virtual int RemovePoint(const char* id, CCoordFileHandle* handle) = 0;
  virtual int RemoveAllPoints(CCoordFileHandle* handle);
  virtual int RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle* handle);
  virtual int ValidateId(const char* id) = 0;
  virtual void TakeCreateSettings(CCoordFileHandle* other) = 0;
  virtual int SetHeaderText1(const char*) { return 0; }
  virtual int SetHeaderText2(const char*) { return 0; }
  virtual int SetHeaderText3(const char*) { return 0; }
  virtual int GetIsamFlag() = 0;
  virtual int ReplaceWith(const char* tempPath) = 0;
  virtual void* GetIsamDescriptor() = 0;
  virtual void* GetPointsObject() = 0;
  virtual int ReadRelative(CoordCursor* cursor, CoordPoint* out, int step) = 0;
  virtual void GetCursor(CoordCursor* cursor) = 0;
  virtual int WriteHeader() = 0;
  virtual void RemoveNote(const char*) {}
  virtual void RemoveNotes(const char*) {}

  char highId[COORD_TEXT_SIZE] = {};
  char lowId[COORD_TEXT_SIZE] = {};
  char path[COORD_TEXT_SIZE] = {};
  int format = COORD_FORMAT_NONE;
  int lastError = COORD_OK;

 protected:
  void StoreHeaderText1(const char* text) { headerText1_ = text ? text : ""; }
  void StoreHeaderText2(const char* text) { headerText2_ = text ? text : ""; }
  void StoreHeaderText3(const char* text) { headerText3_ = text ? text : ""; }
  void SetPath(const char* text);
  void SetHighId(const char* text);
  void SetLowId(const char* text);
  // Sets lastError and answers 0, for the many failure returns.
  int Fail(int error) {
    lastError = error;
    return 0;
  }

 private:
  std::string headerText1_;
  std::string headerText2_;
  std::string headerText3_;
};

// Copies `text` into a field of `size` bytes: cut to size - 1, terminated,
// the rest zero-filled; null gives "".
void CopyField(char* field, size_t size, const char* text);
