/*
 * Checks that CheckHR turns known failure codes into log lines and ignores others, and that
 * ErrorBox formats and limits its text, which is captured from stderr.
 */
#include "framework/ErrorReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "framework/Log.h"
#include "platform/window/Window.h"

namespace {

// Calling back() on an empty queue is undefined, so an empty string stands for no line yet.
std::string LastLog() { return g_LogQueue.Lines().empty() ? "" : g_LogQueue.Lines().back(); }

TEST(ErrorReport, CheckHRLogsTheNineNames) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0x80004003u, "E_POINTER"},       {0x80004005u, "E_FAIL"},
      {0x8000FFFFu, "E_UNEXPECTED"},    {0x8007000Eu, "E_OUTOFMEMORY"},
      {0x80070057u, "E_INVALIDARG"},    {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
      {0x8876086Au, "D3DERR_NOTAVAILABLE"}, {0x8876086Cu, "D3DERR_INVALIDCALL"},
      {0x88760B59u, "D3DXERR_INVALIDDATA"},
  };
  for (const auto& [code, name] : cases) {
    CheckHR(static_cast<int32_t>(code));
    EXPECT_EQ(LastLog(), std::string("[ : 0] ") + name + "\n");
  }
  // Comparing the line count catches a new entry even if its text equals the last one.
  size_t before = g_LogQueue.Lines().size();
  CheckHR(0);
  CheckHR(static_cast<int32_t>(0x88760868u));  // D3DERR_DEVICELOST is not one of them
  EXPECT_EQ(g_LogQueue.Lines().size(), before);
}

TEST(ErrorReport, ErrorBoxFormatsAtMost1023Bytes) {
  setenv("VELUNE_MSGBOX", "", 1);
  platform::ResetWindowsForTest();
  testing::internal::CaptureStderr();
  ErrorBox(":%s %d", "AXIS", 7);
  // The first call fits whole; this one passes 2000 characters and keeps 1023.
  ErrorBox("%s", std::string(2000, 'x').c_str());
  std::string err = testing::internal::GetCapturedStderr();
  unsetenv("VELUNE_MSGBOX");
  EXPECT_EQ(err, "messagebox: : :AXIS 7\nmessagebox: : " + std::string(1023, 'x') + "\n");
}

}  // namespace
