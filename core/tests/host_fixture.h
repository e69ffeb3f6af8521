// A fresh document and an empty temporary folder for each test; the user
// folder (usrdir$) points into it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/host.h"

// Runs `work` in `count` processes at once, each given its number; true
// when every one of them answered true.
template <typename Work>
bool RunInProcesses(int count, Work work) {
  std::vector<pid_t> children;
  for (int number = 0; number < count; ++number) {
    pid_t child = fork();
    if (child == 0) _exit(work(number) ? 0 : 1);
    if (child > 0) children.push_back(child);
  }
  bool all = static_cast<int>(children.size()) == count;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return all;
}

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/geoatt-core-XXXXXX";
    folder_ = mkdtemp(pattern);
    document_ = arx::NewDocument();
    SetUserFolder(folder_ + "/");
    arx::ClearTranscript();
  }

  void TearDown() override {
    arx::CloseAllDocuments();
    std::filesystem::remove_all(folder_);
  }

  void SetUserFolder(const std::string& folder) { SetLispText("usrdir$", folder); }

  static void SetLispText(const char* name, const std::string& text) {
    resbuf* value = acutNewString(text.c_str());
    acedPutSym(name, value);
    acutRelRb(value);
  }

  static void ClearLispVariable(const char* name) { acedPutSym(name, nullptr); }

  // Makes an entity (or a table record) of `type` with `groups`, which are
  // released here; the last entity's name goes to `entity` when given.
  static int MakeEntity(const char* type, resbuf* groups, ads_name entity = nullptr) {
    // Group 0 would end an acutBuildList list, so the type comes first by hand.
    resbuf* definition = acutNewRb(0);
    definition->resval.rstring = acad_strdup(type);
    definition->rbnext = groups;
    int status = acdbEntMake(definition);
    acutRelRb(definition);
    if (status == RTNORM && entity) acdbEntLast(entity);
    return status;
  }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  static std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }

  static void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  std::string folder_;
  arx::Document* document_ = nullptr;
};
