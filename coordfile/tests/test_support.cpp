#include "test_support.h"

#include "coordfile/coord_handle.h"

std::vector<std::string> WalkRange(const char* range) {
  std::vector<std::string> ids;
  CoordPoint point;
  g_coordFile.SetPointRange(range);
  while (ids.size() < 10000 && g_coordFile.NextPointInRange(&point)) ids.push_back(point.id);
  return ids;
}

HostSession::HostSession() {
  arx::SetOutputSink([](const std::string&) {});
  arx::SetAlertHandler([](const std::string&) {});
  document_ = arx::NewDocument();
  arx::ActivateDocument(document_);
  arx::ClearTranscript();
  arx::ClearAlerts();
  g_callerConvention = COORD_FORMAT_NEW_CRD;
  g_createParameter = 31;
  ClearNewCrdFormatOverride();
}

HostSession::~HostSession() {
  g_coordFile.CloseCoordFile();
  arx::CloseDocument(document_);
}

void HostSession::SetLispShort(const char* name, short value) {
  resbuf* rb = acutNewRb(RTSHORT);
  rb->resval.rint = value;
  acedPutSym(name, rb);
  acutRelRb(rb);
}

void HostSession::SetLispString(const char* name, const char* value) {
  resbuf* rb = acutNewString(value);
  acedPutSym(name, rb);
  acutRelRb(rb);
}
