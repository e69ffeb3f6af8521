// The module's entry point and its LISP function registration.
#pragma once

#include "arx/rx.h"

#define GEOATT_EXPORT __attribute__((visibility("default")))

extern const char* const g_lispFunctionNames[];

// acedDefun of every LISP function of the module; RTERROR at the first failure.
int RegisterLispFunctions();
// acedUndef of every LISP function of the module; always RTNORM.
int UnregisterLispFunctions();
// Runs one call of a module LISP function; 1 when it was the module's.
int InvokeLispFunction();
// The object as a dynamic linker, or null when it is none.
AcRxDynamicLinker* AsDynamicLinker(AcRxObject* object);

extern "C" GEOATT_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId);
