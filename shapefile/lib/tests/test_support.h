// Helpers for the shapefile library tests: a scratch folder and raw file bytes.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// gtest builds a new fixture object for each test, so tests do not share a folder.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "shplib_XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and folder_
    // is taken only after it has returned.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting lets a test compare the result
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each shifted byte is widened to uint32_t first, since 0x80 or more shifted by 24 would not fit a
// signed int. Bytes 00 00 27 0A give 0x270A, which is 9994. The caller keeps at + 3 inside the
// vector.
inline int32_t BigInt32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3]);
}

inline int32_t LittleInt32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(uint32_t{b[at + 3]} << 24 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 1]} << 8 | b[at]);
}

// memcpy works at any alignment and takes the bytes in the machine's own order.
inline double DoubleAt(const Bytes& b, size_t at) {
  double value;
  std::memcpy(&value, b.data() + at, sizeof value);
  return value;
}

// Overwrites four bytes that must exist already; through the unsigned cast -1 becomes FF FF FF FF.
inline void PutBigInt32(Bytes& b, size_t at, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

inline void PutLittleInt32(Bytes& b, size_t at, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::string TextAt(const Bytes& b, size_t at, size_t length) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), length);
}

inline int RunProgram(const std::vector<std::string>& argv, std::string& output);

// Switches the numbers of the C library to a decimal comma (a German locale
// compiled into `folder`) for the life of the object, as a GUI toolkit does.
class CommaDecimalLocale {
 public:
  explicit CommaDecimalLocale(const std::string& folder) {
    std::string output;
    if (RunProgram({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.UTF-8"}, output) != 0) return;
    // The C library consults LOCPATH while setlocale runs, so the variable has to be set first.
    // Under the new locale 1.5 prints as 1,5.
    setenv("LOCPATH", folder.c_str(), 1);
    active_ = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  ~CommaDecimalLocale() {
    setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
  }
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

// Runs a program without a shell; returns its exit status (-1 when it cannot
// run) and its standard output.
inline int RunProgram(const std::vector<std::string>& argv, std::string& output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child;
  // posix_spawn does not search PATH, so argv[0] must be a path to the program.
  int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Until the parent drops its own write end, read cannot report the end of the output.
  close(pipeEnds[1]);
  output.clear();
  char chunk[4096];
  ssize_t got;
  while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0) output.append(chunk, got);
  close(pipeEnds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  // The wait comes after the pipe is drained, because a child blocked on a full pipe would never
  // exit.
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
