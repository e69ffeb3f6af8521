// A temporary folder per test and small helpers for the database tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dao/dao.h"

class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() / ("dao_test_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs work and gives the description and code of the CDaoException it
// throws ("" and 0 when it throws none).
template <typename Work>
std::string DaoError(Work work, long* code = nullptr) {
  try {
    work();
  } catch (CDaoException* e) {
    std::string text = e->m_pErrorInfo->m_strDescription.str();
    if (code) *code = e->m_pErrorInfo->m_lErrorCode;
    e->Delete();
    return text;
  }
  if (code) *code = 0;
  return std::string();
}

// Fails the test with the description of a CDaoException that work throws.
#define EXPECT_NO_DAO_ERROR(work)                    \
  do {                                               \
    std::string daoError_ = DaoError([&] { work; }); \
    EXPECT_EQ(daoError_, "");                        \
  } while (0)
