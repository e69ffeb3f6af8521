#include "core/drawing_names.h"

#include <cstring>

#include "arx/dbobjects.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsNameCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c != '\0' && strchr("_#-$ ():", c) != nullptr);
}

}  // namespace

int IsValidObjectName(std::string name) {
  if (name.empty()) return 0;
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  size_t first = 0, last = name.size();
  while (first < last && IsBlank(name[first])) ++first;
  while (last > first && IsBlank(name[last - 1])) --last;
  size_t length = last - first;
  if (length < 1 || length > 63) return 0;
  for (size_t i = first; i < last; ++i)
    if (!IsNameCharacter(name[i])) return 0;
  return 1;
}

int CreateLayer(const char* name) {
  AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
  if (!database) return Acad::eNoDatabase;
  AcDbLayerTable* layers = nullptr;
  Acad::ErrorStatus status = database->getLayerTable(layers, AcDb::kForWrite);
  if (status != Acad::eOk) return status;
  auto* record = new AcDbLayerTableRecord();
  status = record->setName(name ? name : "");
  if (status == Acad::eOk) status = layers->add(record);
  layers->close();
  if (status != Acad::eOk) {
    delete record;
    return status;
  }
  record->close();
  return Acad::eOk;
}
