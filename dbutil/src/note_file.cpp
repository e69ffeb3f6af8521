#include "dbutil/note_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "core/drawing_names.h"
#include "core/strings.h"

namespace {

constexpr const char* HEADER_TAG = "PT_ID:";
constexpr const char* GIS_FILE_TAG = "GIS_FILE:";
constexpr const char* UNKNOWN_FEATURE = "UNKNOWN";
constexpr int LINE_BUFFER = 4096;
constexpr int LABEL_FOLD_LIMIT = 1024;
constexpr long LINE_IDENTIFIER_FLOOR = 999999999L;

bool StartsWith(const CString& text, const char* prefix) {
  return std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

bool Holds(const CString& text, const char* part) { return text.Find(part) >= 0; }

CString Trimmed(CString text) {
  text.Trim(' ');
  return text;
}

CString Number(CString text) {
  text.Trim(' ');
  TrimTrailingZeros(text);
  return text;
}

// The text after the first `tag`, trimmed.
CString After(const CString& text, const char* tag) {
  const int at = text.Find(tag);
  return at < 0 ? CString() : Trimmed(text.Mid(at + static_cast<int>(std::strlen(tag))));
}

// From the end of the first `from` to the first `to` after it, trimmed.
CString Between(const CString& text, const char* from, const char* to) {
  const int start = text.Find(from);
  if (start < 0) return CString();
  const int begin = start + static_cast<int>(std::strlen(from));
  const int end = text.Find(to, begin);
  return Trimmed(end < 0 ? text.Mid(begin) : text.Mid(begin, end - begin));
}

int Count(const CString& text, const char* characters) {
  int count = 0;
  for (char c : text.str())
    if (std::strchr(characters, c) && c != '\0') ++count;
  return count;
}

// Splits off the text up to the next comma (the whole rest without one).
bool NextCommaField(CString& rest, CString& value) {
  const int comma = rest.Find(',');
  if (comma < 0) {
    value = Trimmed(rest);
    rest.Empty();
    return false;
  }
  value = Trimmed(rest.Left(comma));
  rest = rest.Mid(comma + 1);
  return true;
}

// A point-data line after `skipped` leading fields: northing, easting,
// elevation and an optional description. A line that ends early gives the
// values it has; one without even the fields to skip is free text.
std::vector<NotePair> PointDataPairs(CString rest, int skipped) {
  std::vector<NotePair> pairs;
  CString value;
  const CString line = rest;
  for (int i = 0; i < skipped; ++i)
    if (!NextCommaField(rest, value)) return {{"NOTES", line}};
  const bool hasEasting = NextCommaField(rest, value);
  pairs.emplace_back("NORTHING", Number(value));
  if (!hasEasting) return pairs;
  const bool hasElevation = NextCommaField(rest, value);
  pairs.emplace_back("EASTING", Number(value));
  if (!hasElevation) return pairs;
  CString elevation;
  if (NextCommaField(rest, elevation)) {
    const CString description = Trimmed(rest);
    if (!description.IsEmpty()) pairs.emplace_back("DESCRIPTION", description);
  }
  pairs.emplace_back("ELEVATION", Number(elevation));
  return pairs;
}

// "CEP:h SEP:v [condition]" and "HRMS:h VRMS:v [condition]".
std::vector<NotePair> QualityPairs(const CString& line, const char* horizontalTag, const char* verticalTag) {
  std::vector<NotePair> pairs{{"HRMS_CEP", Number(Between(line, horizontalTag, verticalTag))}};
  CString vertical = line.Mid(line.Find(verticalTag) + static_cast<int>(std::strlen(verticalTag)));
  vertical.TrimLeft(' ');
  const int blank = vertical.Find(' ');
  if (blank >= 0) {
    const CString condition = Trimmed(vertical.Mid(blank));
    if (!condition.IsEmpty()) pairs.emplace_back("RTK_CONDITION", condition);
    vertical = vertical.Left(blank);
  }
  pairs.emplace_back("VRMS_SEP", Number(vertical));
  return pairs;
}

// The tests of the line kinds in their order; kind = index + 1.
struct LineKind {
  bool (*matches)(const CString& line, const CString& pointId);
  std::vector<NotePair> (*pairs)(const CString& line, const CString& pointId);
};

const LineKind LINE_KINDS[] = {
    {[](const CString& l, const CString&) { return StartsWith(l, "CEP:") && Holds(l, "SEP:"); },
     [](const CString& l, const CString&) { return QualityPairs(l, "CEP:", "SEP:"); }},
    {[](const CString& l, const CString&) { return StartsWith(l, "CEP,") && !Holds(l, "SEP,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"HRMS_CEP", Number(After(l, "CEP,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "SEP,") && !Holds(l, "CEP,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"VRMS_SEP", Number(After(l, "SEP,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "HRMS:") && Holds(l, "VRMS:"); },
     [](const CString& l, const CString&) { return QualityPairs(l, "HRMS:", "VRMS:"); }},
    {[](const CString& l, const CString&) { return StartsWith(l, "HRMS,") && !Holds(l, "VRMS,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"HRMS_CEP", Number(After(l, "HRMS,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "VRMS,") && !Holds(l, "HRMS,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"VRMS_SEP", Number(After(l, "VRMS,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "Status,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"RTK_CONDITION", After(l, "Status,")}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "STATE PLANE:"); },
     [](const CString& l, const CString&) {
       CString rest = l.Mid(12);
       rest.TrimLeft(' ');
       const int comma = rest.Find(',');
       if (comma < 0) return std::vector<NotePair>{};
       return std::vector<NotePair>{{"STATE_PLANE_EAST", Number(rest.Left(comma))},
                                    {"STATE_PLANE_NORTH", Number(rest.Mid(comma + 1))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "LAT:") && Holds(l, "LON:"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"LATITUDE", Number(Between(l, "LAT:", "LON:"))},
                                    {"LONGITUDE", Number(After(l, "LON:"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "ROD HT"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"ROD_HEIGHT", Number(l.Mid(7))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "DOP:") && Holds(l, "SAT:"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"PDOP", Number(Between(l, "DOP:", "SAT:"))},
                                    {"SATELLITE", Number(After(l, "SAT:"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "DOP,") && !Holds(l, "SAT,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"PDOP", Number(After(l, "DOP,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "SAT,") && !Holds(l, "DOP,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"SATELLITE", Number(After(l, "SAT,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "Date,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"DATE", After(l, "Date,")}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "Time,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"TIME", After(l, "Time,")}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "Pt Data,") || StartsWith(l, "PT_DATA,"); },
     [](const CString& l, const CString&) { return PointDataPairs(l, 2); }},
    {[](const CString& l, const CString&) { return StartsWith(l, "LAT,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"LATITUDE", Number(After(l, "LAT,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "LON,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"LONGITUDE", Number(After(l, "LON,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "Latitude,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"LATITUDE", Number(After(l, "Latitude,"))}};
     }},
    {[](const CString& l, const CString&) { return StartsWith(l, "Longitude,"); },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"LONGITUDE", Number(After(l, "Longitude,"))}};
     }},
    {[](const CString& l, const CString&) { return Count(l, ":/") == 4; },
     [](const CString& l, const CString&) {
       const int blank = l.Find(' ');
       if (blank < 0) return std::vector<NotePair>{{"TIME", CString()}, {"DATE", Trimmed(l)}};
       return std::vector<NotePair>{{"TIME", Trimmed(l.Left(blank))}, {"DATE", Trimmed(l.Mid(blank))}};
     }},
    {[](const CString& l, const CString& id) { return !id.IsEmpty() && StartsWith(l, id); },
     [](const CString& l, const CString&) { return PointDataPairs(l, 1); }},
    {[](const CString& l, const CString&) { return Count(l, ",") == 1; },
     [](const CString& l, const CString&) {
       const int comma = l.Find(',');
       CString field = l.Left(comma);
       field.MakeUpper();
       return std::vector<NotePair>{{field, Trimmed(l.Mid(comma + 1))}};
     }},
    {[](const CString&, const CString&) { return true; },
     [](const CString& l, const CString&) {
       return std::vector<NotePair>{{"NOTES", l}};
     }},
};

const LineKind& KindOf(const CString& line, const CString& pointId) {
  for (const LineKind& kind : LINE_KINDS)
    if (kind.matches(line, pointId)) return kind;
  return LINE_KINDS[std::size(LINE_KINDS) - 1];
}

}  // namespace

void TrimTrailingZeros(CString& text) {
  const int point = text.Find('.');
  if (point < 0) return;
  // Only a plain fraction: the zeros of an exponent ("1.5e10") are no decimals.
  if (text.str().find_first_not_of("0123456789", static_cast<size_t>(point) + 1) != std::string::npos) return;
  text.TrimRight('0');
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '.') text.Delete(text.GetLength() - 1);
}

bool ParseNoteHeader(const CString& line, NoteHeader& header) {
  if (!StartsWith(line, HEADER_TAG)) return false;
  const CString rest = line.Mid(static_cast<int>(std::strlen(HEADER_TAG)));
  const int fileAt = rest.Find(GIS_FILE_TAG);
  header.pointId = Trimmed(fileAt < 0 ? rest : rest.Left(fileAt));
  header.gisName = UNKNOWN_FEATURE;
  if (fileAt >= 0) {
    CString name = Trimmed(rest.Mid(fileAt + static_cast<int>(std::strlen(GIS_FILE_TAG))));
    const int dot = name.Find('.');
    if (dot >= 0) name = Trimmed(name.Left(dot));
    name.MakeUpper();
    if (!name.IsEmpty()) header.gisName = name;
  }
  return true;
}

int ClassifyNoteLine(const CString& line, const CString& pointId) {
  return static_cast<int>(&KindOf(line, pointId) - LINE_KINDS) + 1;
}

std::vector<NotePair> NoteLinePairs(const CString& line, const CString& pointId) {
  return KindOf(line, pointId).pairs(line, pointId);
}

bool ReadNoteFileLines(const char* path, std::vector<CString>& lines) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "r"), std::fclose);
  if (!file) return false;
  char buffer[LINE_BUFFER];
  while (std::fgets(buffer, sizeof buffer, file.get())) {
    CString line(buffer);
    line.Trim();
    if (!line.IsEmpty() && IsPrintableLine(line)) lines.push_back(line);
  }
  return true;
}

std::vector<NoteRecord> CutNoteBlocks(const std::vector<CString>& lines, std::vector<CString>* skippedFields) {
  std::vector<NoteRecord> records;
  bool open = false;
  for (const CString& line : lines) {
    NoteHeader header;
    if (ParseNoteHeader(line, header)) {
      if (header.pointId.IsEmpty()) continue;
      records.push_back({header.gisName, header.pointId, {}});
      open = true;
    } else if (open) {
      NoteRecord& record = records.back();
      for (NotePair& pair : NoteLinePairs(line, record.pointId)) {
        if (IsValidObjectName(pair.first.str())) {
          record.pairs.push_back(std::move(pair));
        } else if (skippedFields &&
                   std::find(skippedFields->begin(), skippedFields->end(), pair.first) == skippedFields->end()) {
          skippedFields->push_back(pair.first);
        }
      }
    }
  }
  return records;
}

std::vector<NoteFeature> NoteFeatures(const std::vector<NoteRecord>& records) {
  std::vector<NoteFeature> features;
  for (const NoteRecord& record : records) {
    auto feature =
        std::find_if(features.begin(), features.end(), [&](const NoteFeature& f) { return f.name == record.gisName; });
    if (feature == features.end()) feature = features.insert(features.end(), NoteFeature{record.gisName, {}});
    for (const NotePair& pair : record.pairs)
      if (std::find(feature->fields.begin(), feature->fields.end(), pair.first) == feature->fields.end())
        feature->fields.push_back(pair.first);
  }
  return features;
}

CString BuildPointRangeLabel(const std::vector<NoteRecord>& records, const CString& gisName) {
  if (records.empty()) return CString();
  std::vector<CString> ids;
  for (const NoteRecord& record : records)
    if (record.gisName.CompareNoCase(gisName) == 0) ids.push_back(record.pointId);
  CString label;
  for (const CString& id : ids) {
    if (id.str().find_first_not_of("0123456789Qq") != std::string::npos) {
      label.Format("%d points >>...", static_cast<int>(ids.size()));
      return label;
    }
  }
  // Each text once, ascending by value; equal values in the order of their
  // last occurrence.
  struct Entry {
    CString text;
    long value;
    size_t last;
  };
  std::map<std::string, Entry> byText;
  for (size_t i = 0; i < ids.size(); ++i) byText[ids[i].str()] = Entry{ids[i], std::atol(ids[i]), i};
  std::vector<Entry> sorted;
  for (auto& [text, entry] : byText) sorted.push_back(entry);
  std::sort(sorted.begin(), sorted.end(),
            [](const Entry& a, const Entry& b) { return a.value != b.value ? a.value < b.value : a.last < b.last; });

  CString folded;
  long previous = 0;
  long lastTaken = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Entry& entry = sorted[i];
    if (i == 0) {
      folded = entry.text;
    } else if (entry.value == previous + 1) {
      if (!folded.IsEmpty() && folded[folded.GetLength() - 1] != '-') folded += "-";
    } else {
      if (!folded.IsEmpty() && folded[folded.GetLength() - 1] == '-') folded.AppendFormat("%ld", previous);
      folded += "," + entry.text;
    }
    previous = lastTaken = entry.value;
    if (folded.GetLength() > LABEL_FOLD_LIMIT) break;
  }
  if (!folded.IsEmpty() && folded[folded.GetLength() - 1] == '-') folded.AppendFormat("%ld", lastTaken);
  const bool lines = !sorted.empty() && sorted.front().value > LINE_IDENTIFIER_FLOOR;
  label.Format("%d%s%s", static_cast<int>(sorted.size()), lines ? " lines >> " : " points >> ", folded.GetString());
  return label;
}
