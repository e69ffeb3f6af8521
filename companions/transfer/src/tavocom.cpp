// tavocom /s /batch FILE: sends the files that FILE lists to the data
// collector. FILE holds groups of lines "Local=<file here>",
// "Remote=<path on the collector, folders separated by \>" and "Upload=1".
// The collector's memory is the folder named by TAVOCOM_COLLECTOR_DIR, or
// else by the line "Collector=<folder>" of tavocom.ini beside the program.
// Exits 0 when every file arrived, 1 on any failure (said on stderr), 2 on a
// wrong command line.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/safe_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* COLLECTOR_VARIABLE = "TAVOCOM_COLLECTOR_DIR";

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

// The value of the first "key=" line of `path`, or empty.
std::string ReadKey(const fs::path& path, const std::string& key) {
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    line = WithoutLineEnd(line);
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

fs::path ProgramFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

fs::path CollectorFolder() {
  if (const char* folder = std::getenv(COLLECTOR_VARIABLE); folder && *folder) return folder;
  return ReadKey(ProgramFolder() / "tavocom.ini", "Collector");
}

// The remote path as a relative path under the collector; empty when a piece
// is empty or would leave the folder.
fs::path RemotePath(const std::string& remote) {
  fs::path path;
  std::stringstream pieces(remote);
  for (std::string piece; std::getline(pieces, piece, '\\');) {
    if (piece.empty() || piece == "." || piece == ".." || piece.find('/') != std::string::npos) return {};
    path /= piece;
  }
  return path;
}

bool Deliver(const std::string& local, const std::string& remote, const fs::path& collector) {
  const fs::path relative = RemotePath(remote);
  if (relative.empty()) {
    std::cerr << "tavocom: bad remote path: " << remote << "\n";
    return false;
  }
  std::ifstream source(local, std::ios::binary);
  if (!source) {
    std::cerr << "tavocom: cannot read " << local << "\n";
    return false;
  }
  std::stringstream content;
  content << source.rdbuf();
  const fs::path target = collector / relative;
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  std::string why;
  if (error || !base::ReplaceFileSafely(target.string(), content.str(), &why)) {
    std::cerr << "tavocom: cannot write " << target.string() << ": " << (error ? error.message() : why) << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string batch;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "/batch" && i + 1 < argc) batch = argv[++i];
    else if (arg != "/s") {
      std::cerr << "tavocom: unknown argument " << arg << "\n";
      return 2;
    }
  }
  if (batch.empty()) {
    std::cerr << "usage: tavocom /s /batch FILE\n";
    return 2;
  }
  const fs::path collector = CollectorFolder();
  if (collector.empty() || !fs::is_directory(collector)) {
    std::cerr << "tavocom: no data collector folder (set " << COLLECTOR_VARIABLE << ")\n";
    return 1;
  }
  std::ifstream file(batch);
  if (!file) {
    std::cerr << "tavocom: cannot read " << batch << "\n";
    return 1;
  }
  bool allDelivered = true;
  std::string local, remote;
  for (std::string line; std::getline(file, line);) {
    line = WithoutLineEnd(line);
    if (line.rfind("Local=", 0) == 0) local = line.substr(6);
    else if (line.rfind("Remote=", 0) == 0) remote = line.substr(7);
    else if (line.rfind("Upload=", 0) == 0) {
      if (line == "Upload=1") allDelivered = Deliver(local, remote, collector) && allDelivered;
      local.clear();
      remote.clear();
    }
  }
  return allDelivered ? 0 : 1;
}
