#pragma once
// A fresh current folder for the files the engine writes beside itself, and the log lines that
// a step adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Log.h"
#include "platform/sys/Path.h"
#include "support/TempDir.h"

class SceneFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(platform::FromHostPath(dir_.path().string())));
    logStart_ = g_LogQueue.Lines().size();
  }
  void TearDown() override { platform::SetCurrentFolder(saved_); }

  std::vector<std::string> NewLogLines() const {
    const auto& lines = g_LogQueue.Lines();
    return std::vector<std::string>(lines.begin() + static_cast<long>(logStart_), lines.end());
  }

  TempDir dir_;

 private:
  std::string saved_;
  size_t logStart_ = 0;
};
