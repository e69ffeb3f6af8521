/*
 * Holds the fixed table of standard attributes and finds an entry by its abbreviation or its code.
 * Both lookups return the index into the table, so the order of the entries matters to whoever
 * uses that index.
 */
#include "template/standard_attributes.h"

const std::array<StandardAttribute, 13> STANDARD_ATTRIBUTES = {{
    {"NORTHING", "Northing", "$EQN=$NOR"},
    {"EASTING", "Easting", "$EQN=$EAS"},
    {"ELEVATION", "Elevation", "$EQN=$ELV"},
    {"DESCRIPTION", "Description", "$EQN=$DSC"},
    {"LATITUDE", "Latitude", "$EQN=$LAT"},
    {"LONGITUDE", "Longitude", "$EQN=$LON"},
    {"RAW_ELEV", "Raw Elevation", "$EQN=$REL"},
    {"ROD_HEIGHT", "Rod_height", "$EQN=$HGT"},
    {"HRMS_CEP", "HRMS_CEP", "$EQN=$HRM"},
    {"VRMS_SEP", "VRMS_SEP", "$EQN=$VRM"},
    {"DATE", "Date", "$EQN=$DAT"},
    {"TIME", "Time", "$EQN=$TIM"},
    {"INSTRUMENT", "Instrument", "$EQN=$INS"},
}};

namespace {

// The member pointer picks the column to compare. The match is case-sensitive; "$EQN=$ELV"
// searched by code gives 2, and an unknown text gives nullopt.
template <typename Field>
std::optional<size_t> Find(const CString& text, Field field) {
  for (size_t i = 0; i < STANDARD_ATTRIBUTES.size(); ++i)
    if (text == STANDARD_ATTRIBUTES[i].*field) return i;
  return std::nullopt;
}

}  // namespace

std::optional<size_t> StandardByAbbreviation(const CString& abbreviation) {
  return Find(abbreviation, &StandardAttribute::abbreviation);
}

std::optional<size_t> StandardByCode(const CString& code) { return Find(code, &StandardAttribute::code); }
