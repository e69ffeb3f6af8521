#include "mfc/winapp.h"

#include <algorithm>
#include <vector>

namespace {
// Applications alive now, in order of construction: a host program and the
// modules that it loads each have one.
std::vector<CWinApp*>& LiveApps() {
  static std::vector<CWinApp*> apps;
  return apps;
}
}  // namespace

CWinApp::CWinApp(const char* appName) : m_appName(appName) { LiveApps().push_back(this); }

CWinApp::~CWinApp() {
  auto& apps = LiveApps();
  apps.erase(std::remove(apps.begin(), apps.end(), this), apps.end());
}

CWinApp* AfxGetApp() { return LiveApps().empty() ? nullptr : LiveApps().back(); }
