/*
 * Gives each test its own empty directory and, since gtest builds a new fixture object per test,
 * its own Code4. SetUp makes the directory, path() names files inside it, and TearDown deletes it.
 */
#pragma once
// A temporary folder and an engine instance for the compatibility tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "compat/d4all.h"

class CompatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running at once apart. Parameterized tests have '/' in
    // their names, which would otherwise turn into nested directories.
    std::string leaf =
        "compat_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    for (char& c : leaf)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Must come before the folder is removed, so the engine is shut down while its files still
    // exist.
    cb.initUndo();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeFile(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
  Code4 cb;
};
