#include "framework/WindowClass.h"

bool RegisterWindowClass(const char* className, platform::WindowProc proc) {
  platform::WindowClass windowClass;
  windowClass.name = className;
  windowClass.proc = proc;
  windowClass.cursor = platform::Cursor::Arrow;
  return platform::RegisterWindowClass(windowClass);
}
