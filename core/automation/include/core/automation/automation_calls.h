// The module's late-bound calls into automation servers of companion
// libraries: the forms libraries, and any library that a LISP program names
// through operation 12. Every call passes one text, as a one-element string
// array, and expects one text back, which lands in g_automationResult
// (host-allocated; its reader releases it). The variants and their
// functions are in "automation/automation.h".
#pragma once

#include "automation/types.h"

// Finds the class progId1 + "." + progId2 (registering the library at
// `dllPath` when the class is not known), creates the object, looks `method`
// up and invokes it with `argument`. `result` may be null. 1 when the method
// ran and succeeded; 0 otherwise, and a message has then been printed or the
// method's failure is the caller's to report.
int CallAutomationMethod(const char* dllPath, const char* progId1, const char* progId2, const char* method,
                         VARIANT* argument, VARIANT* result);

// Calls `method` with the one text `argument`; on success g_automationResult
// holds the result text, otherwise it is null and the failure was reported.
// 1 when g_automationResult was filled, else 0.
int CallFormsDll(const char* dllPath, const char* progId1, const char* progId2, const char* method,
                 const char* argument);

// Operation 12: (12 dllPath progId1 progId2 method argument), read from the
// LISP arguments. Returns the result text to LISP; "" when fewer than five
// non-empty texts were given; nil when the call failed.
void CallAutomationFromLisp();

// Loads the library and runs its DllRegisterServer: 0 registered,
// 2 OleInitialize failed, 3 the library cannot be loaded, 4 it has no
// DllRegisterServer, 5 DllRegisterServer failed.
int RegisterComServer(const char* dllPath);

// A CoTaskMemAlloc copy of an ANSI text as wide text (the caller frees it with
// CoTaskMemFree); a null text gives null and S_OK.
HRESULT AnsiToUnicode(const char* text, LPOLESTR* wide);
// A host-allocated ANSI copy of a wide text (the caller frees it with
// acad_free); a null text gives null and S_OK.
HRESULT UnicodeToAnsi(LPCOLESTR wide, char** text);

// TRUE when `value` converts into `type`.
BOOL IsVariantOfType(const VARIANT* value, VARTYPE type);
