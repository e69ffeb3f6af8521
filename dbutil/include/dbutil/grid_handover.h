// Where the utilities dialog hands its work to the dialogs that show and
// edit imported values: the "Preview/Edit Values" grid and the "Import ASCII
// Data" dialog.
#pragma once

#include "mfc/afxwin.h"
#include "mfc/cstring.h"

enum PreviewMode : int {
  PREVIEW_TABLE = 1,    // the rows of a table of the output database
  PREVIEW_FEATURE = 2,  // the note records of a feature beside its stored rows
};

struct PreviewRequest {
  PreviewMode mode = PREVIEW_TABLE;
  BOOL tableMissing = FALSE;  // the feature has no table in the output database yet
  CString databasePath;
  CString tableName;
};

// Runs the grid dialog modally over `parent`.
void RunPreviewGrid(CWnd* parent, const PreviewRequest& request);

// Runs the ASCII import dialog for `asciiPath` into `databasePath`; it fills
// g_noteRecords and g_asciiImportFields for the grid while it runs.
void RunAsciiImport(CWnd* parent, const CString& databasePath, const CString& asciiPath);
