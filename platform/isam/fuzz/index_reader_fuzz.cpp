// Feeds arbitrary bytes to the index reader as an index file: it is refused
// or read and changed, and the process never ends on it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/index_exercise.h"

namespace {

std::string FuzzFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/isam_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made) + "/input.idx";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzFile();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  isam::ExerciseIndexFile(path);
  return 0;
}
