// What the link commands share about entities and databases: the leading
// texts of an entity's link, the group key of a link, the removal of one
// application's data, and the output database as a file or a data source.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "dao/dao.h"
#include "mfc/cstring.h"
#include "mfc/wnd.h"

constexpr const char* COLLECTOR_LINK_APPLICATION = "KGISVX_GIS_2000";
constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";
constexpr const char* INSTALL_DAO = "\nPlease install DAO 3.6...";

// The first three texts of a link: the databases and the feature it names.
struct LinkPaths {
  CString templatePath;
  CString outputDatabase;
  CString feature;
};

// The entity's link paths as stored; false when it has no link data under
// the module's application or they hold fewer than three texts.
bool ReadLinkPaths(const ads_name entity, LinkPaths& paths);

// "TEMPLATE|OUTPUT|FEATURE", each upper-cased.
CString LinkGroupKey(const LinkPaths& paths);

// Replaces the first three texts of the entity's link (key field and value
// stay) and writes it back; false when the entity has no readable link or
// the host refuses the change.
bool ReplaceLinkPaths(const ads_name entity, const LinkPaths& paths);

// Removes the entity's data under `application`, keeping every other group.
bool RemoveApplicationData(const ads_name entity, const char* application);

// The text of the first item after the application name under `application`,
// or empty when there are none.
CString FirstApplicationText(const ads_name entity, const char* application);

// The text of the definition's first group `code`, or empty.
CString GroupText(const resbuf* definition, int code);

// The entity's handle (group 5).
CString EntityHandle(const ads_name entity);

// TRUE when the output database is there: an existing file, or a connect
// text to an ODBC data source (which the database layer checks on opening).
bool IsOutputDatabasePresent(const CString& outputDatabase);

// "\nPlease install DAO 3.6..." and false when the engine is not registered.
bool DaoEngineReady();

// The upper-cased names of the table's text fields, in field order.
std::vector<CString> TextFieldNames(CDaoDatabase& database, const CString& table);

// The number of text fields of the table whose upper-cased names are among `names`.
int CountTextFields(CDaoDatabase& database, const CString& table, std::initializer_list<const char*> names);

// TRUE when the open template defines the feature (a KGIS_SMART_PROMPTING row).
bool IsTemplateFeature(CDaoDatabase& templateDb, const CString& feature);

// Closes the database if it is open; an error on closing is dropped.
void CloseQuietly(CDaoDatabase& database);

// The window's text.
CString TextOf(const CWnd& window);

// The error's description in an "Error" box (warning icon, on top) owned by
// `owner`; the exception is deleted.
void ShowDatabaseError(CDaoException* e, CWnd* owner);
