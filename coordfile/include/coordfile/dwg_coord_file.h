// The points of the drawing open in the host, through the host's automation
// objects: application, ActiveDocument, Database, Points.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "arx/automation.h"
#include "coordfile/coord_file.h"

// Call kinds of DRAutoWrap.
constexpr int DISPATCH_METHOD = 1;
constexpr int DISPATCH_PROPERTYGET = 2;
constexpr int DISPATCH_PROPERTYPUT = 4;

// 0 while the automation calls of the current operation succeed; 1 after a
// failure (2 for a failure of "NextPointNumber"). Every store operation
// starts with it reset, so one failure does not disable later operations.
extern int g_autoWrapError;

// One late-bound call; 0 on success. While g_autoWrapError is set the call is
// skipped and reports failure.
int DRAutoWrap(int kind, arx::automation::Variant* result, const arx::automation::ObjectPtr& object, const char* name,
               const std::vector<arx::automation::Variant>& args = {});

arx::automation::ObjectPtr GetAutoItem(const arx::automation::ObjectPtr& collection, long index);
arx::automation::ObjectPtr GetAutoObject(const arx::automation::ObjectPtr& object, const char* name);
int GetAutoInt(const arx::automation::ObjectPtr& object, const char* name, long* out);
int GetAutoDouble(const arx::automation::ObjectPtr& object, const char* name, double* out);
int GetAutoString(const arx::automation::ObjectPtr& object, const char* name, std::string* out);
int PutAutoString(const arx::automation::ObjectPtr& object, const char* name, const char* text);

class CDwgCoordFile : public CCoordFile {
 public:
  CDwgCoordFile() = default;
  ~CDwgCoordFile() override { CloseObjects(); }

  int Open(const char* path) override;
  int IsOpen() override { return 1; }
  // A drawing is not created here; the failure is reported, not left as success.
  int Create(const char*, int) override { return Fail(COORD_ERR_OTHER); }
  int Delete() override;
  int CopyTo(CCoordFileHandle*) override { return 0; }
  int Rename(const char*) override { return 0; }
  int GetPointCount() override;
  int GetIdSize() override { return 256; }
  int GetDescriptionSize() override { return 256; }
  int GetAuxFieldSize() override { return 1; }
  const char* GetMinIdText() override { return "1"; }
  int FindPoint(const char* id, CoordPoint* out, int direction, int quiet) override;
  int WritePoint(CoordPoint* point, int quiet) override;
  int RemovePoint(const char* id, CCoordFileHandle* handle) override;
  int RemoveAllPoints(CCoordFileHandle* handle) override;
  int RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle* handle) override;
  int ValidateId(const char* id) override;
  void TakeCreateSettings(CCoordFileHandle*) override {}
  int GetIsamFlag() override { return 0; }
  int ReplaceWith(const char*) override { return 0; }
  void* GetIsamDescriptor() override { return nullptr; }
  void* GetPointsObject() override { return points.get(); }
  int ReadRelative(CoordCursor*, CoordPoint*, int) override { return 0; }
  void GetCursor(CoordCursor*) override {}
  int WriteHeader() override { return 1; }

  arx::automation::ObjectPtr application, document, database, points;

 private:
  int CloseObjects();
  void RefreshIdBounds();
  // The point object whose trimmed Name is `id`, or null (*number its Number).
  arx::automation::ObjectPtr FindPointObject(const char* id, long* number);
  int RemoveByNumber(long number);
  bool IndexPoints();
  void DropIndex();

  // The drawing's point objects by trimmed Name (the first of a name, as a
  // walk finds it), built by the first search while the store is open, kept
  // up to date by the store's own writes, dropped by its removals. An entry
  // whose point is gone or renamed makes the next search rebuild it; a point
  // that other code adds while the store is open is found once the store is
  // opened again.
  std::unordered_map<std::string, arx::automation::ObjectPtr> byName_;
  bool indexed_ = false;
};
