/*
 * Formats failure texts for a message box and turns known Direct3D result codes into log lines.
 * ErrorBox and CheckHR share no state: the first reaches the player, the second only the log.
 */
#include "framework/ErrorReport.h"

#include <cstdarg>
#include <cstdio>

#include "framework/Log.h"
#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"

void ErrorBox(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // A longer text is cut to the buffer and still gets its terminating zero.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  platform::MessageBox(nullptr, text, "", platform::kMbOk | platform::kMbIconError);
}

void CheckHR(int32_t result) {
  struct Name {
    platform::HResult code;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {platform::kErrPointer, "E_POINTER"},
      {platform::kErrFail, "E_FAIL"},
      {platform::kErrUnexpected, "E_UNEXPECTED"},
      {platform::kErrOutOfMemory, "E_OUTOFMEMORY"},
      {platform::kErrInvalidArg, "E_INVALIDARG"},
      {platform::kErrOutOfVideoMemory, "D3DERR_OUTOFVIDEOMEMORY"},
      {platform::kErrNotAvailable, "D3DERR_NOTAVAILABLE"},
      {platform::kErrInvalidCall, "D3DERR_INVALIDCALL"},
      {platform::kErrInvalidData, "D3DXERR_INVALIDDATA"},
  };
  // A value without a match falls through silently, so success codes may be passed too.
  for (const Name& n : kNames) {
    if (result == n.code) Log(2, n.name);
  }
}
