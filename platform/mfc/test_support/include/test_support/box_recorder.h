// A UI driver for tests that keeps every message box and runs no dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "mfc/uidriver.h"

namespace test_support {

class BoxRecorder : public CUiDriver {
 public:
  void RunModalLoop(CDialog&) override {}
  int ShowMessageBox(const MessageBoxRequest& request) override {
    boxes.push_back(request);
    return IDOK;
  }
  bool RunFileDialog(const FileDialogRequest&, std::vector<CString>&) override { return false; }
  std::uint64_t Now() override { return 0; }
  std::vector<MessageBoxRequest> boxes;
};

}  // namespace test_support
