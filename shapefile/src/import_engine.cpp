// The entry of the import engine, the point pass into the current coordinate
// file and the closing question that decides what operation 11 returns.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arx/ads.h"
#include "coordfile/coord_handle.h"
#include "coordfile/crd_chooser.h"
#include "core/dispatch.h"
#include "core/strings.h"
#include "import_internal.h"
#include "mfc/uidriver.h"
#include "shapefile/shp_import.h"

// Imports one shapefile into the drawing's data: a geometry pass chosen by g_importShapeType turns
// shapes into points or polylines, then a records pass stores the attributes. The passes share one
// ImportState, which carries both file handles, the running number and a key per record. The
// geometry pass must run first, because the records pass writes a row just for records that have a
// key. The globals below hold the import's settings and are read throughout the passes.
// g_shpImportReturnList ends as 0 when the user declines to draw the points.
CString g_importTemplateDb;
CString g_importOutputDb;
CString g_importShpPath;
CString g_importCrdPath;
CString g_importTable;
CString g_importLayer;
CString g_importShapeType;
CString g_importShpFolder;
// Zero is create-new mode: identifiers already in the coordinate file are stepped over instead of
// being written again.
int g_importOverwritePoints = 0;
int g_importReplaceCrd = 0;

namespace shp_import {
namespace {

constexpr const char* CRD_FORM_VARIABLE = "new_crdform";
// A longer key cell is cut before use: "ABCDEFGHIJK" becomes "ABCDEFGHI", both as identifier and
// as record key.
constexpr size_t POINT_ID_LENGTH = 9;
constexpr size_t DESCRIPTION_LENGTH = 31;
constexpr const char* CLEAR_LINE =
    "\r                                                                                  ";

// The result list grows at its tail, which is found once per import.
class ResultList {
 public:
  // Walks to the last node so that new items follow those already in the list; an empty list
  // leaves tail_ null.
  ResultList() {
    for (resbuf* item = g_shpImportList; item; item = item->rbnext) tail_ = item;
  }
  // With no tail the new node becomes the list head, otherwise it is hooked behind the tail. The
  // text is copied to the heap because releasing a result buffer also frees its string.
  void Append(const char* text) {
    resbuf* item = acutNewRb(RTSTR);
    item->resval.rstring = ReplaceMallocString(nullptr, text);
    (tail_ ? tail_->rbnext : g_shpImportList) = item;
    tail_ = item;
  }

 private:
  resbuf* tail_ = nullptr;
};

// The LISP variable that chooses the kind of a new .crd file, set for the
// pass and put back as it was, unbound included.
class CrdFormScope {
 public:
  explicit CrdFormScope(int value) {
    acedGetSym(CRD_FORM_VARIABLE, &former_);
    resbuf* form = acutBuildList(RTSHORT, value, 0);
    acedPutSym(CRD_FORM_VARIABLE, form);
    acutRelRb(form);
  }
  ~CrdFormScope() {
    // The former value has to be put back before its buffer is released.
    acedPutSym(CRD_FORM_VARIABLE, former_);
    acutRelRb(former_);
  }
  // A copy would release former_ a second time.
  CrdFormScope(const CrdFormScope&) = delete;
  CrdFormScope& operator=(const CrdFormScope&) = delete;

 private:
  resbuf* former_ = nullptr;
};

bool PointExists(const char* id) {
  CoordPoint found;
  return g_coordFile.FindCoordPoint(id, &found, 1) == 1;
}

std::string NextRunningId(ImportState& state) { return std::to_string(state.runningNumber++); }

// Numeric identifiers: the record's own number, or running numbers where it
// has none or, in create-new mode, where its number is taken. The store keeps
// numbers, so "007" is written as 7 while the record keeps its text as key.
std::string NumericId(ImportState& state, const std::string& recordId, std::string& key) {
  // atol gives 0 for empty text, for text without a leading number and for "0" itself, so all
  // three take a running number.
  const long number = std::atol(recordId.c_str());
  std::string id = number == 0 ? NextRunningId(state) : std::to_string(number);
  key = number == 0 ? id : recordId;
  // A taken number is replaced in both id and key. With record "5", point 5 present and running
  // number 1 free, both become "1".
  if (!g_importOverwritePoints)
    while (PointExists(id.c_str())) key = id = NextRunningId(state);
  return id;
}

// Text identifiers: the record's own, or the one after the last identifier
// written when it has none; in create-new mode the next one not in use.
std::string TextId(const std::string& recordId, const std::string& lastWritten) {
  char id[COORD_TEXT_SIZE] = {};
  if (!recordId.empty()) {
    std::snprintf(id, sizeof id, "%s", recordId.c_str());
  } else {
    // Before the first successful write there is no identifier to continue from, so counting
    // starts from "0".
    std::snprintf(id, sizeof id, "%s", lastWritten.empty() ? "0" : lastWritten.c_str());
    IncrementPointId(id, 1);
  }
  if (!g_importOverwritePoints)
    while (PointExists(id)) IncrementPointId(id, 1);
  return id;
}

// For POINTZ the shape's own z wins over a chosen elevation field. A blank or non-numeric cell
// gives 0.
double PointElevation(ImportState& state, const ShpObject& shape, int32_t record) {
  if (g_importShapeType == "POINTZ") return shape.z ? shape.z[0] : 0.0;
  if (state.elevationField != -1) return std::atof(CellText(state.dbf, record, state.elevationField).c_str());
  return 0.0;
}

void WritePoints(ImportState& state) {
  ResultList results;
  const bool textIds = g_shpIdsAlphanumeric == 1;
  const std::string description = g_importTable.str().substr(0, DESCRIPTION_LENGTH);
  std::string lastWritten;
  for (int32_t record = 0; record < state.recordCount; ++record) {
    // Deleted records and unreadable shapes both end as null and get no key, so the records pass
    // leaves them out.
    ShpObject* shape = DbfIsRecordDeleted(state.dbf, record) ? nullptr : ShpReadObject(state.shp, record);
    if (!shape) continue;
    if (shape->vertexCount > 0) {
      const std::string recordId =
          state.keyField < 0 ? std::string() : CellText(state.dbf, record, state.keyField).substr(0, POINT_ID_LENGTH);
      std::string key;
      const std::string id = textIds ? TextId(recordId, lastWritten) : NumericId(state, recordId, key);
      if (textIds) key = id;
      CoordPoint point(shape->x[0], shape->y[0], PointElevation(state, *shape, record), id.c_str(), description.c_str(),
                       "");
      // Success moves lastWritten on, so a record without an identifier continues from the last
      // point really stored, not from one that failed.
      if (g_coordFile.WriteCoordPoint(&point, 0) == 1) {
        state.pointWritten = true;
        lastWritten = id;
        results.Append(id.c_str());
      } else if (textIds) {
        acutPrintf("\nError writing point#: %s", id.c_str());
      } else {
        acutPrintf("\nError writing point#: %ld", std::atol(id.c_str()));
      }
      // The key is kept even when the point could not be written; the record's attributes still
      // reach the table.
      state.keys[record] = key;
    }
    ShpDestroyObject(shape);
  }
}

int FindKeyField(DbfHandle* dbf) {
  int key = -1;
  for (int field = 0; field < DbfGetFieldCount(dbf); ++field) {
    char name[12] = {};
    if (DbfGetFieldInfo(dbf, field, name, nullptr, nullptr) == DBF_STRING && CString(name).CompareNoCase("PT_ID") == 0)
      key = field;
  }
  return key;
}

bool AskToDrawPoints() {
  MessageBoxRequest box;
  box.owner = static_cast<CWnd*>(adsw_acadDocWnd());
  box.caption = "Alert";
  box.text = "Draw Points from " + g_importCrdPath + "?";
  box.flags = MB_YESNO | MB_ICONEXCLAMATION | MB_TOPMOST;
  return AfxGetUiDriver().ShowMessageBox(box) == IDYES;
}

void CloseImport(ImportState& state) {
  if (state.dbf) DbfClose(state.dbf);
  if (state.shp) ShpClose(state.shp);
  // Clears pointWritten together with the handles, so a caller that needs the flag must copy it
  // first.
  state = ImportState();
  acutPrintf("%s", CLEAR_LINE);
}

}  // namespace

std::string CellText(DbfHandle* dbf, int32_t record, int field) {
  const char* text = field < 0 ? nullptr : DbfReadStringAttribute(dbf, record, field);
  return text ? text : "";
}

void RunPointPass(ImportState& state) {
  // Set before the coordinate file is opened, so it stays 1 when opening fails.
  g_shpImportReturnList = 1;
  CrdFormScope form(g_shpIdsAlphanumeric);
  // On failure no record has a key: the records pass still prepares its table but writes no rows.
  // The scope object restores the LISP variable on this return too.
  if (!g_coordFile.OpenCoordFile(g_importCrdPath, g_importReplaceCrd ? 1 : 0, COORD_FORMAT_NONE)) return;
  WritePoints(state);
  g_coordFile.CloseCoordFile();
}

}  // namespace shp_import

const char* ShapeTypeName(int shapeType) {
  switch (shapeType) {
    case SHPT_POINT: return "POINT";
    case SHPT_ARC: return "ARC";
    case SHPT_POLYGON: return "POLYGON";
    case SHPT_POINTZ: return "POINTZ";
    case SHPT_ARCZ: return "ARCZ";
    case SHPT_POLYGONZ: return "POLYGONZ";
    default: return "UNKNOWN";
  }
}

bool IsPointTypeName(const CString& type) { return type == "POINT" || type == "POINTZ"; }

bool IsPolylineTypeName(const CString& type) {
  return type == "ARC" || type == "ARCZ" || type == "POLYGON" || type == "POLYGONZ";
}

void ImportShapefile(int elevationField, int createLayer) {
  using namespace shp_import;
  ImportState state;
  state.elevationField = elevationField;
  const std::string shpPath = g_importShpPath.str();
  // Swaps the last three characters, so "roads.shp" leads to "roads.dbf".
  const std::string dbfPath = shpPath.size() < 3 ? std::string() : shpPath.substr(0, shpPath.size() - 3) + "dbf";
  state.shp = ShpOpen(shpPath.c_str(), "rb");
  state.dbf = state.shp ? DbfOpen(dbfPath.c_str(), "rb") : nullptr;
  if (state.shp && state.dbf) {
    ShpGetInfo(state.shp, &state.recordCount, nullptr, nullptr, nullptr);
    // The passes index keys by record number, so it needs its full size before they start.
    state.keys.resize(state.recordCount);
    state.keyField = FindKeyField(state.dbf);
    if (IsPointTypeName(g_importShapeType)) RunPointPass(state);
    else if (IsPolylineTypeName(g_importShapeType)) RunPolylinePass(state, createLayer);
    RunRecordsPass(state);
  }
  const bool asked = state.pointWritten;
  CloseImport(state);
  // The question appears just when at least one point was stored, and after both files are closed.
  if (asked && !AskToDrawPoints()) g_shpImportReturnList = 0;
}
