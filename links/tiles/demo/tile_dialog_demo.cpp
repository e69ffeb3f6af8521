// Shows the every-tile dialog in a UI driver and prints what was chosen:
//
//   tile_dialog_demo qt                (a window; needs a display)
//   tile_dialog_demo script:FILE       (the steps of a batch file, ui/script.h)
//
// The loop is the one a command runs: a turn of the dialog every 10 ms until
// an action ends it.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "every_tile_dialog.h"
#include "ui/driver.h"
#include "ui/scripted_driver.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s qt|script:FILE\n", argv[0]);
    return 2;
  }
  std::string error;
  std::string notice;
  std::unique_ptr<CUiDriver> driver = ui::MakeUiDriver(argv[1], error, &notice);
  if (!driver) {
    std::fprintf(stderr, "%s\n", error.empty() ? notice.c_str() : error.c_str());
    return 2;
  }
  CUiDriverScope scope(*driver);
  CTileDlg dialog;
  if (!dialog.Create(0, 0, 0, true, false, false, true)) {
    std::fprintf(stderr, "the dialog's window could not be made\n");
    return 1;
  }
  AddEveryTile(dialog);
  dialog.ShowTiles(true);
  while (dialog.running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    dialog.StartDialog();
  }
  std::printf("result %d\n", dialog.result);
  for (const char* key : {"key", "layers", "handles", "tidy"}) {
    std::string value;
    dialog.GetTileValue(key, value);
    std::printf("%s=%s\n", key, value.c_str());
  }
  auto* scripted = dynamic_cast<ui::ScriptedDriver*>(driver.get());
  if (scripted && !scripted->ErrorText().empty()) {
    std::fprintf(stderr, "%s", scripted->ErrorText().c_str());
    return 1;
  }
  return 0;
}
