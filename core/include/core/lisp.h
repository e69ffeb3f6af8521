// Talking to the host: LISP variables, result-buffer lists, entity changes and
// the modules that the host has loaded.
#pragma once

#include "arx/ads.h"
#include "mfc/cstring.h"
#include "mfc/types.h"

// TRUE when the LISP variable holds a text or a number; `out` receives it as
// text ("%d", "%f", "%ld"), else the empty text. An unset "lspdir$" falls back
// to "kc_lspdir$".
BOOL GetLispVariable(CString& out, const char* name);

// The value of the LISP variable when it holds a text, else empty.
CString GetLispText(const char* name);

// Sets the LISP variable to the text; a failure is reported on the command line.
void SetLispString(const char* name, const char* value);

// The first item of `list` (which may be null) whose type code is `code`.
resbuf* FindResbuf(resbuf* list, int code);
const resbuf* FindResbuf(const resbuf* list, int code);

// acdbEntMod, once more after a regeneration when the host rejected the change
// with ERRNO 23; the status of the last try.
int EntModWithRegen(const resbuf* entity);

// TRUE when the host lists the module as loaded; a name without a "." means
// the name with ".arx". Names compare without regard to case.
BOOL IsArxLoaded(const char* name);

void AppendArxExtension(CString& name);

// TRUE when the companion module `file` is loaded, loading it from the
// module's own folder when the host has not yet.
BOOL LoadCompanionModule(const char* file);

// The user's selection of objects into `set`; false, with the message
// "Invalid selection! Please try again!", when there is none.
bool SelectObjects(ads_name set);
