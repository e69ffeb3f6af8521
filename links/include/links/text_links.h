// Operation 20: links closed polylines to the records of one output table in
// bulk. The key of a polyline is the text label inside it (text mode, the
// polylines built around the labels by the host's builder kf:drbpoly) or its
// own handle (handle mode). Before the drawing is read, the template is made
// to describe the table as a feature; afterwards the table is given a record
// for every key, and each polyline the link to its record through PT_ID.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "mfc/cstring.h"

// While the table dialog runs: "TABLE.<name>" followed by "FIELD.<name>" of
// each of its eligible text fields, per table. After OK: table, key field,
// layer (empty in handle mode). Empty between runs.
extern std::vector<CString> g_linkTableFields;

// Key text (or handle) -> the handles of the polylines that carry it,
// joined by "|" in the order they were found.
using LabelMap = std::map<std::string, std::string>;

// Operation 20 on the template and output paths the dispatcher stored.
void CreateLinksFromTextLabels();

// Makes the layer current (created with `colour` when missing; a negative
// colour leaves the host's default). The name is upper-cased in place;
// "CLAYER" means the current layer and changes nothing.
void MakeLayerCurrent(char* layerName, int colour);

// The entity's extents in x and y; z stays 0, and both points stay at the
// origin when the entity cannot be opened.
void GetEntityExtents(const ads_name entity, double minPoint[3], double maxPoint[3]);

// ---- the field catalogue of the output database ----------------------------------------------
// "TABLE.<name>", then per eligible field "FIELD.<name>", its type code ("0"
// text and memo, "1" integer and long, "2" single and double) and "0".
using FieldCatalogue = std::vector<CString>;

// Whether a field of that upper-cased name and DAO type can hold a key or a
// feature's attribute: one of the six types above, neither PT_ID nor GIS_KEY,
// nor an image or label column.
bool IsCatalogueField(const CString& upperName, short type);

// Fills `catalogue` and g_linkTableFields from the user tables of the open
// output database; a table listed once is not listed again.
void CatalogueOutputTables(class CDaoDatabase& database, FieldCatalogue& catalogue);

// Makes the template describe `table` as a feature with one definition row
// per catalogued field, keeping what the template already says of a field
// beyond its type and required mark; files a new feature under "MISC";
// creates KGIS_LINKS when missing. Empties `catalogue`.
void UpdateOutputTableForLinks(CString table, FieldCatalogue& catalogue);

// ---- records and links ----------------------------------------------------------------------------
// The leading number of a PT_ID text as atol reads it, saturated to the
// range of a 64-bit value instead of overflowing.
std::int64_t ParsePointId(const char* text);

// Prepares the table (text PT_ID, GIS_KEY and key field), numbers the
// matched records without a PT_ID, adds a record for every key without one
// and links every handle of the map to its record. The number of entities
// linked; 0 after a failure. The map is left partly consumed.
long UpdateLinkRecords(const CString& table, const CString& keyField, LabelMap& labels);

// Writes or rewrites the entity's link with the paths of the current
// operation (a connect text without its password); false when the entity is
// gone or the host refused the change.
bool WriteLinkXData(const ads_name entity, const char* feature, const char* keyField, const char* keyValue);
