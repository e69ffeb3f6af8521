// Dialog tests: a fresh document and user folder, a registry file of the
// test's own, the module's resources switched in and the scripted UI driver.
#pragma once

#include <cstdlib>
#include <string>

#include "core/dialogs/module_resources.h"
#include "core/dispatch.h"
#include "core_test/template_database.h"
#include "host_fixture.h"
#include "registry/registry.h"
#include "ui/scripted_driver.h"

namespace dialog_test {

using core_test::MakeDatabase;

inline bool IsSqliteFile(const std::string& content) { return content.rfind("SQLite format 3", 0) == 0; }

}  // namespace dialog_test

// Fixtures of the dialog tests share this set-up.
template <class Base>
class DialogTestBase : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ::setenv("GEOATT_REGISTRY_FILE", this->PathOf("registry.reg").c_str(), 1);
    g_chooserStartFolder.Empty();
    g_pickList.RemoveAll();
    this->SetLispText("tmpdir$", this->folder_ + "/");
  }

  void TearDown() override {
    g_chooserStartFolder.Empty();
    g_pickList.RemoveAll();
    ReleaseSmartPromptStrings();
    ::unsetenv("GEOATT_REGISTRY_FILE");
    Base::TearDown();
  }

  std::string GpsIni() const { return this->PathOf("gps.ini"); }
  void Touch(const std::string& path, const std::string& content = "x") { this->WriteFile(path, content); }
  static void RemoveDaoEngine() { RegDeleteKeyA(HKEY_CLASSES_ROOT, "DAO.DBEngine.36"); }

  CResourceHandleOverride resources_{GetModuleInstance()};
  ui::ScriptedDriver driver_;
  CUiDriverScope driverScope_{driver_};
};

using DialogFixture = DialogTestBase<HostFixture>;
