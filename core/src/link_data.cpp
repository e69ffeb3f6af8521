#include "core/link_data.h"

#include "core/lisp.h"
#include "core/strings.h"
#include "mfc/cstring.h"

namespace {

constexpr short XDATA_SENTINEL = -3;
constexpr short XDATA_APPLICATION = 1001;
constexpr short XDATA_CONTROL = 1002;
constexpr short XDATA_TEXT = 1000;
constexpr const char* POINT_BLOCK_NAME = "TAVPNO1";

int CountTextsAfter(const resbuf* item) {
  int count = 0;
  for (; item; item = item->rbnext) count += item->restype == XDATA_TEXT;
  return count;
}

CString TextOfGroup(const resbuf* list, int code) {
  const resbuf* item = FindResbuf(list, code);
  return item && item->resval.rstring ? CString(item->resval.rstring) : CString();
}

// Polylines, lines and inserts of the point block are what the export carries.
bool IsLinkableEntity(const resbuf* definition) {
  CString type = TextOfGroup(definition, 0);
  if (type.CompareNoCase("POLYLINE") == 0 || type.CompareNoCase("LWPOLYLINE") == 0 || type.CompareNoCase("LINE") == 0)
    return true;
  return type.CompareNoCase("INSERT") == 0 && TextOfGroup(definition, 2).CompareNoCase(POINT_BLOCK_NAME) == 0;
}

// Removes from the set every member that the export cannot carry.
void KeepLinkableEntities(const ads_name set) {
  long index = 0;
  ads_name member;
  while (acedSSName(set, index, member) == RTNORM) {
    resbuf* definition = acdbEntGet(member);
    bool keep = definition && IsLinkableEntity(definition);
    acutRelRb(definition);
    // A removed member's place is taken by the one after it.
    if (keep || acedSSDel(member, set) != RTNORM) ++index;
  }
}

// The first of five texts that follow one another, from the first text on;
// null when the data hold fewer.
resbuf* FiveConsecutiveTexts(resbuf* data) {
  resbuf* first = FindResbuf(data, XDATA_TEXT);
  int count = 0;
  for (const resbuf* item = first; item && item->restype == XDATA_TEXT && count < GIS_LINK_TEXT_COUNT;
       item = item->rbnext)
    ++count;
  return count == GIS_LINK_TEXT_COUNT ? first : nullptr;
}

resbuf* NewLinkData(const char* const values[GIS_LINK_TEXT_COUNT]) {
  return acutBuildList(XDATA_APPLICATION, GIS_LINK_APPLICATION, XDATA_CONTROL, "{", XDATA_TEXT, values[0], XDATA_TEXT,
                       values[1], XDATA_TEXT, values[2], XDATA_TEXT, values[3], XDATA_TEXT, values[4], XDATA_CONTROL,
                       "}", 0);
}

}  // namespace

resbuf* BuildGisLinkData(resbuf* existing, const char* const values[GIS_LINK_TEXT_COUNT]) {
  resbuf* texts = FiveConsecutiveTexts(existing);
  if (!texts) {
    // Fewer texts than the link has would leave the key unstored.
    acutRelRb(existing);
    return NewLinkData(values);
  }
  for (int i = 0; i < GIS_LINK_TEXT_COUNT; ++i, texts = texts->rbnext)
    texts->resval.rstring = ReplaceMallocString(texts->resval.rstring, values[i]);
  return existing;
}

int WriteGisXData(const ads_name entity, const char* templatePath, const char* outputDatabase, const char* featureName,
                  const char* keyField, const char* keyValue) {
  const char* const values[GIS_LINK_TEXT_COUNT] = {templatePath, outputDatabase, featureName, keyField, keyValue};
  resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
  resbuf* definition = acdbEntGetX(entity, applications);
  acutRelRb(applications);
  if (!definition) return RTERROR;
  resbuf* sentinel = FindResbuf(definition, XDATA_SENTINEL);
  resbuf* existing = sentinel ? sentinel->rbnext : nullptr;
  if (sentinel) sentinel->rbnext = nullptr;
  acutRelRb(definition);
  if (!existing) acdbRegApp(GIS_LINK_APPLICATION);  // fails harmlessly when it is known already

  // The entity's name and its new data only: its other groups stay as they are.
  resbuf* change = acutNewRb(-1);
  change->resval.rlname[0] = entity[0];
  change->resval.rlname[1] = entity[1];
  change->rbnext = acutNewRb(XDATA_SENTINEL);
  change->rbnext->rbnext = BuildGisLinkData(existing, values);
  int status = acdbEntMod(change);
  acutRelRb(change);
  return status == RTNORM ? RTNORM : RTERROR;
}

int HasGisXData(const ads_name entity) {
  resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
  resbuf* definition = acdbEntGetX(entity, applications);
  const resbuf* extendedData = FindResbuf(definition, XDATA_SENTINEL);
  bool linked = extendedData && CountTextsAfter(extendedData) >= GIS_LINK_TEXT_COUNT;
  acutRelRb(definition);
  acutRelRb(applications);
  return linked ? RTNORM : RTERROR;
}

void SelectLinkableEntities(void (*exportCommand)(const ads_name selection)) {
  ads_name set;
  if (!SelectObjects(set)) return;
  KeepLinkableEntities(set);
  long length = 0;
  if (acedSSLength(set, &length) != RTNORM || length == 0)
    acutPrintf("\nCannot find any %s entities in this selection! Please try again", "Kestrum Software");
  else exportCommand(set);
  acedSSFree(set);
}
