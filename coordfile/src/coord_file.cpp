#include "coordfile/coord_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "arx/ads.h"
#include "coordfile/coord_handle.h"
#include "core/lisp.h"

void CopyField(char* field, size_t size, const char* text) {
  size_t length = text ? strnlen(text, size - 1) : 0;
  if (length) memmove(field, text, length);
  memset(field + length, 0, size - length);
}

const char* GetCoordFormatExtension(int format) {
  switch (format) {
    case COORD_FORMAT_NUMERIC_CRD:
    case COORD_FORMAT_NEW_CRD:
    case COORD_FORMAT_ISAM_CRD: return "crd";
    case COORD_FORMAT_ISAM_KGC: return "kgc";
    case COORD_FORMAT_ZAK: return "zak";
    case COORD_FORMAT_LDD: return "mdb";
    case COORD_FORMAT_DWG: return "dwg";
    default: return "";
  }
}

// ---- CoordPoint ------------------------------------------------------------------

CoordPoint::CoordPoint(double x, double y, double z, const char* id, const char* description, const char* code)
    : x(x), y(y), z(z) {
  SetId(id);
  SetDescription(description);
  SetCode(code);
}

CoordPoint::CoordPoint(const CoordPoint& other)
    : CoordPoint(other.x, other.y, other.z, other.id, other.description, other.code) {}

CoordPoint& CoordPoint::operator=(const CoordPoint& other) {
  if (this != &other) {
    x = other.x;
    y = other.y;
    z = other.z;
    flag = 0;
    SetId(other.id);
    SetDescription(other.description);
    SetCode(other.code);
  }
  return *this;
}

void CoordPoint::SetId(const char* text) { CopyField(id, sizeof id, text); }
void CoordPoint::SetDescription(const char* text) { CopyField(description, sizeof description, text); }
void CoordPoint::SetCode(const char* text) { CopyField(code, sizeof code, text); }

// ---- conventions --------------------------------------------------------------------

void PackPointCode(CoordPoint* point) {
  const char* code = point->code;
  while (*code == ' ') ++code;
  if (*code) {
    std::string packed = std::string(point->code) + "/" + point->description;
    point->SetDescription(packed.c_str());  // cut to the field
  }
  point->SetCode(nullptr);
}

void UnpackPointCode(CoordPoint* point) {
  const char* slash = strchr(point->description, '/');
  if (!slash || slash - point->description > 4) return;
  char code[COORD_CODE_SIZE] = {};
  memcpy(code, point->description, static_cast<size_t>(slash - point->description));
  char rest[COORD_TEXT_SIZE];
  CopyField(rest, sizeof rest, slash + 1);
  point->SetCode(code);
  point->SetDescription(rest);
}

void ConvertToCommonForm(int format, CoordPoint* point) {
  switch (format) {
    case COORD_FORMAT_NUMERIC_CRD:
    case COORD_FORMAT_NEW_CRD:
      if (point->z == 0.0) point->z = COORD_NO_ELEVATION;
      else if (point->z == CRD_ELEVATION_ZERO) point->z = 0.0;
      UnpackPointCode(point);
      break;
    case COORD_FORMAT_LDD:
      if (point->z < -999.9) point->z = COORD_NO_ELEVATION;
      UnpackPointCode(point);
      break;
    default: break;
  }
}

void ConvertFromCommonForm(int format, CoordPoint* point) {
  switch (format) {
    case COORD_FORMAT_NUMERIC_CRD:
    case COORD_FORMAT_NEW_CRD:
      if (point->z == COORD_NO_ELEVATION) point->z = 0.0;
      else if (point->z == 0.0) point->z = CRD_ELEVATION_ZERO;
      PackPointCode(point);
      break;
    case COORD_FORMAT_LDD:
      if (point->z == COORD_NO_ELEVATION) point->z = -1e20;
      PackPointCode(point);
      break;
    default: break;
  }
}

void ConvertPointConvention(int sourceFormat, int targetFormat, const CoordPoint* source, CoordPoint* target) {
  if (source != target) *target = *source;
  if (sourceFormat == targetFormat) return;
  ConvertToCommonForm(sourceFormat, target);
  ConvertFromCommonForm(targetFormat, target);
}

// ---- CCoordFile -------------------------------------------------------------------------

CCoordFile::CCoordFile() = default;

void CCoordFile::SetPath(const char* text) { CopyField(path, sizeof path, text); }
void CCoordFile::SetHighId(const char* text) { CopyField(highId, sizeof highId, text); }
void CCoordFile::SetLowId(const char* text) { CopyField(lowId, sizeof lowId, text); }

int CCoordFile::RemoveAllPoints(CCoordFileHandle* handle) { return RemoveAllCoordPoints(handle); }

int CCoordFile::RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle* handle) {
  return RemoveCoordPoints(this, range, descriptionPattern, handle);
}

int LoadPointDatabaseModule(const char* name) {
  if (IsArxLoaded(name)) return 1;
  CString folder;
  GetLispVariable(folder, "lspdir$");
  std::string modulePath = std::string(static_cast<const char*>(folder)) + name + ".arx";
  return acedArxLoad(modulePath.c_str()) == RTNORM ? 1 : 0;
}
