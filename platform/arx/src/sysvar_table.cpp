// System variables of each document: stored ones with the host's defaults, and
// read-only ones computed from the document and the clock.
#include <ctime>
#include <filesystem>
#include <functional>

#include "base/text.h"
#include "host_internal.h"

namespace fs = std::filesystem;

namespace {

using arx::detail::SystemVariable;
using Point = std::array<double, 3>;

struct Default {
  const char* name;
  SystemVariable variable;
};

// What a fresh document of the host starts with.
const Default kDefaults[] = {
    {"ERRNO", {RTSHORT, short{0}}},
    {"APERTURE", {RTSHORT, short{10}}},
    {"PICKBOX", {RTSHORT, short{3}}},
    {"ATTREQ", {RTSHORT, short{1}}},
    {"ATTDIA", {RTSHORT, short{0}}},
    {"ATTMODE", {RTSHORT, short{1}}},
    {"REGENMODE", {RTSHORT, short{1}}},
    {"CMDECHO", {RTSHORT, short{1}}},
    {"FILEDIA", {RTSHORT, short{1}}},
    {"EXPERT", {RTSHORT, short{0}}},
    {"OSMODE", {RTSHORT, short{0}}},
    {"ORTHOMODE", {RTSHORT, short{0}}},
    {"SNAPMODE", {RTSHORT, short{0}}},
    {"HIGHLIGHT", {RTSHORT, short{1}}},
    {"INSUNITS", {RTSHORT, short{6}}},
    {"LUNITS", {RTSHORT, short{2}}},
    {"LUPREC", {RTSHORT, short{4}}},
    {"AUNITS", {RTSHORT, short{0}}},
    {"AUPREC", {RTSHORT, short{0}}},
    {"ANGDIR", {RTSHORT, short{0}}},
    {"PDMODE", {RTSHORT, short{0}}},
    {"TILEMODE", {RTSHORT, short{1}}},
    {"CVPORT", {RTSHORT, short{2}}},
    {"NOMUTT", {RTSHORT, short{0}}},
    {"MENUECHO", {RTSHORT, short{0}}},
    {"USERI1", {RTSHORT, short{0}}},
    {"USERI2", {RTSHORT, short{0}}},
    {"USERI3", {RTSHORT, short{0}}},
    {"CLAYER", {RTSTR, std::string("0")}},
    {"CECOLOR", {RTSTR, std::string("BYLAYER")}},
    {"CELTYPE", {RTSTR, std::string("BYLAYER")}},
    {"TEXTSTYLE", {RTSTR, std::string("Standard")}},
    {"USERS1", {RTSTR, std::string()}},
    {"USERS2", {RTSTR, std::string()}},
    {"USERS3", {RTSTR, std::string()}},
    {"ANGBASE", {RTREAL, 0.0}},
    {"TEXTSIZE", {RTREAL, 2.5}},
    {"LTSCALE", {RTREAL, 1.0}},
    {"DIMSCALE", {RTREAL, 1.0}},
    {"ELEVATION", {RTREAL, 0.0}},
    {"THICKNESS", {RTREAL, 0.0}},
    {"PDSIZE", {RTREAL, 0.0}},
    {"USERR1", {RTREAL, 0.0}},
    {"USERR2", {RTREAL, 0.0}},
    {"USERR3", {RTREAL, 0.0}},
    {"INSBASE", {RT3DPOINT, Point{0, 0, 0}}},
    {"LASTPOINT", {RT3DPOINT, Point{0, 0, 0}}},
};

double LocalSecondsNow(std::tm* local) {
  std::time_t now = std::time(nullptr);
  localtime_r(&now, local);
  return static_cast<double>(now + local->tm_gmtoff);
}

SystemVariable JulianDate(const arx::Document&) {
  std::tm local{};
  double seconds = LocalSecondsNow(&local);
  return {RTREAL, seconds / 86400.0 + 2440587.5};
}

SystemVariable CalendarDate(const arx::Document&) {
  std::tm t{};
  LocalSecondsNow(&t);
  double date = (t.tm_year + 1900) * 10000.0 + (t.tm_mon + 1) * 100.0 + t.tm_mday;
  double time = t.tm_hour / 100.0 + t.tm_min / 10000.0 + t.tm_sec / 1000000.0;
  return {RTREAL, date + time};
}

std::string DrawingFolder(const arx::Document& document) {
  std::error_code ec;
  fs::path folder = document.path.empty() ? fs::current_path(ec) : fs::path(document.path).parent_path();
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

Point ViewCentre(const arx::Document& d) { return {d.view.centre[0], d.view.centre[1], 0.0}; }

Point AsPoint(const double (&v)[3]) { return {v[0], v[1], v[2]}; }

using Computed = std::function<SystemVariable(const arx::Document&)>;

const std::map<std::string, Computed>& ComputedVariables() {
  static const std::map<std::string, Computed> kComputed = {
      {"DATE", JulianDate},
      {"CDATE", CalendarDate},
      {"DWGNAME",
       [](const arx::Document& d) {
         return SystemVariable{RTSTR, d.name};
       }},
      {"DWGPREFIX",
       [](const arx::Document& d) {
         return SystemVariable{RTSTR, DrawingFolder(d)};
       }},
      {"DWGTITLED",
       [](const arx::Document& d) {
         return SystemVariable{RTSHORT, short(d.path.empty() ? 0 : 1)};
       }},
      {"VIEWCTR",
       [](const arx::Document& d) {
         return SystemVariable{RT3DPOINT, ViewCentre(d)};
       }},
      {"VIEWSIZE",
       [](const arx::Document& d) {
         return SystemVariable{RTREAL, d.view.height};
       }},
      {"SCREENSIZE",
       [](const arx::Document& d) {
         return SystemVariable{RTPOINT, Point{double(d.view.pixelWidth), double(d.view.pixelHeight), 0}};
       }},
      {"UCSORG",
       [](const arx::Document& d) {
         return SystemVariable{RT3DPOINT, AsPoint(d.ucs.origin)};
       }},
      {"UCSXDIR",
       [](const arx::Document& d) {
         return SystemVariable{RT3DPOINT, AsPoint(d.ucs.xAxis)};
       }},
      {"UCSYDIR",
       [](const arx::Document& d) {
         return SystemVariable{RT3DPOINT, AsPoint(d.ucs.yAxis)};
       }},
      {"ACADVER",
       [](const arx::Document&) {
         return SystemVariable{RTSTR, std::string("16.2")};
       }},
      {"CMDACTIVE",
       [](const arx::Document&) {
         return SystemVariable{RTSHORT, short{0}};
       }},
  };
  return kComputed;
}

bool Lookup(const std::string& name, SystemVariable& out, bool& readOnly) {
  arx::Document* document = arx::CurrentDocument();
  if (!document) return false;
  std::string key = base::UpperAscii(name);
  auto computed = ComputedVariables().find(key);
  if (computed != ComputedVariables().end()) {
    out = computed->second(*document);
    readOnly = true;
    return true;
  }
  auto stored = document->systemVariables.find(key);
  if (stored == document->systemVariables.end()) return false;
  out = stored->second;
  readOnly = false;
  return true;
}

void Fill(const SystemVariable& variable, resbuf* value) {
  value->restype = variable.type;
  if (auto s = std::get_if<short>(&variable.value)) value->resval.rint = *s;
  if (auto r = std::get_if<double>(&variable.value)) value->resval.rreal = *r;
  if (auto t = std::get_if<std::string>(&variable.value)) value->resval.rstring = acad_strdup(t->c_str());
  if (auto p = std::get_if<Point>(&variable.value))
    for (int i = 0; i < 3; ++i) value->resval.rpoint[i] = (*p)[i];
}

// The new value in the variable's own type, or false when the types do not fit.
bool Convert(const SystemVariable& current, const resbuf* value, SystemVariable& converted) {
  converted.type = current.type;
  short given = value->restype;
  switch (current.type) {
    case RTSHORT:
      if (given == RTSHORT) converted.value = value->resval.rint;
      else if (given == RTLONG && value->resval.rlong >= -32768 && value->resval.rlong <= 32767)
        converted.value = static_cast<short>(value->resval.rlong);
      else return false;
      return true;
    case RTREAL:
      if (given == RTREAL || given == RTANG) converted.value = value->resval.rreal;
      else if (given == RTSHORT) converted.value = static_cast<double>(value->resval.rint);
      else if (given == RTLONG) converted.value = static_cast<double>(value->resval.rlong);
      else return false;
      return true;
    case RTSTR:
      if (given != RTSTR || !value->resval.rstring) return false;
      converted.value = std::string(value->resval.rstring);
      return true;
    default:
      if (given != RTPOINT && given != RT3DPOINT) return false;
      converted.value =
          Point{value->resval.rpoint[0], value->resval.rpoint[1], given == RT3DPOINT ? value->resval.rpoint[2] : 0.0};
      return true;
  }
}

// The current layer must be a layer of the drawing.
bool LayerExists(const std::string& layer) {
  resbuf* record = acdbTblSearch("LAYER", layer.c_str(), 0);
  acutRelRb(record);
  return record != nullptr;
}

}  // namespace

namespace arx::detail {

void InstallDefaultSystemVariables(Document& document) {
  for (const Default& d : kDefaults) document.systemVariables[d.name] = d.variable;
}

}  // namespace arx::detail

namespace arx {

void SetErrno(int code) {
  Document* document = CurrentDocument();
  if (document) document->systemVariables["ERRNO"] = {RTSHORT, static_cast<short>(code)};
}

}  // namespace arx

int acedGetVar(const char* name, resbuf* value) {
  if (!name || !value) return RTERROR;
  SystemVariable variable;
  bool readOnly = false;
  if (!Lookup(name, variable, readOnly)) return RTERROR;
  Fill(variable, value);
  return RTNORM;
}

int acedSetVar(const char* name, const resbuf* value) {
  if (!name || !value) return RTERROR;
  SystemVariable current, converted;
  bool readOnly = false;
  if (!Lookup(name, current, readOnly) || readOnly) return RTERROR;
  if (!Convert(current, value, converted)) return RTERROR;
  std::string key = base::UpperAscii(name);
  if (key == "CLAYER" && !LayerExists(std::get<std::string>(converted.value))) return RTERROR;
  arx::CurrentDocument()->systemVariables[key] = converted;
  return RTNORM;
}
