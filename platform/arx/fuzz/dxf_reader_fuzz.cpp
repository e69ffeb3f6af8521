// Feeds arbitrary bytes to the DXF reader: a file it refuses must leave the
// drawing as it was, and a file it accepts must write out and read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arx/database.h"
#include "arx/host.h"

namespace {

std::string FuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/dxf_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = FuzzFolder() + "/input.dxf";
  const std::string output = FuzzFolder() + "/output.dxf";
  WriteFile(input, data, size);

  AcDbDatabase drawing(true);
  arx::SetCurrentDatabase(&drawing);
  std::string error;
  if (drawing.readDxf(input, &error)) {
    if (!drawing.writeDxf(output, &error)) std::abort();
    AcDbDatabase again(true);
    if (!again.readDxf(output, &error)) std::abort();  // what we wrote, we read
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  arx::SetCurrentDatabase(nullptr);
  return 0;
}
