// Export of linked drawing entities with their records to shapefile sets:
// operation 9 (ExportShpCommand: classify the selection, let the user choose
// in the export dialog, one set per feature and kind of shape) and operation
// 10 (ExportShapefile: one set of one shape type).
#pragma once

#include <string>

#include "arx/ads.h"
#include "core/geometry/ring_vertex.h"
#include "core/geometry/vertex_list.h"
#include "mfc/collections.h"
#include "mfc/cstring.h"

// Three entries per selected entity, in selection order: the kind ("INSERT",
// "POLYLINE", "POLYGON" or "NULL" for nothing to export), the handle and the
// feature ("UNKNOWN" without link data). Filled and emptied by ExportShpCommand.
extern CStringList g_exportEntityList;
// The thinning tolerance (a squared distance) of arcs turned into chords.
extern double g_offsetCutoff;
// Operation 9 writes the shape types with elevations (11, 13, 15).
extern int g_exportIncludeZ;

// Calls `visit` for each whole entry of g_exportEntityList, with the place of
// its kind (to change it) and its three texts.
template <class Visit>
void ForEachExportEntry(Visit visit) {
  for (POSITION at = g_exportEntityList.GetHeadPosition(); at;) {
    POSITION kindAt = at;
    const CString& kind = g_exportEntityList.GetNext(at);
    if (!at) return;
    const CString& handle = g_exportEntityList.GetNext(at);
    if (!at) return;
    const CString& feature = g_exportEntityList.GetNext(at);
    visit(kindAt, kind, handle, feature);
  }
}

constexpr double DEFAULT_OFFSET_CUTOFF = 0.1;

constexpr const char* EXPORT_KIND_POINT = "INSERT";
constexpr const char* EXPORT_KIND_ARC = "POLYLINE";
constexpr const char* EXPORT_KIND_POLYGON = "POLYGON";
constexpr const char* EXPORT_KIND_NONE = "NULL";
constexpr const char* UNKNOWN_FEATURE = "UNKNOWN";

// Operation 9 on the linkable entities of a selection.
void ExportShpCommand(const ads_name selection);

// Writes the set `fileName` (its extension dropped) + ".shp", ".shx", ".dbf"
// and ".cpg", with a ".prj" when the coordinate-system setting names one, from
// the entities of `selection` that shape type 1, 3, 5, 11, 13 or 15 takes.
// An old set is replaced only once the new one is complete. 1 when the set was
// written; 0 for another shape type, an empty name or files that could not be
// written.
int ExportShapefile(int shapeType, const char* fileName, const ads_name selection);

// A ring with the list's vertices in order, linked forward only; null for null.
RingVertex* CopyVertexChainForRing(const VertexNode* list);

// ---- naming -----------------------------------------------------------------------

// `path` without the extension of its last component ("job.2005/site.dwg" gives
// "job.2005/site"; "job.2005/site" stays).
std::string DropLastExtension(const std::string& path);
// The feature as it goes into a file name: lower case, every character other
// than A-Z, a-z, 0-9, "_", "#", "$", "(", ")" and "-" replaced by "_".
std::string FileNameOfFeature(const CString& feature);
// The infix of a kind in the names of operation 9: "_1_", "_3_", "_5_", or with
// elevations "_11_", "_13_", "_15_"; empty for another kind.
const char* KindInfix(const CString& kind, bool includeZ);
// The shape type that operation 9 writes for a kind; 0 for another kind.
int KindShapeType(const CString& kind, bool includeZ);
