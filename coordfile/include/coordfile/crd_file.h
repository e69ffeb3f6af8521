// Points in a flat binary .crd file: the numeric format (the point number is
// the record position) or the new format (a header, then records sorted by
// alphanumeric identifier).
#pragma once

#include <string>
#include <unordered_map>

#include "coordfile/coord_file.h"

constexpr int CRD_NUMERIC_RECORD_SIZE = 56;
constexpr int CRD_HEADER_SIZE = 104;
constexpr int CRD_RECORD_SIZE = 66;
constexpr int CRD_MAX_POINT_NUMBER = 99999;

class CCrdFile : public CCoordFile {
 public:
  CCrdFile() = default;
  ~CCrdFile() override;

  int Open(const char* path) override;
  int IsOpen() override { return 1; }
  int Create(const char* path, int createParameter) override;
  int Delete() override;
  int CopyTo(CCoordFileHandle* other) override;
  int Rename(const char* newPath) override;
  int GetPointCount() override;
  int GetIdSize() override { return IsNumeric() ? 6 : 10; }
  int GetDescriptionSize() override { return 32; }
  int GetAuxFieldSize() override { return 1; }
  const char* GetMaxIdText() override { return IsNumeric() ? "99999" : ""; }
  const char* GetMinIdText() override { return IsNumeric() ? "1" : ""; }
  int FindPoint(const char* id, CoordPoint* out, int direction, int quiet) override;
  int WritePoint(CoordPoint* point, int quiet) override;
  int RemovePoint(const char* id, CCoordFileHandle* handle) override;
  int ValidateId(const char* id) override;
  void TakeCreateSettings(CCoordFileHandle*) override {}
  int SetHeaderText1(const char* text) override;
  int SetHeaderText2(const char* text) override;
  int SetHeaderText3(const char* text) override;
  int GetIsamFlag() override { return 0; }
  int ReplaceWith(const char* tempPath) override;
  void* GetIsamDescriptor() override { return nullptr; }
  void* GetPointsObject() override { return nullptr; }
  int ReadRelative(CoordCursor* cursor, CoordPoint* out, int step) override;
  void GetCursor(CoordCursor* cursor) override;
  int WriteHeader() override;
  void RemoveNote(const char* id) override { RemoveNotes(id); }
  void RemoveNotes(const char* range) override;

  int currentIndex = -1;

 private:
  bool IsNumeric() const { return format == COORD_FORMAT_NUMERIC_CRD; }
  void CloseStream();
  int OpenStream(const char* path);
  long RecordCount();
  bool ReadAt(long long offset, void* buffer, size_t size);
  bool WriteAt(long long offset, const void* buffer, size_t size);
  bool ReadNewRecord(long index, CoordPoint* out);
  int FindNewPoint(const char* id, CoordPoint* out, int direction);
  int FindUnsortedPoint(const char* id, CoordPoint* out);
  int FindNumericPoint(const char* id, CoordPoint* out, int direction, int quiet);
  int WriteNewPoint(CoordPoint* point, int quiet);
  int WriteNumericPoint(CoordPoint* point, int quiet);
  long FindCrdInsertIndex(const char* key, long count);
  long FindRecordOf(const char* key);
  bool AppendNewRecord(const char* key, const std::string& record);
  bool WriteSorted();
  bool Settle();
  void ReadHeaderTexts();

  int stream = -1;  // the open file, locked against other writers
  // A run of writes appends out-of-order identifiers after the sorted records
  // and sorts them all once (the file is tagged unsorted meanwhile).
  bool unsorted_ = false;
  long sortedCount_ = 0;
  std::unordered_map<std::string, long> appended_;  // identifier -> record, beyond sortedCount_
  std::string pendingKey_;                          // found while unsorted: its position once sorted
};
