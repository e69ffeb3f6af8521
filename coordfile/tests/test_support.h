// What the coordinate-file tests share: a scratch folder, a host document, and
// small file builders.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "arx/ads.h"
#include "arx/host.h"

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "coord-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A host with one empty drawing, quiet output, a clean transcript and the
// subsystem's settings at their initial values.
class HostSession {
 public:
  HostSession();
  ~HostSession();
  std::string Output() const { return arx::Transcript(); }
  void SetLispShort(const char* name, short value);
  void SetLispString(const char* name, const char* value);

 private:
  arx::Document* document_ = nullptr;
};
