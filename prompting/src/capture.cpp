#include "prompting/capture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "arx/ads.h"
#include "core/db/dbodbc.h"
#include "core/dispatch.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"

namespace {

// A range reply can name any number of steps; a list longer than this helps
// nobody pick a value.
constexpr size_t MAX_RANGE_VALUES = 1000;

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

// The text before the next "|" (the rest moves past it); "" and the rest
// untouched when there is none.
CString TakeSettingsPart(CString& rest) {
  int bar = rest.Find('|');
  if (bar < 0) return CString();
  CString part = rest.Left(bar);
  rest = rest.Mid(bar + 1);
  return part;
}

// "640x480" gives 640 and 480; a part without "x" gives nothing.
void SplitAtX(const CString& part, CString& x, CString& y) {
  int at = part.Find('x');
  if (at < 0) return;
  x = part.Left(at);
  y = part.Mid(at + 1);
}

// count|index|value|...: the values present, at most `count`; the last
// one runs to the end of the body.
void ReadListedValues(const CString& body, CaptureReply& reply) {
  int first = body.Find('|');
  int second = first < 0 ? -1 : body.Find('|', first + 1);
  if (second < 0) return;
  int count = std::atoi(body.Left(first));
  reply.currentIndex = std::atoi(body.Mid(first + 1, second - first - 1));
  int start = second + 1;
  for (int i = 0; i < count; ++i) {
    int bar = body.Find('|', start);
    bool last = i == count - 1 || bar < 0;
    reply.values.push_back(ShortValueText(last ? body.Mid(start) : body.Mid(start, bar - start)));
    if (last) break;
    start = bar + 1;
  }
}

// min|max|step|current|: the integers of the range; none for a step that
// does not advance.
void ReadRangeValues(const CString& body, CaptureReply& reply) {
  CString rest = body;
  long long minimum = std::atoi(TakeSettingsPart(rest));
  long long maximum = std::atoi(TakeSettingsPart(rest));
  long long step = std::atoi(TakeSettingsPart(rest));
  int bar = rest.Find('|');
  reply.current = ShortValueText(bar < 0 ? rest : rest.Left(bar));
  if (step <= 0) return;
  for (long long value = minimum; value <= maximum && reply.values.size() < MAX_RANGE_VALUES; value += step) {
    CString text;
    text.Format("%lld", value);
    reply.values.push_back(text);
  }
}

CString PairEntry(const CString& x, const CString& y) { return x.IsEmpty() || y.IsEmpty() ? CString() : x + "x" + y; }

}  // namespace

// ---- the module -------------------------------------------------------------------------------

CCaptureModule::CCaptureModule(CWnd* dialog)
    : m_dialog(dialog), m_ready(LoadCompanionModule(CAPTURE_MODULE_FILE) != FALSE) {}

CCaptureModule::~CCaptureModule() {
  if (m_dialog) m_dialog->SetActiveWindow();
}

void InvokeCapture(CaptureOperation operation, const std::vector<CString>& arguments) {
  resbuf* call = acutBuildList(RTSTR, CAPTURE_FUNCTION, RTSHORT, static_cast<int>(operation), 0);
  resbuf* last = call->rbnext;
  for (const CString& argument : arguments) last = last->rbnext = acutNewString(argument);
  resbuf* value = nullptr;
  acedInvoke(call, &value);
  acutRelRb(call);
  acutRelRb(value);
}

CString QueryCapture(int query) {
  resbuf* call = acutBuildList(RTSTR, CAPTURE_FUNCTION, RTSHORT, static_cast<int>(CAPTURE_QUERY), RTSHORT, query, 0);
  resbuf* value = nullptr;
  CString reply;
  if (acedInvoke(call, &value) == RTNORM && value && value->restype == RTSTR)
    reply = TextOrEmpty(value->resval.rstring);
  acutRelRb(call);
  acutRelRb(value);
  return reply;
}

// ---- the values of a capture ----------------------------------------------------------------------

std::array<CString, 6> CaptureArguments(const CString& settings) {
  CString rest = settings;
  CString resolution, scaling, brightness, contrast;
  if (!rest.IsEmpty()) resolution = TakeSettingsPart(rest);
  if (!rest.IsEmpty()) scaling = TakeSettingsPart(rest);
  if (!rest.IsEmpty()) brightness = TakeSettingsPart(rest);
  contrast = rest;
  std::array<CString, 6> values;
  SplitAtX(resolution, values[0], values[1]);
  SplitAtX(scaling, values[2], values[3]);
  values[4] = brightness;
  values[5] = contrast;
  for (CString& value : values)
    if (value.IsEmpty()) value = CAPTURE_NULL;
  return values;
}

// ---- query replies ----------------------------------------------------------------------------------

CaptureReply ParseCaptureReply(const CString& text) {
  CaptureReply reply;
  if (text.IsEmpty()) return reply;
  reply.kind = text[0];
  CString body = text.GetLength() > 2 ? text.Mid(2) : CString();
  switch (reply.kind) {
    case '1':
      reply.values.push_back(ShortValueText(body));
      reply.currentIndex = 0;
      break;
    case '2': ReadListedValues(body, reply); break;
    case '3': ReadRangeValues(body, reply); break;
    default: break;
  }
  return reply;
}

CaptureReply PairCaptureReplies(const CaptureReply& x, const CaptureReply& y) {
  CaptureReply pairs;
  pairs.kind = x.kind;
  pairs.currentIndex = x.currentIndex;
  pairs.current = PairEntry(x.current, y.current);
  size_t count = std::min(x.values.size(), y.values.size());
  for (size_t i = 0; i < count; ++i) pairs.values.push_back(PairEntry(x.values[i], y.values[i]));
  return pairs;
}

CString ShortValueText(CString value) {
  if (value.Find('.') < 0) return value;
  value.TrimRight('0');
  if (!value.IsEmpty() && value[value.GetLength() - 1] == '.') value = value.Left(value.GetLength() - 1);
  return value;
}

// ---- captured files ------------------------------------------------------------------------------------

CString SafeFileNamePart(const CString& text) {
  CString safe = text;
  for (int i = 0; i < safe.GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(safe[i]);
    if (c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|.", c)) safe.SetAt(i, '_');
  }
  return safe;
}

CString CaptureFolder(const char* outputDatabase) {
  if (!IsOdbcConnectText(TextOrEmpty(outputDatabase))) return GetFolderOfPath(TextOrEmpty(outputDatabase));
  CString folder = ReadModuleSetting(SETTING_LAST_IMAGE_FOLDER);
  if (folder.IsEmpty()) GetLispVariable(folder, "usrdir$");
  return folder;
}

// A picture unlinked from its row keeps its file, so a later capture into the
// same slot must not write over it, nor over the JPEG made of it.
CString CaptureTargetPath(const CString& folder, const CString& feature, const CString& key, int number) {
  CString base;
  base.Format("%s_%s_%d", SafeFileNamePart(feature).GetString(), SafeFileNamePart(key).GetString(), number);
  CString name = base;
  for (int copy = 2;
       FileExists(JoinFolderAndName(folder, name + ".bmp")) || FileExists(JoinFolderAndName(folder, name + ".jpg"));
       ++copy)
    name.Format("%s-%d", base.GetString(), copy);
  return JoinFolderAndName(folder, name + ".bmp");
}
