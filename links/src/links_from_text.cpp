// Operation 20, the drawing side: the key mode, the selection, the catalogue
// of the output tables, the dialog, the polylines built around the labels,
// the label search and the hand-over to the table side.
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "core/db/dberror.h"
#include "core/dispatch.h"
#include "core/geometry/vertex_list.h"
#include "core/lisp.h"
#include "core/strings.h"
#include "link_entities.h"
#include "links/text_link_dialogs.h"
#include "links/text_links.h"
#include "mfc/resource.h"
#include "mfc/uidriver.h"
#include "prompting/feature.h"

namespace {

constexpr const char* KEY_PROMPT =
    "\nUse as key to match the records from the table Interior Text or Entity Handle[<Text>/Handle]? ";
constexpr const char* NO_TABLE =
    "No Table found in Output Database.\nPlease create at least one table in the Output Database before running "
    "this routine.";
// Shared by BuildRing and GetEntityExtents, so that a ring and its extents come from the same
// chords.
constexpr double ARC_TOLERANCE = 0.0001;
constexpr double SAME_POINT = 0.000001;
constexpr double SAME_AREA = 0.000001;
constexpr double NO_LABEL_POINT = 98765432.1;
constexpr int LAYER_COLOUR = 7;
constexpr const char* POLYLINE_BUILDER_MODULE_FILE = "drbpoly.arx";

// ads_name is an array and cannot be a vector element; this wrapper makes it copyable.
struct Entity {
  ads_name name = {0, 0};
  explicit Entity(const ads_name n) {
    name[0] = n[0];
    name[1] = n[1];
  }
};

CString Blanks(int count) { return CString(' ', count); }

// Calls `visit` with each member of the set and its definition, in set
// order, until it returns false.
template <class Visit>
void ForEachMember(const ads_name set, Visit visit) {
  // The length is read once, so a visitor must not remove members: the rest would move up and one
  // would be skipped.
  long length = 0;
  acedSSLength(set, &length);
  ads_name member;
  bool going = true;
  for (long i = 0; going && i < length && acedSSName(set, i, member) == RTNORM; ++i) {
    resbuf* definition = acdbEntGet(member);
    going = visit(member, definition);
    // Frees the definition, so a visitor has to copy what it wants to keep.
    acutRelRb(definition);
  }
}

bool IsPolylineType(const CString& type) {
  return type.CompareNoCase("POLYLINE") == 0 || type.CompareNoCase("LWPOLYLINE") == 0;
}

void ShowErrorBox(const char* text) {
  MessageBoxRequest box;
  box.owner = static_cast<CWnd*>(adsw_acadDocWnd());
  box.caption = "Error";
  box.text = text;
  box.flags = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
  AfxGetUiDriver().ShowMessageBox(box);
}

// The user tables of the output database into the catalogue and g_linkTableFields.
void CatalogueOutputDatabase(FieldCatalogue& catalogue) {
  AfxDaoInit();
  CDaoDatabase database;
  try {
    OpenOutputDatabase(database, SmartPromptArgs.outputDatabase);
    CatalogueOutputTables(database, catalogue);
  } catch (CDaoException* e) {
    // Tables catalogued before the failure stay listed; if there are none, ChooseTable stops with
    // its message.
    ShowDaoError(e);
  }
  CloseQuietly(database);
  AfxDaoTerm();
}

// Appends `handle` to the entry of `key`.
void AddToLabelMap(LabelMap& labels, const CString& key, const CString& handle) {
  // Key A1 with handle 2F and later 30 ends as 2F|30, so one label can link several polylines.
  auto [entry, added] = labels.try_emplace(key.str(), handle.str());
  if (!added) entry->second += "|" + handle.str();
}

// ---- rings -------------------------------------------------------------------------------------------

struct Ring {
  VertexNode* vertices = nullptr;
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
  Ring() = default;
  // The destructor frees the vertex list, so a copy would free it twice.
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  ~Ring() { FreeVertexList(vertices); }
};

// Removes a vertex that lies on the one before it.
void ThinCoincidentVertices(VertexNode* list) {
  for (VertexNode* vertex = list; vertex && vertex->next;) {
    VertexNode* next = vertex->next;
    if (std::hypot(next->x - vertex->x, next->y - vertex->y) < SAME_POINT) {
      RemoveVertex(next);
      vertex = vertex->next;
    } else {
      vertex = next;
    }
  }
}

// The polyline's ring, arcs as chords, with its extents.
void BuildRing(const ads_name entity, const CString& type, Ring& ring) {
  // An old-style polyline keeps its vertices in entities of their own, a lightweight one in its
  // own data. If no list comes back, vertices stays null and the callers pass over this ring.
  ring.vertices = BuildVertexList(entity, type == "POLYLINE" ? VERTEX_LIST_VERTEX_ENTITIES : VERTEX_LIST_LIGHTWEIGHT);
  if (!ring.vertices) return;
  DensifyBulges(ring.vertices, ARC_TOLERANCE);
  GetEntityExtents(entity, ring.min, ring.max);
  ThinCoincidentVertices(ring.vertices);
}

// Compared without a tolerance, as both sides come from GetEntityExtents; only x and y count.
bool SameExtents(const Ring& a, const Ring& b) {
  return a.min[0] == b.min[0] && a.min[1] == b.min[1] && a.max[0] == b.max[0] && a.max[1] == b.max[1];
}

// ---- the label search ---------------------------------------------------------------------------------

// A selected text, read once: the search visits every text for every polyline.
struct TextLabel {
  explicit TextLabel(const Entity& e) : entity(e) {}
  Entity entity;
  ads_point at = {0, 0, 0};
  CString text;
  bool taken = false;
};

// State of one run. In text mode BuilderArguments fills existing, ReadTextLabels fills texts, and
// SearchPolyline draws on both while it fills map and duplicates. Handle mode needs map alone. The
// set behind labels belongs to the caller, which frees it.
struct LabelSearch {
  ads_name labels = {0, 0};        // the user's selection, less the existing polylines and the texts taken
  std::vector<TextLabel> texts;    // the texts of `labels`, in selection order
  std::vector<Entity> existing;    // polylines the user selected
  std::vector<Entity> duplicates;  // built polylines that an existing one replaces
  bool createNew = false;
  // Once set it stays set: from then on nothing is added to map, and LinkSelection updates no
  // records.
  bool multipleLabels = false;
  long unlabeled = 0;
  LabelMap map;
};

// An empty key means no label. area and point serve TakeDuplicate and are set only as long as no
// conflict has been found.
struct FoundLabel {
  CString key;
  double area = 0;
  ads_point point = {NO_LABEL_POINT, NO_LABEL_POINT, NO_LABEL_POINT};
};

// A cheap test ahead of the point-in-polygon one; a point on the border of the box passes.
bool WithinExtents(const ads_point at, const Ring& ring) {
  return at[0] >= ring.min[0] && at[0] <= ring.max[0] && at[1] >= ring.min[1] && at[1] <= ring.max[1];
}

// The text labels inside the ring: the first is the key; a different one is
// a conflict. The texts found leave the search.
FoundLabel FindLabel(LabelSearch& search, const Ring& ring) {
  // Texts A1 and a1 in one ring agree, as both are upper-cased, and give the key A1. A1 and B2
  // conflict: the pair is reported, multipleLabels is set, and B2 becomes the key that further
  // texts are compared with.
  FoundLabel found;
  bool any = false;
  for (TextLabel& label : search.texts) {
    // A text taken by an earlier ring is skipped, so where areas overlap it labels the first one
    // searched.
    if (label.taken || !WithinExtents(label.at, ring) || IsPointInPolygon(label.at, ring.vertices) != 1) continue;
    const CString text = UpperCopy(label.text);
    if (!any) {
      found.key = text;
    } else if (text != found.key) {
      if (!search.multipleLabels) acutPrintf("\r%s", Blanks(64).GetString());
      search.multipleLabels = true;
      acutPrintf("\nError: multiple text labels %s and %s found within area at %.2f,%.2f", text.GetString(),
                 found.key.GetString(), label.at[0], label.at[1]);
      found.key = text;
    }
    if (!search.multipleLabels) {
      found.area = VertexListArea(ring.vertices);
      for (int k = 0; k < 3; ++k) found.point[k] = label.at[k];
    }
    any = label.taken = true;
    if (acedSSMemb(label.entity.name, search.labels) == RTNORM) acedSSDel(label.entity.name, search.labels);
  }
  return found;
}

void ReadTextLabels(LabelSearch& search) {
  ForEachMember(search.labels, [&](const ads_name member, const resbuf* definition) {
    const resbuf* at = FindResbuf(definition, 10);
    // Returning true keeps the walk going past members that are no labels. Only TEXT entities
    // count, so an MTEXT is passed over.
    if (GroupText(definition, 0) != "TEXT" || !at) return true;
    TextLabel label{Entity(member)};
    for (int k = 0; k < 3; ++k) label.at[k] = at->resval.rpoint[k];
    label.text = GroupText(definition, 1);
    search.texts.push_back(label);
    return true;
  });
}

// The selected polyline that the built one duplicates, taken out of the
// search; none when no extents, ring and area agree.
std::optional<Entity> TakeDuplicate(LabelSearch& search, const Ring& built, const FoundLabel& label) {
  for (auto it = search.existing.begin(); it != search.existing.end(); ++it) {
    resbuf* definition = acdbEntGet(it->name);
    const CString type = GroupText(definition, 0);
    acutRelRb(definition);
    Ring ring;
    BuildRing(it->name, type, ring);
    // The extents go first because they are cheap to compare. The label must lie inside the
    // candidate too, and the areas must differ by less than SAME_AREA: 25 and 25.0000005 agree, 25
    // and 25.00001 do not.
    if (!ring.vertices || !SameExtents(ring, built) || IsPointInPolygon(label.point, ring.vertices) != 1 ||
        std::fabs(VertexListArea(ring.vertices) - label.area) >= SAME_AREA)
      continue;
    // Copied before the erase invalidates the iterator. Once taken out, a polyline cannot replace
    // a second built one.
    Entity match = *it;
    search.existing.erase(it);
    return match;
  }
  return std::nullopt;
}

void SearchPolyline(LabelSearch& search, const ads_name entity, const CString& type, const CString& handle) {
  Ring ring;
  BuildRing(entity, type, ring);
  if (!ring.vertices) return;
  const FoundLabel label = FindLabel(search, ring);
  // Nothing is linked after a conflict, yet later polylines are still searched so that their
  // conflicts are reported too.
  if (search.multipleLabels) return;
  // A polyline without a label stays unlinked: it has no key of its own.
  if (label.key.IsEmpty()) {
    ++search.unlabeled;
    return;
  }
  CString linked = handle;
  // Unless new polylines were asked for, a matching existing polyline gets the link and the built
  // one is only noted here; SearchBuiltPolylines deletes it after its loop.
  if (!search.createNew) {
    if (std::optional<Entity> duplicate = TakeDuplicate(search, ring, label)) {
      linked = EntityHandle(duplicate->name);
      search.duplicates.emplace_back(entity);
    }
  }
  AddToLabelMap(search.map, label.key, linked);
}

// Gathers the names first, so that a caller can delete entities while going through the result.
std::vector<Entity> EntitiesAfter(const ads_name last) {
  std::vector<Entity> entities;
  ads_name current = {last[0], last[1]};
  ads_name next;
  while (acdbEntNext(current, next) == RTNORM) {
    entities.emplace_back(next);
    current[0] = next[0];
    current[1] = next[1];
  }
  return entities;
}

void SearchBuiltPolylines(LabelSearch& search, const std::vector<Entity>& built) {
  acutPrintf("\rChecking for text duplicates...%s", Blanks(37).GetString());
  acedSetStatusBarProgressMeter("Checking text entities...", 0, static_cast<int>(built.size()));
  int done = 0;
  for (const Entity& entity : built) {
    acedSetStatusBarProgressMeterPos(++done);
    resbuf* definition = acdbEntGet(entity.name);
    const CString handle = GroupText(definition, 5);
    const CString type = GroupText(definition, 0);
    acutRelRb(definition);
    // The walk also returns the vertices and end markers of old-style polylines, which this filter
    // skips.
    if (IsPolylineType(type)) SearchPolyline(search, entity.name, type, handle);
  }
  acedSetStatusBarProgressMeterPos(static_cast<int>(built.size()));
  acedRestoreStatusBar();
  for (const Entity& duplicate : search.duplicates) acdbEntDel(duplicate.name);
}

// The builder's arguments: the short 1, the selection and the insertion point of every text.
resbuf* BuilderArguments(const ads_name selection, std::vector<Entity>& existing) {
  resbuf* head = acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, RTPICKS, selection, 0);
  if (!head) return nullptr;
  resbuf* tail = head;
  while (tail->rbnext) tail = tail->rbnext;
  bool complete = true;
  ForEachMember(selection, [&](const ads_name member, const resbuf* definition) {
    const CString type = GroupText(definition, 0);
    const resbuf* at = FindResbuf(definition, 10);
    // Noted before the builder runs, so existing holds only what the user selected.
    if (IsPolylineType(type)) existing.emplace_back(member);
    if (type != "TEXT" || !at) return true;
    tail->rbnext = acutNewRb(RT3DPOINT);
    // A failed allocation ends the walk, and the unfinished list is freed below instead of being
    // returned.
    complete = tail->rbnext != nullptr;
    if (!complete) return false;
    tail = tail->rbnext;
    tail->resval.rpoint[0] = at->resval.rpoint[0];
    tail->resval.rpoint[1] = at->resval.rpoint[1];
    // The height is dropped: a text at 3,4,12 is passed as 3,4,0.
    tail->resval.rpoint[2] = 0;
    return true;
  });
  if (complete) return head;
  acutRelRb(head);
  return nullptr;
}

// Text mode: the builder's polylines searched for their labels. False when
// the arguments could not be built.
bool BuildTextLabelMap(LabelSearch& search, ads_name last) {
  // Must be taken before the builder is invoked, since whatever follows this entity afterwards
  // counts as built. A zero name stands for having found no last entity.
  if (acdbEntLast(last) != RTNORM) last[0] = last[1] = 0;
  acutPrintf("\nBuilding list of entities...%s", Blanks(40).GetString());
  resbuf* arguments = BuilderArguments(search.labels, search.existing);
  if (!arguments) return false;
  LoadCompanionModule(POLYLINE_BUILDER_MODULE_FILE);
  // The invoked module may change the resource handle, so it is put back after the call.
  const HINSTANCE resources = AfxGetResourceHandle();
  resbuf* result = nullptr;
  acedInvoke(arguments, &result);
  AfxSetResourceHandle(resources);
  acutRelRb(arguments);
  acutRelRb(result);
  // Done only after the call, since the builder is given this same set with the polylines in it.
  for (const Entity& polyline : search.existing) acedSSDel(polyline.name, search.labels);
  ReadTextLabels(search);
  SearchBuiltPolylines(search, EntitiesAfter(last));
  if (search.unlabeled > 0 && !search.multipleLabels)
    acutPrintf("\n%ld closed polylines without a text label were left unlinked.", search.unlabeled);
  return true;
}

// Each polyline is its own key: handle 2F is entered under 2F with the value 2F.
void BuildHandleLabelMap(const ads_name selection, LabelMap& labels) {
  ForEachMember(selection, [&](const ads_name, const resbuf* definition) {
    const CString handle = GroupText(definition, 5);
    if (IsPolylineType(GroupText(definition, 0))) AddToLabelMap(labels, handle, handle);
    return true;
  });
}

// layer stays empty in handle mode, which makes LinkSelection leave the current layer alone.
struct LinkChoice {
  CString table;
  CString keyField;
  CString layer;
  bool createNew = false;
};

// The catalogue and the dialog; nothing when there is no table or the dialog was not confirmed.
std::optional<LinkChoice> ChooseTable(bool handleMode, FieldCatalogue& catalogue) {
  if (!SmartPromptArgs.templatePath || !SmartPromptArgs.outputDatabase) return std::nullopt;
  CatalogueOutputDatabase(catalogue);
  // Also the case when tables exist but none has a text column, as CatalogueTable lists no such
  // table.
  if (g_linkTableFields.empty()) {
    ShowErrorBox(NO_TABLE);
    return std::nullopt;
  }
  LinkChoice choice;
  const bool confirmed = handleMode ? RunHandleKeyDialog() : RunTextKeyDialog(choice.createNew);
  // A confirmed dialog is expected to leave its picks in g_linkTableFields in place of the
  // catalogue; any count other than three is treated like a cancelled dialog.
  if (!confirmed || g_linkTableFields.size() != 3) return std::nullopt;
  choice.table = g_linkTableFields[0];
  choice.keyField = g_linkTableFields[1];
  if (!handleMode) choice.layer = g_linkTableFields[2];
  g_linkTableFields.clear();
  return choice;
}

// False when the command ends without a word (the builder's arguments could not be made).
bool LinkSelection(ads_name selection, bool handleMode, FieldCatalogue& catalogue) {
  const std::optional<LinkChoice> choice = ChooseTable(handleMode, catalogue);
  // Counts as finished, so the command still prints its closing line.
  if (!choice) return true;
  UpdateOutputTableForLinks(choice->table, catalogue);
  if (!choice->layer.IsEmpty()) {
    // MakeLayerCurrent upper-cases its argument in place and so needs a writable copy.
    std::string layer = choice->layer.str();
    MakeLayerCurrent(layer.data(), LAYER_COLOUR);
  }
  LabelSearch search;
  // Copies the set's name, not its members: deletions through labels show in selection too.
  search.labels[0] = selection[0];
  search.labels[1] = selection[1];
  search.createNew = choice->createNew;
  ads_name last = {0, 0};
  if (handleMode) BuildHandleLabelMap(selection, search.map);
  else if (!BuildTextLabelMap(search, last)) return false;
  long count = 0;
  // One conflict anywhere holds back all record updates, and the else branch erases what was built
  // in this run.
  if (!search.multipleLabels) {
    acutPrintf("\r%s\n", Blanks(64).GetString());
    count = UpdateLinkRecords(choice->table, choice->keyField, search.map);
  } else {
    acutPrintf("\n");
    acedAlert("Error: multiple text labels found within same area");
    // The walk passes over the duplicates deleted already, so none comes back.
    for (const Entity& built : EntitiesAfter(last)) acdbEntDel(built.name);
  }
  if (count > 0) acutPrintf("\rCreated %ld Polylines with GIS Links.", count);
  else acutPrintf("\r%s", Blanks(64).GetString());
  return true;
}

}  // namespace

void CreateLinksFromTextLabels() {
  char keyword[512] = "";
  acedInitGet(0, "Text Handle");
  const int answer = acedGetKword(KEY_PROMPT, keyword);
  if (answer == RTCAN) return;
  // Pressing Enter gives no keyword and therefore text mode.
  const bool handleMode = answer == RTNORM && std::strcmp(keyword, "Handle") == 0;
  acutPrintf("%s", handleMode ? "\nSelect lines and polylines" : "\nSelect lines, polylines and text.");
  ads_name selection = {0, 0};
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) != RTNORM) return;
  // From here on the selection exists and has to be freed on each way out.
  if (!DaoEngineReady()) {
    acedSSFree(selection);
    return;
  }
  FieldCatalogue catalogue;
  const bool finished = LinkSelection(selection, handleMode, catalogue);
  // Needed where ChooseTable returned early with the list still filled, because CatalogueTable
  // only appends to it.
  g_linkTableFields.clear();
  acedSSFree(selection);
  if (finished) acutPrintf("\nDone.");
}

void MakeLayerCurrent(char* layerName, int colour) {
  MakeUpperInPlace(layerName);
  // With the name CLAYER the current layer is left as it is.
  if (std::strcmp(layerName, "CLAYER") == 0) return;
  if (resbuf* found = acdbTblSearch("LAYER", layerName, 0)) {
    acutRelRb(found);
    // Thawed first, because a frozen layer cannot be made current.
    acedCommand(RTSTR, "_.LAYER", RTSTR, "_T", RTSTR, layerName, RTSTR, "_S", RTSTR, layerName, RTSTR, "", RTNONE);
    return;
  }
  resbuf regenMode;
  const bool saved = acedGetVar("REGENMODE", &regenMode) == RTNORM;
  resbuf off;
  off.restype = RTSHORT;
  off.resval.rint = 0;
  off.rbnext = nullptr;
  // Holds off automatic regenerations while the layer is made; the old value is put back below
  // only if it could be read.
  acedSetVar("REGENMODE", &off);
  // A negative colour creates the layer without setting one.
  if (colour >= 0) {
    acedCommand(RTSTR, "_.LAYER", RTSTR, "_M", RTSTR, layerName, RTSTR, "_C", RTSHORT, colour, RTSTR, layerName, RTSTR,
                "", RTNONE);
  } else {
    acedCommand(RTSTR, "_.LAYER", RTSTR, "_M", RTSTR, layerName, RTSTR, "", RTNONE);
  }
  if (saved) acedSetVar("REGENMODE", &regenMode);
}

void GetEntityExtents(const ads_name entity, double minPoint[3], double maxPoint[3]) {
  // These zeros remain for an entity that cannot be read or is no polyline, and z keeps its zero
  // in any case.
  for (int i = 0; i < 3; ++i) minPoint[i] = maxPoint[i] = 0;
  resbuf* definition = acdbEntGet(entity);
  if (!definition) return;
  const CString type = GroupText(definition, 0);
  acutRelRb(definition);
  VertexNode* vertices = nullptr;
  if (IsPolylineType(type)) {
    vertices = BuildVertexList(entity, type == "POLYLINE" ? VERTEX_LIST_VERTEX_ENTITIES : VERTEX_LIST_LIGHTWEIGHT);
    DensifyBulges(vertices, ARC_TOLERANCE);
  }
  bool first = true;
  for (const VertexNode* vertex = vertices; vertex; vertex = vertex->next) {
    const double point[2] = {vertex->x, vertex->y};
    for (int i = 0; i < 2; ++i) {
      // The first vertex replaces the zeros. With 5,5 and 8,9 the minimum is 5,5; taking the zeros
      // into account would give 0,0.
      minPoint[i] = first ? point[i] : std::fmin(minPoint[i], point[i]);
      maxPoint[i] = first ? point[i] : std::fmax(maxPoint[i], point[i]);
    }
    first = false;
  }
  FreeVertexList(vertices);
}
