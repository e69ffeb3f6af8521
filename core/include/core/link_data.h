// The link of a drawing entity to its record: extended data under the
// application "KGIS_GIS_2000" holding, in this order, 1001 the application
// name, 1002 "{", five 1000 texts (template database, output database, feature
// name, key field, key value) and 1002 "}".
#pragma once

#include "arx/ads.h"

constexpr const char* GIS_LINK_APPLICATION = "KGIS_GIS_2000";
constexpr int GIS_LINK_TEXT_COUNT = 5;

// Writes the link on the entity. Existing link data whose first five texts
// follow one another are updated in place (the other items stay); data with
// fewer are replaced whole by the eight items, so every value is stored.
// RTNORM when the data were set; RTERROR when the entity cannot be found or
// the host refuses the change.
int WriteGisXData(const ads_name entity, const char* templatePath, const char* outputDatabase, const char* featureName,
                  const char* keyField, const char* keyValue);

// The link data to set: `existing` (the entity's data under the application,
// or null, taken over) with its five texts replaced, or the eight items new.
resbuf* BuildGisLinkData(resbuf* existing, const char* const values[GIS_LINK_TEXT_COUNT]);

// RTNORM when the entity's link data hold at least five texts, else RTERROR.
int HasGisXData(const ads_name entity);

// Operation 9: asks for a selection, keeps the polylines, lines and inserts of
// the point block "TAVPNO1", and hands what is left to `exportCommand`; the
// selection is freed afterwards.
void SelectLinkableEntities(void (*exportCommand)(const ads_name selection));
