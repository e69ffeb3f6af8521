// Operation 11: the import dialog, then the engine when every choice is there.
#include "core/dialogs/module_resources.h"
#include "core/dispatch.h"
#include "mfc/uidriver.h"
#include "shapefile/import_dialog.h"
#include "shapefile/shp_import.h"

namespace {

constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";

// Points go into a coordinate file and polylines onto a layer, so each kind needs its own target
// besides the four common choices.
bool ChoicesComplete() {
  if (g_importShpPath.IsEmpty() || g_importOutputDb.IsEmpty() || g_importTable.IsEmpty() || g_importShapeType.IsEmpty())
    return false;
  return IsPointTypeName(g_importShapeType) ? !g_importCrdPath.IsEmpty()
                                            : IsPolylineTypeName(g_importShapeType) && !g_importLayer.IsEmpty();
}

}  // namespace

void ImportShpCommand() {
  CResourceHandleOverride resources(GetModuleInstance());
  CImportShpDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  if (dialog.DoModal() == -1) {
    acutPrintf("%s", CANNOT_CREATE_DIALOG);
    return;
  }
  // Also covers Cancel: OnInitDialog empties these globals and only OnOK fills them, so a
  // cancelled dialog ends here without a message.
  if (!ChoicesComplete()) return;
  if (g_importTemplateDb.IsEmpty()) {
    MessageBoxRequest box;
    box.owner = static_cast<CWnd*>(adsw_acadDocWnd());
    box.caption = "Error";
    box.text = "Please run GIS Settings!";
    box.flags = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
    AfxGetUiDriver().ShowMessageBox(box);
    return;
  }
  // These two values travel in the dialog object, which outlives its window; the other choices are
  // passed through the globals.
  ImportShapefile(dialog.elevationField, dialog.createLayer);
}
