// What tests of every layer share: a fresh folder of their own under the
// system's temporary folder, and whole files read and written as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Made empty when constructed, removed with everything in it when destroyed.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "geoatt");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The files in the folder now.
  std::vector<std::filesystem::path> Files() const;

 private:
  std::filesystem::path path_;
};

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace test_support
