// Selection sets: acedSSGet in its modes, and the set operations.
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "arx/host.h"
#include "selection_internal.h"

using namespace arx::db;

namespace {

// Selection-set names carry this in [1]; [0] is the set's number.
constexpr long kSelectionSetTag = 0x55E7;

struct Member {
  Handle handle;
  long database;
  bool operator==(const Member& o) const { return handle == o.handle && database == o.database; }
};
struct MemberHash {
  size_t operator()(const Member& m) const {
    return std::hash<Handle>()(m.handle) ^ (std::hash<long>()(m.database) << 1);
  }
};

struct SelectionSet {
  std::vector<Member> members;
  std::unordered_set<Member, MemberHash> index;

  bool Add(Member m) {
    if (!index.insert(m).second) return false;
    members.push_back(m);
    return true;
  }
  bool Remove(Member m) {
    if (!index.erase(m)) return false;
    members.erase(std::find(members.begin(), members.end(), m));
    return true;
  }
};

std::unordered_map<long, SelectionSet>& Sets() {
  static std::unordered_map<long, SelectionSet> sets;
  return sets;
}
long g_nextSet = 1;
std::vector<Member> g_previous;  // the last set acedSSGet made, for "P"

SelectionSet* SetOf(const ads_name name) {
  if (!name || name[1] != kSelectionSetTag) return nullptr;
  auto it = Sets().find(name[0]);
  return it == Sets().end() ? nullptr : &it->second;
}

long NewSet(ads_name name) {
  long id = g_nextSet++;
  Sets()[id];
  name[0] = id;
  name[1] = kSelectionSetTag;
  return id;
}

bool LiveMember(const ads_name entity, Member* member) {
  AcDbDatabase* db = nullptr;
  Object* object = ObjectOfName(entity, &db);
  if (!object || object->erased || !object->IsEntity()) return false;
  *member = {object->handle, DatabaseTag(db)};
  return true;
}

// ---- what a selection mode takes -------------------------------------------------------

using Candidates = std::vector<Handle>;

bool InModelSpace(const Object& entity) {
  FoundGroup space = entity.Find(67);
  return !(space && IntOf(*space) == 1);
}

// Live main entities of the drawing, in order; graphical modes see only
// visible entities of model space.
template <typename Keep>
Candidates Collect(const Drawing& drawing, bool graphical, Keep keep) {
  Candidates out;
  std::unique_ptr<HiddenLayers> hidden;
  if (graphical) hidden = std::make_unique<HiddenLayers>(drawing);
  for (Handle h : drawing.entities) {
    const Object* entity = drawing.Get(h);
    if (!entity || entity->erased) continue;
    if (graphical && (!InModelSpace(*entity) || hidden->Hides(*entity))) continue;
    if (keep(*entity)) out.push_back(h);
  }
  return out;
}

Box BoxOf(const double* a, const double* b) {
  return {{std::min(a[0], b[0]), std::min(a[1], b[1])}, {std::max(a[0], b[0]), std::max(a[1], b[1])}};
}

Candidates Window(const Drawing& drawing, const Box& box, bool crossing) {
  return Collect(drawing, true, [&](const Object& entity) {
    Shape shape = ShapeOf(drawing, entity);
    return crossing ? ShapeCrosses(shape, box) : ShapeInside(shape, box);
  });
}

Candidates Fence(const Drawing& drawing, const std::vector<Xy>& fence) {
  return Collect(drawing, true,
                 [&](const Object& entity) { return ShapeCrossesFence(ShapeOf(drawing, entity), fence); });
}

Candidates Polygon(const Drawing& drawing, const std::vector<Xy>& ring, bool crossing) {
  return Collect(drawing, true, [&](const Object& entity) {
    Shape shape = ShapeOf(drawing, entity);
    return crossing ? ShapeCrossesPolygon(shape, ring) : ShapeInsidePolygon(shape, ring);
  });
}

Candidates Last(const Drawing& drawing) {
  for (size_t i = drawing.entities.size(); i-- > 0;)
    if (const Object* e = drawing.Get(drawing.entities[i]); e && !e->erased) return {e->handle};
  return {};
}

std::vector<Xy> PointList(const void* points) {
  std::vector<Xy> out;
  for (auto* rb = static_cast<const resbuf*>(points); rb; rb = rb->rbnext)
    if (rb->restype == RTPOINT || rb->restype == RT3DPOINT) out.push_back({rb->resval.rpoint[0], rb->resval.rpoint[1]});
  return out;
}

// ---- interactive answers -----------------------------------------------------------------

bool ParsePoint(const std::string& text, double point[3]) {
  std::istringstream in(text);
  char comma = 0;
  point[2] = 0;
  if (!(in >> point[0] >> comma >> point[1]) || comma != ',') return false;
  if (in >> comma) {
    if (comma != ',' || !(in >> point[2])) return false;
  }
  return true;
}

// One answer line: ALL, L, P, W/C with two corners, F/WP/CP with points, or
// handles.
bool FromAnswer(const Drawing& drawing, const std::string& answer, Candidates* out) {
  std::istringstream in(answer);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return false;
  std::string first = Upper(words[0]);
  if (words.size() == 1 && (first == "ALL" || first == "L" || first == "P")) {
    if (first == "ALL") *out = Collect(drawing, false, [](const Object&) { return true; });
    else if (first == "L") *out = Last(drawing);
    else
      for (const auto& m : g_previous) out->push_back(m.handle);
    return true;
  }
  if (first == "W" || first == "C" || first == "F" || first == "WP" || first == "CP") {
    std::vector<Xy> points;
    for (size_t i = 1; i < words.size(); ++i) {
      double p[3];
      if (!ParsePoint(words[i], p)) return false;
      points.push_back({p[0], p[1]});
    }
    if (first == "F") {
      if (points.size() < 2) return false;
      *out = Fence(drawing, points);
      return true;
    }
    if (first == "WP" || first == "CP") {
      if (points.size() < 3) return false;
      *out = Polygon(drawing, points, first == "CP");
      return true;
    }
    if (points.size() != 2) return false;
    double a[2] = {points[0].x, points[0].y}, b[2] = {points[1].x, points[1].y};
    *out = Window(drawing, BoxOf(a, b), first == "C");
    return true;
  }
  for (const auto& word : words) {
    Handle handle = 0;
    const Object* entity = ParseHandle(word, &handle) ? drawing.Get(handle) : nullptr;
    if (!entity || entity->erased || !entity->IsEntity() || entity->parent) return false;
    if (std::find(out->begin(), out->end(), handle) == out->end()) out->push_back(handle);
  }
  return true;
}

int GatherCandidates(const char* mode, const void* pt1, const void* pt2, const Drawing& drawing, Candidates* out) {
  if (!mode) {
    std::string answer;
    if (!arx::ReadInputLine("\nSelect objects: ", answer)) return RTCAN;
    return FromAnswer(drawing, answer, out) ? RTNORM : RTERROR;
  }
  std::string m = Upper(mode[0] == '_' ? mode + 1 : mode);  // "_X" is the international form
  if (m == "X") *out = Collect(drawing, false, [](const Object&) { return true; });
  else if (m == "L") *out = Last(drawing);
  else if (m == "P") {
    for (const auto& member : g_previous) out->push_back(member.handle);
  } else if (m == "F") {
    std::vector<Xy> fence = PointList(pt1);
    if (fence.size() < 2) return RTERROR;
    *out = Fence(drawing, fence);
  } else if (m == "WP" || m == "CP") {
    std::vector<Xy> ring = PointList(pt1);
    if (ring.size() < 3) return RTERROR;
    *out = Polygon(drawing, ring, m == "CP");
  } else if (m == "C" || m == "W") {
    if (!pt1 || !pt2) return RTERROR;
    *out = Window(drawing, BoxOf(static_cast<const double*>(pt1), static_cast<const double*>(pt2)), m == "C");
  } else {
    return RTERROR;  // "I" and anything unknown: nothing is implied here
  }
  return RTNORM;
}

}  // namespace

int acedSSGet(const char* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name selectionSet) {
  AcDbDatabase* db = arx::CurrentDatabase();
  if (!db || !selectionSet) return RTERROR;
  std::string error;
  std::unique_ptr<EntityFilter> test = ParseFilter(filter, db, &error);
  if (!test) return RTERROR;
  const Drawing& drawing = db->drawing();
  Candidates candidates;
  int rc = GatherCandidates(mode, pt1, pt2, drawing, &candidates);
  if (rc != RTNORM) return rc;
  std::vector<Member> chosen;
  for (Handle h : candidates) {
    const Object* entity = drawing.Get(h);
    if (entity && !entity->erased && test->Matches(drawing, *entity)) chosen.push_back({h, DatabaseTag(db)});
  }
  if (chosen.empty()) return RTERROR;
  SelectionSet& set = Sets()[NewSet(selectionSet)];
  for (const auto& m : chosen) set.Add(m);
  g_previous = chosen;
  return RTNORM;
}

int acedSSAdd(const ads_name entity, const ads_name selectionSet, ads_name result) {
  if (!result) return RTERROR;
  Member member{};
  bool hasEntity = entity && entity[0] != 0;
  if (hasEntity && !LiveMember(entity, &member)) return RTERROR;
  if (!selectionSet || selectionSet[0] == 0) {
    SelectionSet& set = Sets()[NewSet(result)];
    if (hasEntity) set.Add(member);
    return RTNORM;
  }
  SelectionSet* set = SetOf(selectionSet);
  if (!set) return RTERROR;
  if (hasEntity) set->Add(member);
  result[0] = selectionSet[0];
  result[1] = selectionSet[1];
  return RTNORM;
}

int acedSSDel(const ads_name entity, const ads_name selectionSet) {
  SelectionSet* set = SetOf(selectionSet);
  AcDbDatabase* db = arx::db::DatabaseOfName(entity);
  if (!set || !entity || !db) return RTERROR;
  return set->Remove({static_cast<Handle>(entity[0]), DatabaseTag(db)}) ? RTNORM : RTERROR;
}

int acedSSName(const ads_name selectionSet, long index, ads_name entity) {
  SelectionSet* set = SetOf(selectionSet);
  if (!set || !entity || index < 0 || static_cast<size_t>(index) >= set->members.size()) return RTERROR;
  entity[0] = static_cast<long>(set->members[index].handle);
  entity[1] = set->members[index].database;
  return RTNORM;
}

int acedSSLength(const ads_name selectionSet, long* length) {
  SelectionSet* set = SetOf(selectionSet);
  if (!set || !length) return RTERROR;
  *length = static_cast<long>(set->members.size());
  return RTNORM;
}

int acedSSMemb(const ads_name entity, const ads_name selectionSet) {
  SelectionSet* set = SetOf(selectionSet);
  if (!set || !entity) return RTERROR;
  return set->index.count({static_cast<Handle>(entity[0]), entity[1]}) ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name selectionSet) {
  if (!selectionSet || selectionSet[1] != kSelectionSetTag) return RTERROR;
  return Sets().erase(selectionSet[0]) ? RTNORM : RTERROR;
}
