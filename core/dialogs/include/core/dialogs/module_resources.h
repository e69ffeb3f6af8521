// The module's resources: the dialog templates and icons of res/, built into
// the module, and the base of its dialogs.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "res/resource.h"

struct ResourceScript {
  const char* name;
  const char* text;
};

// The scripts of res/ as the build took them in: resource.h, then *.rc.
const std::vector<ResourceScript>& ModuleResourceScripts();

struct ResourceImage {
  const char* name;  // as ICON statements name it, from res/
  std::string bytes;
};

// The icons' pictures of res/icons.
const std::vector<ResourceImage>& ModuleIconImages();

// Reads every script and icon picture into `resources`; false with the first error.
bool LoadResourceScripts(CResourceSet& resources, std::string& error);

// The module's resources, read once; what a resource guard switches in. A
// script that does not read is reported once on the command line, and the
// module then has no dialogs.
HINSTANCE GetModuleInstance();

// A dialog of the module with its icon (resource IDI_GEOATT) as the large and
// the small icon, drawn centred in the client area while minimised.
class CIconDialog : public CDialog {
 public:
  CIconDialog(UINT templateId, CWnd* parent);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;  // the base initialisation and the icons
  void OnPaint();

  HICON m_hIcon;
};
