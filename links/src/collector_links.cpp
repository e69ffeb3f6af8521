/*
 * Turns the links of another data collector into links of this module. CollectorPoints gathers
 * identifiers with their entity handles, and the note file gives the feature of each identifier.
 * ConvertCollectorLinks joins the two after asking the user, writes the new link of each matched
 * entity and adds it to the selection set and to its link group. It returns false when the user
 * cancels or the databases are still missing, and true otherwise, even if nothing was converted.
 */
#include "links/collector_links.h"

#include <cstdio>

#include "core/dialogs/gis_settings_dialog.h"
#include "core/gis_settings.h"
#include "core/link_data.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "core/strings.h"
#include "link_entities.h"
#include "mfc/filedialog.h"

namespace {

// A longer line is read by fgets in pieces of at most 4095 characters, and each piece is then
// treated as a line of its own.
constexpr int NOTE_LINE_BUFFER = 4096;
constexpr const char* HEADER_START = "PT_ID:";
constexpr const char* FILE_MARKER = "GIS_FILE:";
constexpr const char* UNKNOWN_FEATURE = "UNKNOWN";
constexpr const char* CONVERT_QUESTION =
    "\nDetected Trovex/Rapidex/KGISVX GIS Links.\nWould you like to convert them to Kestrum GIS Links[<Yes>/No]? ";
constexpr const char* NOTE_FILE_FILTER = "Trovex/Mapvex/Rapidex Note File|*.vtt||";

// The feature a header's file name names.
CString FeatureOfFileName(const CString& fileName) {
  if (fileName.IsEmpty()) return UNKNOWN_FEATURE;
  // The name is cut at the first dot: "pipe.old.dat" gives "PIPE", while ".dat" leaves nothing and
  // gives "UNKNOWN".
  const int dot = fileName.Find('.');
  const CString feature = dot < 0 ? fileName : fileName.Left(dot);
  return feature.IsEmpty() ? CString(UNKNOWN_FEATURE) : UpperCopy(feature);
}

// Records one header: "PT_ID: 12a GIS_FILE: valve.dat" stores "VALVE" under "12A". Without the
// file marker the whole rest is the identifier and the feature is "UNKNOWN"; a later header with
// the same identifier replaces the earlier one.
void ReadHeader(const CString& line, CollectorFeatures& features) {
  const CString rest = line.Mid(CString(HEADER_START).GetLength());
  const int marker = rest.Find(FILE_MARKER);
  CString identifier = marker < 0 ? rest : rest.Left(marker);
  CString fileName = marker < 0 ? CString() : rest.Mid(marker + CString(FILE_MARKER).GetLength());
  identifier.Trim();
  fileName.Trim();
  if (identifier.IsEmpty()) return;
  // ConvertCollectorLinks looks identifiers up as they were noted, so a point matches only if its
  // identifier is in upper case like this key.
  features[UpperCopy(identifier).str()] = FeatureOfFileName(fileName).str();
}

enum class Answer { Cancel, No, Convert };

Answer AskToConvert() {
  acedInitGet(0, "Yes No");
  char answer[2049] = "";
  const int status = acedGetKword(CONVERT_QUESTION, answer);
  if (status == RTCAN) return Answer::Cancel;
  // Yes is the default: pressing Enter returns no keyword and RTNONE, which counts as Convert.
  return status == RTNORM && CString(answer) == "No" ? Answer::No : Answer::Convert;
}

struct Databases {
  CString templatePath;
  CString outputDatabase;
  bool Present() const { return FileExists(templatePath) && IsOutputDatabasePresent(outputDatabase); }
};

Databases ReadGisDatabases() {
  Databases databases;
  GetGisSetting(SETTING_TEMPLATE_MDB, databases.templatePath);
  GetGisSetting(SETTING_OUTPUT_DB, databases.outputDatabase);
  return databases;
}

bool IsNoteFilePath(const CString& path) {
  const CString ending = UpperCopy(path.Right(4));
  return ending == ".NOT" || ending == ".VTT" || ending == ".TXT";
}

// The note file the user picks; empty when cancelled.
CString ChooseNoteFile() {
  const CString last = ReadModuleSetting(SETTING_NOTE_FILE);
  CString startFolder;
  // A remembered path that does not end like a note file, or none at all, makes the picker start
  // in the folder held by the Lisp variable tmpdir$.
  if (IsNoteFilePath(last)) startFolder = GetFolderOfPath(last);
  else GetLispVariable(startFolder, "tmpdir$");
  CFileDialog dialog(TRUE, "*.vtt", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, NOTE_FILE_FILTER);
  dialog.m_ofn.lpstrInitialDir = startFolder;
  if (dialog.DoModal() != IDOK) return CString();
  return dialog.GetPathName();
}

// The module's link is written before the collector's goes, so that an
// entity whose write fails keeps the link it had.
bool ConvertEntity(const ads_name entity, const Databases& databases, const CString& feature,
                   const CString& identifier) {
  if (WriteGisXData(entity, databases.templatePath, databases.outputDatabase, feature, "PT_ID", identifier) != RTNORM)
    return false;
  RemoveApplicationData(entity, COLLECTOR_LINK_APPLICATION);
  return true;
}

}  // namespace

void CollectorPoints::Note(const CString& identifier, const CString& handle) {
  // emplace leaves an existing entry alone, so a repeated identifier keeps its place and takes the
  // newest handle: A/1, B/2, A/3 ends as A/3, B/2.
  auto [at, added] = index_.emplace(identifier.str(), points_.size());
  if (added) points_.emplace_back(identifier, handle);
  else points_[at->second].second = handle;
}

void ReadCollectorNoteFile(const CString& path, CollectorFeatures& features) {
  std::FILE* file = std::fopen(path, "r");
  // A file that cannot be opened adds no features, so the conversion then skips every point.
  if (!file) return;
  std::vector<CString> lines;
  char buffer[NOTE_LINE_BUFFER];
  while (std::fgets(buffer, sizeof buffer, file)) {
    CString line(buffer);
    line.Trim();
    if (!line.IsEmpty() && IsPrintableLine(line)) lines.push_back(line);
  }
  std::fclose(file);
  for (const CString& line : lines) {
    if (line.Left(CString(HEADER_START).GetLength()) == HEADER_START) ReadHeader(line, features);
  }
}

bool ConvertCollectorLinks(const CollectorPoints& points, const ads_name set, std::vector<AuditLinkGroup>& groups) {
  if (points.IsEmpty()) return true;
  const Answer answer = AskToConvert();
  if (answer == Answer::Cancel) return false;
  if (answer == Answer::No) return true;

  Databases databases = ReadGisDatabases();
  // The user gets one chance to set the paths in the settings command; they must be read again
  // afterwards because `databases` holds copies.
  if (!databases.Present()) {
    GisSettingsCommand();
    databases = ReadGisDatabases();
    if (!databases.Present()) return false;
  }
  const CString notePath = ChooseNoteFile();
  if (notePath.IsEmpty()) return false;
  WriteModuleSetting(notePath, SETTING_NOTE_FILE);
  acutPrintf("\nProcessing Trovex/Rapidex/KGISVX GIS File...%17s", "");
  CollectorFeatures features;
  ReadCollectorNoteFile(notePath, features);
  acutPrintf("\nConverting Trovex/Rapidex/KGISVX GIS Links...%16s", "");

  for (const auto& [identifier, handle] : points.Points()) {
    auto feature = features.find(identifier.str());
    ads_name entity;
    // A point without a header in the note file, or whose handle no longer leads to an entity, is
    // skipped and keeps its old link.
    if (feature == features.end() || acdbHandEnt(handle, entity) != RTNORM) continue;
    if (!ConvertEntity(entity, databases, feature->second, identifier)) continue;
    ads_name ignored;
    // Given an existing set, acedSSAdd extends that set and hands back the same name, so the
    // result is not needed. Only converted entities get this far.
    acedSSAdd(entity, set, ignored);
    AddToLinkGroup(groups, databases.templatePath, databases.outputDatabase, feature->second, {entity[0], entity[1]});
  }
  acutPrintf("\r\n");
  return true;
}
