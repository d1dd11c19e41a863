#pragma once
// How failures are reported to the player and to the log, by the game and by the framework's own
// parts.
#include <cstdint>

// printf-style, at most 1023 bytes, in a box with an empty caption and the error icon.
void ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs the name of a Direct3D failure code it knows; any other code logs nothing.
void CheckHR(int32_t result);
