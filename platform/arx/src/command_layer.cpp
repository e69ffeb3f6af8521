// The built-in LAYER host command in the forms modules send it: "_M" name
// (the layer made when missing, then current), "_S" name (made current),
// "_T" name (thawed) and "_C" colour name (its colour), in any order; an
// empty text ends it. A name stands for one layer whatever it holds: no
// comma list and no wildcard is read from it.
#include <string>

#include "arx/dbobjects.h"
#include "base/text.h"
#include "host_internal.h"

namespace {

bool IsText(const resbuf* item) { return item && item->restype == RTSTR && item->resval.rstring; }

// The layer's record for writing, made when `create` and missing; null otherwise.
AcDbLayerTableRecord* OpenLayer(const char* name, bool create) {
  AcDbDatabase* database = arx::CurrentDatabase();
  AcDbLayerTable* layers = nullptr;
  if (!database || database->getLayerTable(layers, AcDb::kForWrite) != Acad::eOk) return nullptr;
  AcDbLayerTableRecord* record = nullptr;
  if (layers->getAt(name, record, AcDb::kForWrite) != Acad::eOk) {
    record = nullptr;
    if (create) {
      auto* made = new AcDbLayerTableRecord();
      made->setName(name);
      if (layers->add(made) == Acad::eOk) record = made;
      else delete made;
    }
  }
  layers->close();
  return record;
}

int SetCurrentLayer(const char* name) {
  AcDbLayerTableRecord* record = OpenLayer(name, false);
  if (!record) return RTERROR;
  record->close();
  resbuf value;
  value.restype = RTSTR;
  value.resval.rstring = const_cast<char*>(name);
  value.rbnext = nullptr;
  return acedSetVar("CLAYER", &value);
}

int RunOption(const std::string& option, const resbuf*& argument) {
  if (option == "C") {
    const resbuf* colour = argument;
    if (!colour || colour->restype != RTSHORT || !IsText(colour->rbnext)) return RTERROR;
    argument = colour->rbnext;
    AcDbLayerTableRecord* record = OpenLayer(argument->resval.rstring, false);
    if (!record) return RTERROR;
    AcCmColor value;
    value.setColorIndex(colour->resval.rint);
    record->setColor(value);
    record->close();
    return RTNORM;
  }
  if (!IsText(argument)) return RTERROR;
  const char* name = argument->resval.rstring;
  if (option == "M" || option == "T") {
    AcDbLayerTableRecord* record = OpenLayer(name, option == "M");
    if (!record) return RTERROR;
    if (option == "T") record->setIsFrozen(false);
    record->close();
    return option == "M" ? SetCurrentLayer(name) : RTNORM;
  }
  if (option == "S") return SetCurrentLayer(name);
  return RTERROR;
}

}  // namespace

namespace arx::detail {

int LayerCommand(const resbuf* args) {
  for (const resbuf* item = args; item; item = item->rbnext) {
    if (!IsText(item)) return RTERROR;
    std::string option = base::UpperAscii(item->resval.rstring);
    if (option.empty()) return RTNORM;
    if (option[0] == '_') option.erase(0, 1);
    const resbuf* argument = item->rbnext;
    if (RunOption(option, argument) != RTNORM) {
      acutPrintf("\nLAYER cannot do \"%s\" here.", item->resval.rstring);
      return RTERROR;
    }
    item = argument;
  }
  return RTNORM;
}

}  // namespace arx::detail
