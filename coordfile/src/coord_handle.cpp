#include "coordfile/coord_handle.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arx/ads.h"
#include "base/text.h"
#include "coordfile/crd_file.h"
#include "coordfile/dwg_coord_file.h"
#include "coordfile/isam_coord_file.h"
#include "coordfile/point_db_file.h"
#include "file_util.h"

CCoordFileHandle g_coordFile;

int g_callerConvention = COORD_FORMAT_NEW_CRD;
int g_createParameter = 31;
int g_newCrdOverrideValue = 1;
int g_newCrdOverrideActive = 0;

namespace {

constexpr char OPEN_FAILED_MESSAGE[] =
    "Could not open file: %s\nIt might be read-only or in use by another application.\n";

std::unique_ptr<CCoordFile> NewStoreOfFormat(int format) {
  switch (format) {
    case COORD_FORMAT_NUMERIC_CRD:
    case COORD_FORMAT_NEW_CRD: return std::make_unique<CCrdFile>();
    case COORD_FORMAT_ISAM_KGC:
    case COORD_FORMAT_ISAM_CRD: return std::make_unique<CIsamCoordFile>();
    case COORD_FORMAT_ZAK: return std::make_unique<CZakCoordFile>();
    case COORD_FORMAT_LDD: return std::make_unique<CLddCoordFile>();
    case COORD_FORMAT_DWG: return std::make_unique<CDwgCoordFile>();
    default: return nullptr;
  }
}

// 'X' runs of `length` starting anywhere from offset 50 to 249.
bool HasIndexSignature(const std::string& head, int length) {
  std::string run(static_cast<size_t>(length), 'X');
  for (size_t i = 50; i < 250 && i + run.size() <= head.size(); ++i)
    if (head.compare(i, run.size(), run) == 0) return true;
  return false;
}

// The split of an identifier into prefix, number and suffix.
struct IdParts {
  std::string prefix, number, suffix;
};

IdParts SplitId(const std::string& id) {
  auto isNumberChar = [](char c) { return (c >= '0' && c <= '9') || c == '-'; };
  size_t start = 0;
  while (start < id.size() && !isNumberChar(id[start])) ++start;
  size_t end = start;
  while (end < id.size() && isNumberChar(id[end])) ++end;
  return {id.substr(0, start), id.substr(start, end - start), id.substr(end)};
}

// Raises the last letter that stays within its alphabet; false when every
// letter is already Z or z.
bool RaiseLastLetter(std::string& text) {
  for (size_t i = text.size(); i-- > 0;) {
    char c = text[i];
    if ((c >= 'A' && c < 'Z') || (c >= 'a' && c < 'z')) {
      text[i] = static_cast<char>(c + 1);
      return true;
    }
  }
  return false;
}

// n + step, held at the ends of long's range.
long AddClamped(long n, long step) {
  long sum;
  if (!__builtin_add_overflow(n, step, &sum)) return sum;
  return step > 0 ? LONG_MAX : LONG_MIN;
}

std::string IncrementId(const std::string& id, int step, bool absoluteNumber) {
  IdParts parts = SplitId(id);
  if (parts.number.empty()) {
    if (step >= 2) return id + std::to_string(step);
    if (id.size() == 1 && id[0] != 'Z' && id[0] != 'z') return std::string(1, static_cast<char>(id[0] + 1));
    return id + "2";
  }
  long n = atol(parts.number.c_str());
  std::string suffix = parts.suffix;
  if (suffix.find_first_of("0123456789-") != std::string::npos) {
    suffix = IncrementId(suffix, step, absoluteNumber);
  } else if (!suffix.empty() && parts.prefix.empty()) {
    for (int i = 0; i < step; ++i) {
      if (RaiseLastLetter(suffix)) continue;
      for (char& c : suffix) {
        if (c == 'Z') c = 'A';
        else if (c == 'z') c = 'a';
      }
      n = AddClamped(n, 1);
    }
  } else {
    n = AddClamped(n, step);
  }
  if (absoluteNumber && n < 0) n = n == LONG_MIN ? LONG_MAX : -n;
  return parts.prefix + std::to_string(n) + suffix;
}

// The settings a range removal changes for its temporary store, put back on
// every way out.
class ConventionOverride {
 public:
  explicit ConventionOverride(int format)
      : convention_(GetCallerConvention()), value_(g_newCrdOverrideValue), active_(g_newCrdOverrideActive) {
    SetCallerConvention(format);
    SetNewCrdFormatOverride(format);
  }
  ~ConventionOverride() {
    SetCallerConvention(convention_);
    g_newCrdOverrideValue = value_;
    g_newCrdOverrideActive = active_;
  }

 private:
  int convention_, value_, active_;
};

// Removes the files of a temporary store that did not take the place of its store.
void RemoveTempStore(const char* tempPath, int format) {
  unlink(tempPath);
  if (format == COORD_FORMAT_ISAM_CRD) unlink(coordfile::SiblingPath(tempPath, "idx").c_str());
  if (format == COORD_FORMAT_ISAM_KGC) unlink(coordfile::SiblingPath(tempPath, "kgi").c_str());
}

}  // namespace

// ---- free functions ---------------------------------------------------------------

int DetectCoordFormat(const char* pathText) {
  std::string path = pathText ? pathText : "";
  if (coordfile::HasExtension(path, "dwg")) return COORD_FORMAT_DWG;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return COORD_FORMAT_NONE;
  std::string head(251, '\0');
  size_t got = fread(head.data(), 1, head.size(), file);
  fclose(file);
  head.resize(got);
  if (got == 0) return COORD_FORMAT_NONE;
  int result = COORD_FORMAT_NUMERIC_CRD;
  if (got >= 104) {
    std::string tag(head.c_str() + 72, strnlen(head.c_str() + 72, 32));
    if (tag.size() > 5 && tag.compare(0, 14, "New CRD Format") == 0) result = COORD_FORMAT_NEW_CRD;
  }
  if (coordfile::HasExtension(path, "mdb")) return COORD_FORMAT_LDD;
  if (coordfile::HasExtension(path, "zak")) return COORD_FORMAT_ZAK;
  bool crd = coordfile::HasExtension(path, "crd");
  bool kgc = coordfile::HasExtension(path, "kgc");
  if ((crd || kgc) && coordfile::FileSize(path) >= 250 && head[0] == 'a' && HasIndexSignature(head, crd ? 2 : 3)) {
    std::string index = coordfile::SiblingPath(path, crd ? "idx" : "kgi");
    if (!coordfile::CanOpenForReading(index)) return COORD_FORMAT_MISSING_INDEX;
    return crd ? COORD_FORMAT_ISAM_CRD : COORD_FORMAT_ISAM_KGC;
  }
  return result;
}

int GetDefaultCoordFormat(const char* pathText) {
  int value = GetNewCrdFormat();
  if (!pathText) return value;
  std::string extension = coordfile::PathExtension(pathText);
  if (extension == "crd")
    return value == COORD_FORMAT_NUMERIC_CRD || value == COORD_FORMAT_NEW_CRD || value == COORD_FORMAT_ISAM_CRD
               ? value
               : COORD_FORMAT_NEW_CRD;
  if (extension == "kgc") return COORD_FORMAT_ISAM_KGC;
  if (extension == "mdb") return COORD_FORMAT_LDD;
  if (extension == "zak") return COORD_FORMAT_ZAK;
  if (extension == "dwg") return COORD_FORMAT_DWG;
  return COORD_FORMAT_NONE;
}

int GetNewCrdFormat() {
  if (g_newCrdOverrideActive == 1) return g_newCrdOverrideValue;
  resbuf* value = nullptr;
  int result = COORD_FORMAT_NEW_CRD;
  if (acedGetSym("new_crdform", &value) == RTNORM && value && value->restype == RTSHORT) result = value->resval.rint;
  if (value) acutRelRb(value);
  return result;
}

void SetNewCrdFormatOverride(int value) {
  g_newCrdOverrideValue = value;
  g_newCrdOverrideActive = value != 1 ? 1 : 0;
}

void ClearNewCrdFormatOverride() {
  g_newCrdOverrideValue = 1;
  g_newCrdOverrideActive = 0;
}

int IsNewCrdFormatOverridden() { return g_newCrdOverrideActive; }
void SetCallerConvention(int format) { g_callerConvention = format; }
int GetCallerConvention() { return g_callerConvention; }

int MakeTempCoordPath(char* out, const char* pathText, int format) {
  const char* extension = GetCoordFormatExtension(format);
  if (!*extension) extension = "crd";
  // The companions of the store must be free under the same name too.
  static const char* const INDEXED[] = {"idx", "kgi", "not", nullptr};
  static const char* const NOTES[] = {"not", nullptr};
  const char* const* companions = format == COORD_FORMAT_ISAM_CRD || format == COORD_FORMAT_ISAM_KGC ? INDEXED : NOTES;
  std::string temp = coordfile::ClaimUniqueSiblingPath(pathText ? pathText : "", extension, companions);
  if (temp.size() >= COORD_TEXT_SIZE) {
    unlink(temp.c_str());
    temp.clear();
  }
  CopyField(out, COORD_TEXT_SIZE, temp.c_str());
  return temp.empty() ? 0 : 1;
}

void IncrementPointId(char* id, int step) { CopyField(id, COORD_TEXT_SIZE, IncrementId(id, step, false).c_str()); }

int RemoveAllCoordPoints(CCoordFileHandle* handle) {
  if (!handle->IsCoordFileOpen()) return 0;
  CCoordFile* store = handle->Store();
  char tempPath[COORD_TEXT_SIZE];
  if (!MakeTempCoordPath(tempPath, store->path, store->format)) return 0;
  {
    CCoordFileHandle temp;
    bool created = temp.OpenCoordFile(tempPath, 1, store->format);
    if (created) temp.CopyCreateSettingsFrom(handle);
    if (!created || !temp.IsCoordFileOpen()) {
      temp.CloseCoordFile();
      RemoveTempStore(tempPath, store->format);
      return 0;
    }
  }
  // The empty store takes the place of the old one in a single step.
  if (store->ReplaceWith(tempPath)) return 1;
  RemoveTempStore(tempPath, store->format);
  return 0;
}

int RemoveCoordPoints(CCoordFile* store, const char* range, const char* descriptionPattern, CCoordFileHandle* handle) {
  char tempPath[COORD_TEXT_SIZE];
  if (!MakeTempCoordPath(tempPath, store->path, store->format)) {
    acutPrintf("\nError: Could not create temporary file.\n");
    return -1;
  }
  ConventionOverride settings(store->format);
  int walked = 0;
  int kept = 0;
  {
    CCoordFileHandle temp;
    if (!temp.OpenCoordFile(tempPath, 1, store->format)) {
      RemoveTempStore(tempPath, store->format);
      acutPrintf("\nError: Could not create temporary file.\n");
      return -1;
    }
    temp.CopyCreateSettingsFrom(handle);
    handle->SetPointRange(nullptr);
    CoordPoint point;
    while (handle->NextPointInRange(&point)) {
      ++walked;
      bool removed = IsPointInRange(point.id, range) &&
                     (!descriptionPattern || MatchPointDescription(point.description, descriptionPattern) == RTNORM);
      if (removed) continue;
      if (!temp.WriteCoordPoint(&point, 0)) {
        temp.CloseCoordFile();
        RemoveTempStore(tempPath, store->format);  // the original stays as it was
        return -1;
      }
      ++kept;
    }
  }
  if (!store->ReplaceWith(tempPath)) {
    RemoveTempStore(tempPath, store->format);
    return -1;
  }
  store->RemoveNotes(range);
  return walked - kept;
}

// ---- the handle ---------------------------------------------------------------------------

int CCoordFileHandle::OpenCoordFile(const char* pathText, int create, int format) {
  SetPointRange(nullptr);
  CloseCoordFile();
  const char* path = pathText ? pathText : "";
  int detected = DetectCoordFormat(path);
  bool creating = detected == COORD_FORMAT_NONE || create != 0;
  int chosen = detected;
  if (creating) {
    chosen = format != COORD_FORMAT_NONE ? format : GetDefaultCoordFormat(path);
  } else if (detected == COORD_FORMAT_MISSING_INDEX) {
    ClearNewCrdFormatOverride();
    return 0;
  }
  std::unique_ptr<CCoordFile> store = NewStoreOfFormat(chosen);
  if (!store) {
    ClearNewCrdFormatOverride();
    return 0;
  }
  store->format = chosen;
  if (creating) store->Create(path, g_createParameter);
  else store->Open(path);
  ClearNewCrdFormatOverride();
  if (store->lastError != COORD_OK) {
    acutPrintf(OPEN_FAILED_MESSAGE, path);
    return 0;
  }
  file = std::move(store);
  return 1;
}

void CCoordFileHandle::CloseCoordFile() { file.reset(); }

int CCoordFileHandle::IsCoordFileOpen() {
  if (!file) return 0;
  if (file->IsOpen() == 1) return 1;
  file.reset();
  return 0;
}

int CCoordFileHandle::GetCoordFormat() { return IsCoordFileOpen() ? file->format : COORD_FORMAT_NONE; }
const char* CCoordFileHandle::GetCoordPath() { return IsCoordFileOpen() ? file->path : ""; }
const char* CCoordFileHandle::GetHighId() { return IsCoordFileOpen() ? file->highId : ""; }
const char* CCoordFileHandle::GetLowId() { return IsCoordFileOpen() ? file->lowId : ""; }

int CCoordFileHandle::FindCoordPoint(const char* id, CoordPoint* out, int quiet) {
  if (!IsCoordFileOpen()) {
    if (!quiet) acutPrintf("\nError3: crd file not open");
    return 0;
  }
  int result = file->FindPoint(id, out, 0, quiet);
  if (result == 1) {
    ConvertPointConvention(file->format, g_callerConvention, out, out);
  } else if (file->lastError == COORD_ERR_NOT_FOUND && !quiet) {
    acutPrintf("\nRequested point# %s has no coordinate stored.", id);
  }
  return result;
}

int CCoordFileHandle::FindNearPoint(const char* id, CoordPoint* out, int quiet, int direction) {
  if (!IsCoordFileOpen()) return 0;
  if (direction < 0 && CompareNatural(id, file->lowId) < 0) return 0;
  if (direction > 0 && CompareNatural(id, file->highId) > 0) return 0;
  int result = file->FindPoint(id, out, direction, quiet);
  ConvertPointConvention(file->format, g_callerConvention, out, out);
  return result;
}

int CCoordFileHandle::WriteCoordPoint(const CoordPoint* point, int quiet) {
  if (!IsCoordFileOpen()) return 0;
  CoordPoint copy(*point);
  ConvertPointConvention(g_callerConvention, file->format, &copy, &copy);
  int size = file->GetDescriptionSize();
  if (size > 0 && size <= COORD_TEXT_SIZE && static_cast<int>(strlen(copy.description)) >= size)
    copy.description[size - 1] = '\0';
  return file->WritePoint(&copy, quiet);
}

int CCoordFileHandle::CountPointsInRange(const char* range) {
  if (!IsCoordFileOpen()) return 0;
  if (!range) return file->GetPointCount();
  std::string trimmed = range;
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  if (base::EqualsIgnoringCase(trimmed.c_str(), "all") && file->format != COORD_FORMAT_NUMERIC_CRD)
    return file->GetPointCount();
  CPointRangeIterator walk(this);
  walk.SetPointRange(range);
  CoordPoint point;
  int count = 0;
  while (walk.NextPointInRange(&point)) ++count;
  return count;
}

int CCoordFileHandle::DeleteCoordFile() {
  if (!IsCoordFileOpen()) return 0;
  int result = file->Delete();
  CloseCoordFile();
  return result;
}

int CCoordFileHandle::RenameCoordFile(const char* newPath) { return IsCoordFileOpen() ? file->Rename(newPath) : 0; }

int CCoordFileHandle::IncrementPointIdInFile(char* id, int step) {
  if (step == 0) return 1;
  std::string next = *id ? IncrementId(id, step, true) : std::to_string(step);
  if (GetCoordFormat() == COORD_FORMAT_NUMERIC_CRD) {
    long n = atol(next.c_str());
    long clamped = n < 1 ? 1 : n > 99999 ? 99999 : n;
    CopyField(id, COORD_TEXT_SIZE, std::to_string(clamped).c_str());
    return clamped == n ? 1 : 0;
  }
  CopyField(id, COORD_TEXT_SIZE, next.c_str());
  return 1;
}

void CCoordFileHandle::CopyCreateSettingsFrom(CCoordFileHandle* source) {
  if (!file || !source->IsCoordFileOpen()) return;
  file->TakeCreateSettings(source);
  SetHeaderText1(source->GetHeaderText1());
  SetHeaderText2(source->GetHeaderText2());
  SetHeaderText3(source->GetHeaderText3());
}

const char* CCoordFileHandle::GetHeaderText1() { return IsCoordFileOpen() ? file->GetHeaderText1() : ""; }
const char* CCoordFileHandle::GetHeaderText2() { return IsCoordFileOpen() ? file->GetHeaderText2() : ""; }
const char* CCoordFileHandle::GetHeaderText3() { return IsCoordFileOpen() ? file->GetHeaderText3() : ""; }

// The header texts are kept as copies: the source may be this handle's store.
int CCoordFileHandle::SetHeaderText1(const char* text) {
  std::string copy = text ? text : "";
  return IsCoordFileOpen() ? file->SetHeaderText1(copy.c_str()) : 0;
}
int CCoordFileHandle::SetHeaderText2(const char* text) {
  std::string copy = text ? text : "";
  return IsCoordFileOpen() ? file->SetHeaderText2(copy.c_str()) : 0;
}
int CCoordFileHandle::SetHeaderText3(const char* text) {
  std::string copy = text ? text : "";
  return IsCoordFileOpen() ? file->SetHeaderText3(copy.c_str()) : 0;
}

void* CCoordFileHandle::GetIsamDescriptor() { return IsCoordFileOpen() ? file->GetIsamDescriptor() : nullptr; }
