// Entities and selection sets of the current drawing.
#include <cctype>
#include <memory>

#include "arx/ads.h"
#include "base/text.h"
#include "lisp/evaluator.h"
#include "lisp/printer.h"
#include "lisp/resbuf_convert.h"

namespace lisp {

namespace {

Value EntityOrNil(int status, const ads_name name) { return status == RTNORM ? Value::Entity(name) : Value(); }

Value EntityList(resbuf* chain) {
  OwnedChain owner(chain);
  return chain ? FromDxfChain(chain) : Value();
}

Value Entlast(Evaluator&, const Args&) {
  ads_name entity = {0, 0};
  int status = acdbEntLast(entity);
  return EntityOrNil(status, entity);
}

// (entnext [entity]): the first entity of the drawing, or the one after.
Value Entnext(Evaluator&, const Args& args) {
  ads_name next = {0, 0};
  int status = args.empty() ? acdbEntNext(nullptr, next) : acdbEntNext(EntityArg(args[0]).id, next);
  return EntityOrNil(status, next);
}

// (entget entity [applications]): with applications, their extended data too.
Value Entget(Evaluator&, const Args& args) {
  const EntityName& entity = EntityArg(args[0]);
  if (args.size() < 2) return EntityList(acdbEntGet(entity.id));
  ListArg(args[1]);
  for (const Value& application : args[1].Items()) StringArg(application);
  OwnedChain applications(ToResbufChain(args[1].Items(), PointForm::AnyNumbers));
  return EntityList(acdbEntGetX(entity.id, applications.get()));
}

Value Entmod(Evaluator&, const Args& args) {
  OwnedChain list(ToDxfChain(args[0]));
  return acdbEntMod(list.get()) == RTNORM ? args[0] : Value();
}

Value Entmake(Evaluator&, const Args& args) {
  OwnedChain list(ToDxfChain(args[0]));
  return acdbEntMake(list.get()) == RTNORM ? args[0] : Value();
}

Value Entdel(Evaluator&, const Args& args) {
  const EntityName& entity = EntityArg(args[0]);
  return acdbEntDel(entity.id) == RTNORM ? args[0] : Value();
}

Value Entupd(Evaluator&, const Args& args) {
  const EntityName& entity = EntityArg(args[0]);
  return acdbEntUpd(entity.id) == RTNORM ? args[0] : Value();
}

Value Handent(Evaluator&, const Args& args) {
  ads_name entity = {0, 0};
  int status = acdbHandEnt(StringArg(args[0]).c_str(), entity);
  return EntityOrNil(status, entity);
}

// (regapp name): registers an application for extended data; nil when it
// cannot be.
Value Regapp(Evaluator&, const Args& args) {
  return acdbRegApp(StringArg(args[0]).c_str()) == RTNORM ? args[0] : Value();
}

bool IsPoint(const Value& value) {
  if (!value.IsCons() || !value.IsProperList()) return false;
  std::vector<Value> items = value.Items();
  if (items.size() != 2 && items.size() != 3) return false;
  for (const Value& item : items)
    if (!item.IsNumber()) return false;
  return true;
}

void ToPoint(const Value& value, ads_point point) {
  if (!IsPoint(value)) ThrowBadArgumentType("point", value);
  std::vector<Value> items = value.Items();
  for (size_t i = 0; i < 3; ++i) point[i] = i < items.size() ? items[i].AsNumber() : 0.0;
}

// The arguments of ssget: an optional mode, the points it needs, an optional
// filter list.
struct SelectionRequest {
  std::string mode;
  ads_point first = {0, 0, 0};
  ads_point second = {0, 0, 0};
  int pointCount = 0;
  std::unique_ptr<OwnedChain> pointList;
  std::unique_ptr<OwnedChain> filter;
};

bool TakesPointList(const std::string& mode) { return mode == "F" || mode == "WP" || mode == "CP"; }
bool TakesTwoPoints(const std::string& mode) { return mode == "W" || mode == "C"; }

void ParseSelection(const Args& args, SelectionRequest& request) {
  size_t next = 0;
  if (next < args.size() && args[next].IsString()) {
    request.mode = base::UpperAscii(args[next++].AsString());
  }
  if (TakesTwoPoints(request.mode)) {
    if (args.size() < next + 2) throw LispError("too few arguments");
    ToPoint(args[next++], request.first);
    ToPoint(args[next++], request.second);
    request.pointCount = 2;
  } else if (TakesPointList(request.mode)) {
    if (args.size() < next + 1) throw LispError("too few arguments");
    ListArg(args[next]);
    std::vector<Value> points = args[next++].Items();
    for (const Value& point : points)
      if (!IsPoint(point)) ThrowBadArgumentType("point", point);
    request.pointList = std::make_unique<OwnedChain>(ToResbufChain(points, PointForm::AnyNumbers));
  } else if (request.mode.empty() && next < args.size() && IsPoint(args[next])) {
    ToPoint(args[next++], request.first);
    request.pointCount = 1;
  }
  if (next < args.size()) request.filter = std::make_unique<OwnedChain>(ToDxfChain(args[next++]));
  if (next < args.size()) throw LispError("too many arguments");
}

Value Ssget(Evaluator&, const Args& args) {
  SelectionRequest request;
  ParseSelection(args, request);
  const void* pt1 = request.pointList        ? static_cast<const void*>(request.pointList->get())
                    : request.pointCount > 0 ? static_cast<const void*>(request.first)
                                             : nullptr;
  const void* pt2 = request.pointCount > 1 ? request.second : nullptr;
  ads_name selection = {0, 0};
  int status = acedSSGet(request.mode.empty() ? nullptr : request.mode.c_str(), pt1, pt2,
                         request.filter ? request.filter->get() : nullptr, selection);
  return status == RTNORM ? Value::Selection(selection) : Value();
}

Value Ssname(Evaluator&, const Args& args) {
  ads_name entity = {0, 0};
  int status = acedSSName(SelectionArg(args[0]).id, IntArg(args[1]), entity);
  return EntityOrNil(status, entity);
}

Value Sslength(Evaluator&, const Args& args) {
  long length = 0;
  if (acedSSLength(SelectionArg(args[0]).id, &length) != RTNORM) return Value();
  return Value::Int(static_cast<int32_t>(length));
}

// (ssadd [entity [set]]): a new set, or the set with the entity added.
Value Ssadd(Evaluator&, const Args& args) {
  const long* entity = args.empty() ? nullptr : EntityArg(args[0]).id;
  const long* selection = args.size() > 1 ? SelectionArg(args[1]).id : nullptr;
  ads_name result = {0, 0};
  if (acedSSAdd(entity, selection, result) != RTNORM) return Value();
  return Value::Selection(result);
}

Value Ssdel(Evaluator&, const Args& args) {
  int status = acedSSDel(EntityArg(args[0]).id, SelectionArg(args[1]).id);
  return status == RTNORM ? args[1] : Value();
}

Value Ssmemb(Evaluator&, const Args& args) {
  int status = acedSSMemb(EntityArg(args[0]).id, SelectionArg(args[1]).id);
  return status == RTNORM ? args[0] : Value();
}

}  // namespace

void AddDrawingFunctions(BuiltinTable& table) {
  table["entlast"] = {Entlast, 0, 0};
  table["entnext"] = {Entnext, 0, 1};
  table["entget"] = {Entget, 1, 2};
  table["entmod"] = {Entmod, 1, 1};
  table["entmake"] = {Entmake, 1, 1};
  table["entdel"] = {Entdel, 1, 1};
  table["entupd"] = {Entupd, 1, 1};
  table["handent"] = {Handent, 1, 1};
  table["regapp"] = {Regapp, 1, 1};
  table["ssget"] = {Ssget, 0, 4};
  table["ssname"] = {Ssname, 2, 2};
  table["sslength"] = {Sslength, 1, 1};
  table["ssadd"] = {Ssadd, 0, 2};
  table["ssdel"] = {Ssdel, 2, 2};
  table["ssmemb"] = {Ssmemb, 2, 2};
}

}  // namespace lisp
