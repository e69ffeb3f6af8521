#include "dbutil/grid_handover.h"

void RunPreviewGrid(CWnd*, const PreviewRequest&) {}

void RunAsciiImport(CWnd*, const CString&, const CString&) {}
