/*
 * Registers a window class with the platform and reads the current directory in a form ready for
 * appending.
 */
#include "framework/WindowClass.h"

#include "platform/sys/Path.h"

void RegisterWindowClass(const std::string& className, platform::WindowProc proc) {
  platform::WindowClass windowClass;
  windowClass.name = className;
  windowClass.proc = proc;
  windowClass.cursor = platform::Cursor::Arrow;
  platform::RegisterWindowClass(windowClass);
}

std::string GetCurrentDir() {
  std::string dir = platform::GetCurrentFolder();
  // A drive root "C:\" becomes "C:".
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir;
}
