#include "link_entities.h"

#include <algorithm>

#include "core/db/dbcheck.h"
#include "core/db/dbodbc.h"
#include "core/link_data.h"
#include "core/lisp.h"
#include "core/paths.h"
#include "core/strings.h"
#include "mfc/uidriver.h"

namespace {

constexpr short XDATA_SENTINEL = -3;
constexpr short XDATA_APPLICATION = 1001;
constexpr short XDATA_TEXT = 1000;
constexpr int LINK_PATH_COUNT = 3;

// The entity's definition with its data under `application` only; null when
// the entity cannot be read.
resbuf* EntityWithApplication(const ads_name entity, const char* application) {
  resbuf* applications = acutBuildList(RTSTR, application, 0);
  resbuf* definition = acdbEntGetX(entity, applications);
  acutRelRb(applications);
  return definition;
}

// The data of the application (its 1001 item first), or null.
resbuf* ApplicationData(resbuf* definition) {
  resbuf* sentinel = FindResbuf(definition, XDATA_SENTINEL);
  return sentinel ? FindResbuf(sentinel, XDATA_APPLICATION) : nullptr;
}

// The first three texts of the data, or null entries when they are fewer.
void LinkTexts(resbuf* data, resbuf* texts[LINK_PATH_COUNT]) {
  int found = 0;
  for (resbuf* item = data; item && found < LINK_PATH_COUNT; item = item->rbnext) {
    if (item->restype == XDATA_TEXT) texts[found++] = item;
  }
  for (; found < LINK_PATH_COUNT; ++found) texts[found] = nullptr;
}

// (-1 entity) (-3) followed by `data` (taken over): the change that sets the
// entity's extended data of the applications in `data` and leaves the rest.
resbuf* ExtendedDataChange(const ads_name entity, resbuf* data) {
  resbuf* change = acutNewRb(-1);
  change->resval.rlname[0] = entity[0];
  change->resval.rlname[1] = entity[1];
  change->rbnext = acutNewRb(XDATA_SENTINEL);
  change->rbnext->rbnext = data;
  return change;
}

bool WriteExtendedData(const ads_name entity, resbuf* data) {
  resbuf* change = ExtendedDataChange(entity, data);
  const int status = EntModWithRegen(change);
  acutRelRb(change);
  return status == RTNORM;
}

// Detaches and returns the application's data from the definition, which is released.
resbuf* TakeApplicationData(resbuf* definition) {
  resbuf* sentinel = FindResbuf(definition, XDATA_SENTINEL);
  resbuf* data = sentinel ? sentinel->rbnext : nullptr;
  if (sentinel) sentinel->rbnext = nullptr;
  acutRelRb(definition);
  return data;
}

}  // namespace

bool ReadLinkPaths(const ads_name entity, LinkPaths& paths) {
  resbuf* definition = EntityWithApplication(entity, GIS_LINK_APPLICATION);
  resbuf* texts[LINK_PATH_COUNT];
  LinkTexts(ApplicationData(definition), texts);
  const bool complete = texts[LINK_PATH_COUNT - 1] != nullptr;
  if (complete) {
    paths.templatePath = texts[0]->resval.rstring;
    paths.outputDatabase = texts[1]->resval.rstring;
    paths.feature = texts[2]->resval.rstring;
  }
  acutRelRb(definition);
  return complete;
}

CString LinkGroupKey(const LinkPaths& paths) {
  return UpperCopy(paths.templatePath) + "|" + UpperCopy(paths.outputDatabase) + "|" + UpperCopy(paths.feature);
}

bool ReplaceLinkPaths(const ads_name entity, const LinkPaths& paths) {
  resbuf* data = TakeApplicationData(EntityWithApplication(entity, GIS_LINK_APPLICATION));
  resbuf* texts[LINK_PATH_COUNT];
  LinkTexts(data, texts);
  if (!texts[LINK_PATH_COUNT - 1]) {
    acutRelRb(data);
    return false;
  }
  const CString* values[LINK_PATH_COUNT] = {&paths.templatePath, &paths.outputDatabase, &paths.feature};
  for (int i = 0; i < LINK_PATH_COUNT; ++i)
    texts[i]->resval.rstring = ReplaceMallocString(texts[i]->resval.rstring, *values[i]);
  return WriteExtendedData(entity, data);
}

bool RemoveApplicationData(const ads_name entity, const char* application) {
  return WriteExtendedData(entity, acutBuildList(XDATA_APPLICATION, application, 0));
}

CString FirstApplicationText(const ads_name entity, const char* application) {
  resbuf* definition = EntityWithApplication(entity, application);
  const resbuf* data = ApplicationData(definition);
  const resbuf* first = data ? data->rbnext : nullptr;
  CString text = first && acutValueKind(first->restype) == ResbufValueKind::String && first->resval.rstring
                     ? CString(first->resval.rstring)
                     : CString();
  acutRelRb(definition);
  return text;
}

CString GroupText(const resbuf* definition, int code) {
  const resbuf* item = FindResbuf(definition, code);
  return item && item->resval.rstring ? CString(item->resval.rstring) : CString();
}

CString EntityHandle(const ads_name entity) {
  resbuf* definition = acdbEntGet(entity);
  CString text = GroupText(definition, 5);
  acutRelRb(definition);
  return text;
}

bool IsOutputDatabasePresent(const CString& outputDatabase) {
  if (outputDatabase.IsEmpty()) return false;
  return IsOdbcConnectText(UpperCopy(outputDatabase)) || FileExists(outputDatabase);
}

bool DaoEngineReady() {
  if (IsDaoEngineInstalled("3.6")) return true;
  acutPrintf("%s", INSTALL_DAO);
  return false;
}

void ShowDatabaseError(CDaoException* e, CWnd* owner) {
  MessageBoxRequest box;
  box.owner = owner;
  box.caption = "Error";
  box.text = e->m_pErrorInfo->m_strDescription;
  box.flags = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
  AfxGetUiDriver().ShowMessageBox(box);
  e->Delete();
}

std::vector<CString> TextFieldNames(CDaoDatabase& database, const CString& table) {
  CDaoTableDef definition(&database);
  definition.Open(QualifyOdbcTableName(table, &database));
  std::vector<CString> names;
  const short fields = definition.GetFieldCount();
  for (int i = 0; i < fields; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    if (info.m_nType == dbText) names.push_back(UpperCopy(info.m_strName));
  }
  definition.Close();
  return names;
}

int CountTextFields(CDaoDatabase& database, const CString& table, std::initializer_list<const char*> names) {
  int count = 0;
  for (const CString& field : TextFieldNames(database, table))
    if (std::any_of(names.begin(), names.end(), [&](const char* n) { return field == n; })) ++count;
  return count;
}

CString TextOf(const CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return text;
}

bool IsTemplateFeature(CDaoDatabase& templateDb, const CString& feature) {
  const std::vector<CString> tables = UserTableNames(templateDb);
  if (std::find(tables.begin(), tables.end(), "KGIS_SMART_PROMPTING") == tables.end()) return false;
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenSnapshot, "SELECT [GIS_NAME] FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?",
               {COleVariant(feature)});
  const bool defined = !records.IsEOF();
  records.Close();
  return defined;
}

void CloseQuietly(CDaoDatabase& database) {
  try {
    if (database.IsOpen()) database.Close();
  } catch (CDaoException* e) {
    e->Delete();
  }
}
