/*
 * Writes by length, so zero bytes pass through, then flushes.
 */
#include "framework/DebugOutput.h"

#include <cstdio>

void DebugOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}
