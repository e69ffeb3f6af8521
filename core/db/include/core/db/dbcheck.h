// The template database's layout, the creation of new template and output
// databases, and the checks that the database commands run first.
#pragma once

#include "dao/dao.h"
#include "dao/tables.h"
#include "mfc/cstring.h"
#include "mfc/types.h"

// The format digit put before a path in SmartPromptArgs.outputDatabase: "0"
// Access 97, "1" Access 2000.
constexpr char MdbFormatDigit = '0';

// TRUE when the database engine of that version ("3.6" or "3.2") is registered.
BOOL IsDaoEngineInstalled(const CString& version);

// The user tables, as the database layer tells them.
using dao::IsUserTable;
using dao::UserTableNames;

// TRUE when a new file can be made in the folder of `filePath`. The probe has
// a name of its own, so no file that is there is touched.
BOOL IsFolderWritable(const CString& filePath);

// A new empty output database, or a template database with its tables, at
// `path` as it stands (whatever its extension), in the format of the digit
// (MdbFormatDigit's meaning). A path that names a folder is refused with a
// message on the command line.
BOOL CreateMdb(const CString& path, char formatDigit);
BOOL CreateTemplateMdb(const CString& path, char formatDigit);
// The same, for the format digit and path in SmartPromptArgs.outputDatabase.
BOOL CreateMdbFile();
BOOL CreateTemplateMdb();

BOOL IsTemplateMdb(const char* path);
// 1 defined, 0 not defined, -2 the file has no KGIS_SMART_PROMPTING table;
// reads SmartPromptArgs.templatePath and pointDescription.
int FeatureExistsInTemplate();

// The text of outputDatabase fit to keep in link data or settings: a connect
// text without its password.
CString OutputDatabaseToKeep(const char* outputDatabase);
