/*
 * Loads the module's resource scripts and icon images into one set, built on first use and handed
 * out as the module's instance handle. CIconDialog gives dialogs their window icon and draws it
 * centred while they are minimised.
 */
#include "core/dialogs/module_resources.h"

#include "arx/ads.h"

bool LoadResourceScripts(CResourceSet& resources, std::string& error) {
  for (const ResourceScript& script : ModuleResourceScripts()) {
    if (!resources.AddScript(script.text, script.name, error)) return false;
  }
  for (const ResourceImage& image : ModuleIconImages()) resources.AddIconImage(image.name, image.bytes);
  return true;
}

HINSTANCE GetModuleInstance() {
  // The initialiser runs once, so a failed load is reported once and later calls get the same
  // empty set.
  static const CResourceSet* resources = [] {
    static CResourceSet loaded;
    std::string error;
    if (!LoadResourceScripts(loaded, error)) {
      acutPrintf("\nError: the dialog resources do not read: %s", error.c_str());
      static CResourceSet none;
      return &none;
    }
    return &loaded;
  }();
  return resources;
}

BEGIN_MESSAGE_MAP(CIconDialog, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CIconDialog::CIconDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_hIcon(AfxLoadIcon(IDI_GEOATT)) {}

BOOL CIconDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  return TRUE;
}

void CIconDialog::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, dc.GetSafeHdc(), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  CRect client;
  GetClientRect(&client);
  // Adding 1 rounds an odd gap up: a width of 101 gives (101 - 32 + 1) / 2 = 35.
  dc.DrawIcon((client.Width() - iconWidth + 1) / 2, (client.Height() - iconHeight + 1) / 2, m_hIcon);
}
