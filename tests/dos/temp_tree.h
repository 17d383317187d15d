// A temporary directory tree for the DOS service tests, mapped to drive D:, with the DOS
// state reset around each test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/drives.h"

class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::ResetDosState();
    std::string tmpl = (std::filesystem::temp_directory_path() / "zemdos-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    dos::AddDrive('D', root_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    dos::ResetDosState();
  }

  std::string Native(const std::string& rel) const { return root_ + "/" + rel; }
  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(Native(rel)); }
  void MakeFile(const std::string& rel, const std::string& bytes = "") const {
    std::ofstream(Native(rel), std::ios::binary) << bytes;
  }
  std::string Contents(const std::string& rel) const {
    std::ifstream in(Native(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Native names in the directory, sorted.
  std::vector<std::string> Listing(const std::string& rel = "") const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(Native(rel)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
};
