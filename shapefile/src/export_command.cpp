// Operation 9: the linkable entities of the selection sorted by kind of shape
// and feature, the user's choice in the export dialog, then one shapefile set
// per kind and feature.
#include <set>
#include <string_view>

#include "core/dialogs/module_resources.h"
#include "core/dispatch.h"
#include "core/link_data.h"
#include "core/lisp.h"
#include "core/paths.h"
#include "shapefile/export_dialog.h"
#include "shapefile/shp_export.h"

CStringList g_exportEntityList;
double g_offsetCutoff = DEFAULT_OFFSET_CUTOFF;
int g_exportIncludeZ = 0;

namespace {

constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";
constexpr double SAME_POINT = 1e-7;
constexpr int XDATA_SENTINEL = -3;
constexpr int XDATA_TEXT = 1000;
constexpr int FEATURE_TEXT = 2;  // template, output database, feature, ...

CString TextOfGroup(const resbuf* list, int code) {
  const resbuf* item = FindResbuf(list, code);
  return item && item->resval.rstring ? CString(item->resval.rstring) : CString();
}

// The feature of the entity's link, upper case; "UNKNOWN" when it has none.
CString FeatureOfLink(const resbuf* definition) {
  int index = 0;
  for (const resbuf* item = FindResbuf(definition, XDATA_SENTINEL); item; item = item->rbnext) {
    if (item->restype != XDATA_TEXT || index++ != FEATURE_TEXT) continue;
    CString feature = item->resval.rstring ? item->resval.rstring : "";
    feature.Trim();
    feature.MakeUpper();
    return feature.IsEmpty() ? CString(UNKNOWN_FEATURE) : feature;
  }
  return UNKNOWN_FEATURE;
}

// A polyline ending where it starts is a polygon even when it is not closed.
const char* KindOfPolyline(const ads_name entity, const resbuf* definition) {
  const resbuf* flags = FindResbuf(definition, 70);
  if (flags && (flags->resval.rint & 1)) return EXPORT_KIND_POLYGON;
  CString type = TextOfGroup(definition, 0);
  type.MakeUpper();
  VertexNode* list =
      BuildVertexList(entity, type == "LWPOLYLINE" ? VERTEX_LIST_LIGHTWEIGHT : VERTEX_LIST_VERTEX_ENTITIES);
  if (!list) return EXPORT_KIND_NONE;
  const VertexNode* last = LastVertex(list);
  ads_point first = {list->x, list->y, list->z}, end = {last->x, last->y, last->z};
  const char* kind = acutDistance(first, end) <= SAME_POINT ? EXPORT_KIND_POLYGON : EXPORT_KIND_ARC;
  FreeVertexList(list);
  return kind;
}

const char* KindOfEntity(const ads_name entity, const resbuf* definition) {
  CString type = TextOfGroup(definition, 0);
  if (type.CompareNoCase("INSERT") == 0) return EXPORT_KIND_POINT;
  if (type.CompareNoCase("LINE") == 0) return EXPORT_KIND_ARC;
  return KindOfPolyline(entity, definition);
}

void ClassifySelection(const ads_name selection) {
  resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
  ads_name entity;
  for (long i = 0; acedSSName(selection, i, entity) == RTNORM; ++i) {
    resbuf* definition = acdbEntGetX(entity, applications);
    if (!definition) continue;
    g_exportEntityList.AddTail(KindOfEntity(entity, definition));
    g_exportEntityList.AddTail(TextOfGroup(definition, 5));
    g_exportEntityList.AddTail(FeatureOfLink(definition));
    acutRelRb(definition);
  }
  acutRelRb(applications);
}

// The first entry still to export; false when none is left.
bool NextSet(CString& kind, CString& feature) {
  bool found = false;
  ForEachExportEntry([&](POSITION, const CString& entryKind, const CString&, const CString& entryFeature) {
    if (found || entryKind == EXPORT_KIND_NONE) return;
    kind = entryKind;
    feature = entryFeature;
    found = true;
  });
  return found;
}

// The entities of one kind and feature in a new set; their entries are done.
void TakeSet(const CString& kind, const CString& feature, ads_name set) {
  acedSSAdd(nullptr, nullptr, set);
  ForEachExportEntry(
      [&](POSITION kindAt, const CString& entryKind, const CString& handle, const CString& entryFeature) {
        if (entryKind != kind || entryFeature != feature) return;
        ads_name entity;
        if (acdbHandEnt(handle, entity) == RTNORM) acedSSAdd(entity, set, set);
        g_exportEntityList.SetAt(kindAt, EXPORT_KIND_NONE);
      });
}

// Base + infix + feature, kept apart from every name this export used before:
// two features can give one file name once their characters are made safe.
std::string SetFileName(const std::string& base, const CString& kind, const CString& feature,
                        std::set<std::string>& used) {
  std::string stem = base + KindInfix(kind, g_exportIncludeZ != 0) + FileNameOfFeature(feature);
  std::string name = stem;
  for (int n = 2; used.count(name); ++n) name = stem + "_" + std::to_string(n);
  used.insert(name);
  return name + ".shp";
}

void ExportChosenSets(int selectedCount) {
  const std::string base = DropLastExtension(g_shpBasePath ? g_shpBasePath : "");
  std::set<std::string> used;
  CString kind, feature;
  while (NextSet(kind, feature)) {
    std::string fileName = selectedCount == 1 ? base + ".shp" : SetFileName(base, kind, feature, used);
    ads_name set;
    TakeSet(kind, feature, set);
    long length = 0;
    if (acedSSLength(set, &length) == RTNORM && length > 0)
      ExportShapefile(KindShapeType(kind, g_exportIncludeZ != 0), fileName.c_str(), set);
    acedSSFree(set);
  }
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::string_view("_#$()-").find(c) != std::string_view::npos);
}

}  // namespace

std::string DropLastExtension(const std::string& path) {
  for (size_t i = path.size(); i-- > 0;) {
    if (IsPathSeparator(path[i])) break;
    // A leading "." names a file; it starts no extension.
    if (path[i] == '.') return i == 0 || IsPathSeparator(path[i - 1]) ? path : path.substr(0, i);
  }
  return path;
}

std::string FileNameOfFeature(const CString& feature) {
  std::string name;
  for (size_t i = 0; i < feature.str().size(); ++i) {
    unsigned char c = static_cast<unsigned char>(feature.str()[i]);
    if ((c & 0xC0) == 0x80) continue;  // the rest of a character already replaced
    name += IsNameCharacter(static_cast<char>(c)) ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '_';
  }
  return name;
}

const char* KindInfix(const CString& kind, bool includeZ) {
  if (kind == EXPORT_KIND_POINT) return includeZ ? "_11_" : "_1_";
  if (kind == EXPORT_KIND_ARC) return includeZ ? "_13_" : "_3_";
  if (kind == EXPORT_KIND_POLYGON) return includeZ ? "_15_" : "_5_";
  return "";
}

int KindShapeType(const CString& kind, bool includeZ) {
  if (kind == EXPORT_KIND_POINT) return includeZ ? 11 : 1;
  if (kind == EXPORT_KIND_ARC) return includeZ ? 13 : 3;
  if (kind == EXPORT_KIND_POLYGON) return includeZ ? 15 : 5;
  return 0;
}

void ExportShpCommand(const ads_name selection) {
  g_offsetCutoff = DEFAULT_OFFSET_CUTOFF;
  g_exportEntityList.RemoveAll();
  ClassifySelection(selection);
  CResourceHandleOverride resources(GetModuleInstance());
  CExportShpDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  const INT_PTR result = dialog.DoModal();
  if (result == -1) acutPrintf("%s", CANNOT_CREATE_DIALOG);
  if (result == IDOK) ExportChosenSets(dialog.selectedCount);
  g_exportEntityList.RemoveAll();
}
