#pragma once
// The application's error box: printf-style, at most 1023 bytes, in a message box with an
// empty caption and the error icon.
void ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
