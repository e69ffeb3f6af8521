// Points in an indexed file pair: a data file of fixed-length records and a
// B-tree index from each point's key to its record (.crd + .idx with numeric
// keys, .kgc + .kgi with alphanumeric keys).
#pragma once

#include <memory>
#include <set>
#include <string>

#include "coordfile/coord_file.h"
#include "isam/isam.h"

// The open file pair and what its header record says.
struct IsamFileDescriptor {
  std::string name;  // file name without extension, upper case
  std::string folder;
  std::string dataExtension;   // ".crd" or ".kgc"
  std::string indexExtension;  // ".idx" or ".kgi"
  std::string versionText;
  int open = 0;
  int descriptionWidth = 0;
  long pointCount = 0;
  std::string highestKey;
  int flagByte = 0;
  isam::DataFile data;
  isam::IndexFile index;
  isam::RecordPos currentPosition = -1;
  isam::RecordPos headerPosition = -1;
  int fixedPart = 0;
  int codeWidth = 0;
  int keyWidth = 0;
  int countWidth = 0;
  int version = 0;
};

class CIsamCoordFile : public CCoordFile {
 public:
  CIsamCoordFile();
  ~CIsamCoordFile() override;

  int Open(const char* path) override;
  int IsOpen() override;
  int Create(const char* path, int createParameter) override;
  int Delete() override;
  int CopyTo(CCoordFileHandle* other) override;
  int Rename(const char* newPath) override;
  int GetPointCount() override;
  int GetIdSize() override;
  int GetDescriptionSize() override;
  int GetAuxFieldSize() override;
  int FindPoint(const char* id, CoordPoint* out, int direction, int quiet) override;
  int WritePoint(CoordPoint* point, int quiet) override;
  int RemovePoint(const char* id, CCoordFileHandle* handle) override;
  int RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle* handle) override;
  int ValidateId(const char* id) override;
  void TakeCreateSettings(CCoordFileHandle* other) override;
  int SetHeaderText1(const char*) override { return 1; }
  int SetHeaderText2(const char*) override { return 1; }
  int SetHeaderText3(const char*) override { return 1; }
  int GetIsamFlag() override;
  int ReplaceWith(const char* tempPath) override;
  void* GetIsamDescriptor() override { return descriptor.get(); }
  void* GetPointsObject() override { return nullptr; }
  int ReadRelative(CoordCursor* cursor, CoordPoint* out, int step) override;
  void GetCursor(CoordCursor* cursor) override;
  int WriteHeader() override { return 1; }

  std::unique_ptr<IsamFileDescriptor> descriptor;
  int ownsDescriptor = 0;
  char pendingPath[COORD_TEXT_SIZE] = {};
  int pendingCreate = 0;
  int createDescWidth = -1;
  int createFlag = 0;
  char indexPath[COORD_TEXT_SIZE] = {};
  char searchKey[12] = {};

  // The number of indexed stores that exist now.
  static int LiveCount();

 private:
  bool IsNumericKeys() const;
  void CloseFiles();
  int CompleteCreation();
  int OpenPair(const std::string& dataPath);
  bool ReadHeaderRecord();
  bool WriteHeaderRecord();
  int MakeKey(const char* id, std::string* key);
  bool ReadPoint(isam::RecordPos pos, CoordPoint* out);
  std::string RecordOf(const CoordPoint& point, const std::string& key) const;
  int FailIsam(int isamError);
  // The point with `key` or the nearest beyond it; directed searches in an
  // alphanumeric file go by natural order.
  int SeekPoint(int how, const std::string& key, CoordPoint* out);
  int SeekIndexPoint(int how, const std::string& key, CoordPoint* out);
  void RefreshPositions(const char* id);
  int RemovePointKey(const std::string& key);
  bool NaturalNeighbour(int how, const std::string& key, std::string* id);
  bool BuildNaturalOrder();
  int createParameter_ = 31;

  // Identifiers compared naturally (then byte for byte, so that no two are
  // equal).
  struct NaturalLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  // The identifiers of an alphanumeric file in natural order, which its index
  // (right-justified text) does not keep: built when a walk or a directed
  // search first needs it and kept up to date by writes and removals.
  std::set<std::string, NaturalLess> naturalOrder_;
  bool naturalOrderBuilt_ = false;
};
