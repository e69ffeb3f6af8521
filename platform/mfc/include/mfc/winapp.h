// CWinApp: the application object of a program or of a loadable module.
#pragma once

#include "mfc/cstring.h"
#include "mfc/types.h"

class CWinApp {
 public:
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }

  const CString m_appName;
};

// The application object constructed last and still alive, or null.
CWinApp* AfxGetApp();

// A loadable module starts its application object when the library is
// loaded and ends it when the library is unloaded: a static instance of this
// guard, defined after the application object, does both.
class CModuleAppLifetime {
 public:
  explicit CModuleAppLifetime(CWinApp& app) : app_(app) { app_.InitInstance(); }
  ~CModuleAppLifetime() { app_.ExitInstance(); }
  CModuleAppLifetime(const CModuleAppLifetime&) = delete;
  CModuleAppLifetime& operator=(const CModuleAppLifetime&) = delete;

 private:
  CWinApp& app_;
};
