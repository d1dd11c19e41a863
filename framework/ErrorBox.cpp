#include "framework/ErrorBox.h"

#include <cstdarg>
#include <cstdio>

// Stands in until the application object's message box is linked in; that definition wins.
__attribute__((weak)) void ErrorBox(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "messagebox: : %s\n", text);
}
