// The host's programming interface: result buffers, status codes, the host
// allocator, LISP functions and variables, user input, selection sets, entity
// access, symbol tables, system variables and host commands.
//
// Every function here works on the current document (see arx/host.h).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---- value and status codes -------------------------------------------------

constexpr short RTNONE = 5000;
constexpr short RTREAL = 5001;
constexpr short RTPOINT = 5002;
constexpr short RTSHORT = 5003;
constexpr short RTANG = 5004;
constexpr short RTSTR = 5005;
constexpr short RTENAME = 5006;
constexpr short RTPICKS = 5007;
constexpr short RTORINT = 5008;
constexpr short RT3DPOINT = 5009;
constexpr short RTLONG = 5010;
constexpr short RTVOID = 5014;
constexpr short RTLB = 5016;
constexpr short RTLE = 5017;
constexpr short RTDOTE = 5018;
constexpr short RTNIL = 5019;
constexpr short RTDXF0 = 5020;
constexpr short RTT = 5021;
constexpr short RTRESBUF = 5023;

constexpr int RTNORM = 5100;
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;
constexpr int RTREJ = -5003;
constexpr int RTFAIL = -5004;
constexpr int RTKWORD = -5005;
constexpr int RTINPUT = -5008;

// acedInitGet control bits
constexpr int RSG_NONULL = 1;
constexpr int RSG_NOZERO = 2;
constexpr int RSG_NONEG = 4;
constexpr int RSG_OTHER = 128;

// ---- result buffers ---------------------------------------------------------

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = long[2];  // [0] object id, [1] owning database or selection-set tag
using ads_pointp = ads_real*;
using ads_namep = long*;

struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  char* rstring;
  long rlname[2];
  long rlong;
  ads_binary rbinary;
  unsigned char ihandle[8];
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

// The kind of value a DXF group code or an RT code carries in a resbuf.
enum class ResbufValueKind { None, Real, Point, Short, Long, String, Name, Binary };
ResbufValueKind acutValueKind(int restype);

// ---- the host allocator -----------------------------------------------------
// Everything handed to or taken from the host: result-buffer lists, their
// strings, strings in argument lists.

void* acad_malloc(size_t size);
void* acad_calloc(size_t count, size_t size);
void* acad_realloc(void* block, size_t size);
void acad_free(void* block);
char* acad_strdup(const char* text);

resbuf* acutNewRb(int restype);
int acutRelRb(resbuf* list);
// A list built from (code, value) pairs closed by 0 or RTNONE; RTLB, RTLE,
// RTDOTE, RTNIL, RTT and RTVOID take no value. Strings are copied.
resbuf* acutBuildList(int restype, ...);
resbuf* acutBuildListV(int restype, va_list values);  // the same from a va_list
resbuf* acutNewString(const char* text);              // an RTSTR buffer holding a copy

namespace arx {
// Live blocks of the host allocator, so a test can assert that a call
// released everything it took.
long LiveAllocationCount();
// A list the host lends out (the arguments of a LISP call): acutRelRb of it
// does nothing until the host takes it back with ReclaimList, which frees it.
void LendList(resbuf* list);
void ReclaimList(resbuf* list);
}  // namespace arx

// ---- output -----------------------------------------------------------------

int acutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int acedPrompt(const char* text);
int acedAlert(const char* text);
void acdbFail(const char* text);

// ---- LISP functions and variables -------------------------------------------

// acedDefun/acedUndef work while the host has a module's message in hand (the
// module owns the definition) and on the current document.
int acedDefun(const char* name, short code);
int acedUndef(const char* name, short code);
int acedGetFunCode();
resbuf* acedGetArgs();  // the host's copy, freed after the call; releasing it is harmless
int acedRetInt(int value);
int acedRetReal(ads_real value);
int acedRetStr(const char* text);
int acedRetName(const ads_name name, int type);
int acedRetPoint(const ads_point point);
int acedRetList(const resbuf* list);
int acedRetNil();
int acedRetT();
int acedRetVoid();
int acedRetVal(const resbuf* value);
int acedInvoke(const resbuf* args, resbuf** result);
// *value is a copy the caller releases; an unbound (or nil) variable gives
// RTERROR with *value null. acedPutSym copies the value; nil unbinds.
int acedGetSym(const char* name, resbuf** value);
int acedPutSym(const char* name, resbuf* value);
int acedArxLoad(const char* path);
int acedArxUnload(const char* name);
resbuf* acedArxLoaded();

// ---- user input ------------------------------------------------------------

int acedInitGet(int controlBits, const char* keywords);
int acedGetString(int allowSpaces, const char* prompt, char* result);  // result holds 2049 chars
int acedGetKword(const char* prompt, char* result);
int acedGetInput(char* result);
int acedGetInt(const char* prompt, int* result);
int acedGetReal(const char* prompt, ads_real* result);
int acedGetPoint(const ads_point base, const char* prompt, ads_point result);
int acedEntSel(const char* prompt, ads_name entity, ads_point picked);

// ---- selection sets ----------------------------------------------------------

// mode: nullptr (interactive), "X" (whole drawing), "F" fence, "C" crossing,
// "W" window, "WP"/"CP" window and crossing polygons, "L" last, "P" previous,
// "I" implied. pt1 is a point or, for "F" and the polygon modes, a point list
// (resbuf chain of RTPOINT/RT3DPOINT).
int acedSSGet(const char* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name selectionSet);
int acedSSAdd(const ads_name entity, const ads_name selectionSet, ads_name result);
int acedSSDel(const ads_name entity, const ads_name selectionSet);
int acedSSName(const ads_name selectionSet, long index, ads_name entity);
int acedSSLength(const ads_name selectionSet, long* length);
int acedSSMemb(const ads_name entity, const ads_name selectionSet);
int acedSSFree(const ads_name selectionSet);
int acutWcMatch(const char* text, const char* pattern);

// ---- entities ---------------------------------------------------------------

resbuf* acdbEntGet(const ads_name entity);
resbuf* acdbEntGetX(const ads_name entity, const resbuf* applications);
int acdbEntMod(const resbuf* list);
int acdbEntUpd(const ads_name entity);
int acdbEntNext(const ads_name entity, ads_name next);  // entity null or zero: the first
int acdbEntLast(ads_name entity);
int acdbEntDel(const ads_name entity);  // deletes, or undeletes a deleted entity
int acdbHandEnt(const char* handle, ads_name entity);
int acdbEntMake(const resbuf* list);
int acdbRegApp(const char* application);
resbuf* acdbTblNext(const char* table, int rewind);
resbuf* acdbTblSearch(const char* table, const char* name, int setNext);
int acdbNameClear(ads_name name);
int acdbNameSet(const ads_name from, ads_name to);
int acdbNameNil(const ads_name name);
int acedRedraw(const ads_name entity, int mode);

// ---- system variables, host commands, geometry ------------------------------

int acedGetVar(const char* name, resbuf* value);  // a string value is the caller's (acad_free)
int acedSetVar(const char* name, const resbuf* value);
int acedCommand(int restype, ...);  // (code, value) pairs closed by RTNONE or 0
int acedCmd(const resbuf* list);
ads_real acutDistance(const ads_point a, const ads_point b);
int acdbWcs2Ucs(const ads_point from, ads_point to, bool isVector);
int acdbUcs2Wcs(const ads_point from, ads_point to, bool isVector);
int acedGetWinNum(int x, int y);
int acedCoordFromPixelToWorld(int windowNumber, int pixelX, int pixelY, ads_point world);

// ---- status-bar progress meter ----------------------------------------------

int acedSetStatusBarProgressMeter(const char* label, int minPos, int maxPos);
int acedSetStatusBarProgressMeterPos(int pos);
void acedRestoreStatusBar();

// ---- windows of the host ------------------------------------------------------
// Opaque handles of the main frame, the active document window and the docked
// command line, as owners for dialogs and message boxes.
void* adsw_acadMainWnd();
void* adsw_acadDocWnd();
void* acedGetAcadDockCmdLine();
