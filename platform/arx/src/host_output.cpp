// The command line: printed text goes to the sink and the transcript; alerts
// are recorded and shown.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/host.h"
#include "base/format.h"

namespace {

void PrintToStdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::function<void(const std::string&)> g_sink = PrintToStdout;
std::string g_transcript;
std::vector<std::string> g_alerts;

void ShowAlertOnSink(const std::string& text) {
  if (g_sink) g_sink("\n" + text + "\n");
}
std::function<void(const std::string&)> g_alertHandler = ShowAlertOnSink;

void Emit(const std::string& text) {
  g_transcript += text;
  if (g_sink) g_sink(text);
}

}  // namespace

namespace arx {

void SetOutputSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }
const std::string& Transcript() { return g_transcript; }
void ClearTranscript() { g_transcript.clear(); }
const std::vector<std::string>& Alerts() { return g_alerts; }
void ClearAlerts() { g_alerts.clear(); }
void SetAlertHandler(std::function<void(const std::string&)> handler) { g_alertHandler = std::move(handler); }

}  // namespace arx

int acutPrintf(const char* format, ...) {
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  std::string text = base::FormatV(format, args);
  va_end(args);
  Emit(text);
  return static_cast<int>(text.size());
}

int acedPrompt(const char* text) {
  if (!text) return RTERROR;
  Emit(text);
  return RTNORM;
}

int acedAlert(const char* text) {
  if (!text) return RTERROR;
  g_alerts.emplace_back(text);
  if (g_alertHandler) g_alertHandler(text);
  return RTNORM;
}

void acdbFail(const char* text) {
  if (text) Emit(text);
}
