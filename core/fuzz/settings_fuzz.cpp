// Arbitrary geoatt.ini contents, then one write: the value written must read
// back, and every other setting must read as it did before.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/module_settings.h"
#include "core/text_file.h"

namespace {

const std::string& SettingsPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/geoatt-settings-fuzz-" + std::to_string(getpid()) +
           ".ini";
  }();
  return path;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Input: one byte for the setting id, the value up to the first NUL byte,
// then the file's contents.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int id = data[0] % MODULE_SETTING_COUNT;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t end = rest.find('\0');
  CString value(rest.substr(0, end));
  std::string contents = end == std::string::npos ? "" : rest.substr(end + 1);

  const std::string& path = SettingsPath();
  Require(WriteFileReplacing(path, contents));
  CString before[MODULE_SETTING_COUNT];
  for (int other = 0; other < MODULE_SETTING_COUNT; ++other) before[other] = ReadModuleSettingFrom(path, other);

  if (WriteModuleSettingTo(path, value, id)) {
    CString expected = id == SETTING_LAST_IMAGE_FOLDER ? CString(value).Trim() : CString(value).TrimRight();
    Require(ReadModuleSettingFrom(path, id) == expected);
    for (int other = 0; other < MODULE_SETTING_COUNT; ++other) {
      if (other != id) Require(ReadModuleSettingFrom(path, other) == before[other]);
    }
  } else {
    Require(ReadModuleSettingFrom(path, id) == before[id]);
  }
  unlink(path.c_str());
  return 0;
}
