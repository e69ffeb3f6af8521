// One file asked for with the common file dialog.
#pragma once

#include "mfc/cstring.h"
#include "mfc/types.h"

class CWnd;

// The chosen path, or the empty text when the dialog was cancelled.
CString AskFilePath(CWnd* owner, BOOL open, const char* extension, const char* fileName, DWORD flags,
                    const char* filter, const CString& folder);
