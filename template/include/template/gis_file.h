// GIS files: the attribute rows of one feature as text, one line per row
// in field order. A line is "|" + required digit + type digit + "|" + name
// + "," + prompt + "," + default (one blank when empty) + "," + the list
// values joined by ","; the feature's name is the file's name. Lines end
// with CR LF; a reader takes LF alone as well. A line without the prefix is
// an optional Char field that starts with its name.
#pragma once

#include <string>
#include <vector>

#include "template/feature_definition.h"

constexpr int GIS_LINE_LIMIT = 4095;  // a longer line is read as several

// Every piece between commas; the last one only when it is not empty.
std::vector<CString> SplitAtCommas(const CString& data);

CString FormatGisLine(const AttributeRow& row);
// The row of one line (trimmed by the caller or not); nothing for a line
// without a comma or with an empty name.
std::optional<AttributeRow> ParseGisLine(CString line);

// The feature a GIS file holds: its file name, upper-cased, without a
// ".gis" extension (any case); another extension stays part of the name.
CString GisFeatureName(const CString& path);

struct GisFileContents {
  int linesRead = 0;
  std::vector<AttributeRow> rows;
};
// False when the file cannot be read.
bool ReadGisFile(const std::string& path, GisFileContents& contents);
// The whole file, CR LF after every line.
std::string GisFileText(const std::vector<AttributeRow>& rows);
