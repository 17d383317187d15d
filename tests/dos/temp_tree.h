// A temporary directory tree for the DOS service tests, mapped to drive D:, with the DOS
// state reset around each test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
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
  // A file of `size` bytes (sparse) last written at the given local time.
  void MakeStamped(const std::string& rel, int64_t size, int year, int month, int day, int hour,
                   int min) const {
    MakeFile(rel);
    ASSERT_EQ(truncate(Native(rel).c_str(), size), 0);
    Stamp(rel, year, month, day, hour, min);
  }
  // The last write time, in local time, as the directory search packs it.
  void Stamp(const std::string& rel, int year, int month, int day, int hour, int min) const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_isdst = -1;
    timeval tv[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
    ASSERT_EQ(utimes(Native(rel).c_str(), tv), 0);
  }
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
