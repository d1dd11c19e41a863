#pragma once
// The installer's window, its screen state machine and its entry function.
#include <cstdint>

#include "platform/window/Window.h"

// Runs one line of the loaded list; always sent, never posted, to the main window.
constexpr uint32_t WM_SETUP_STEP = platform::kWmApp + 100;

// The class name, string 109 of the program.
constexpr const char kSetupClassName[] = "HALVEN/MIRODANE INSTALLER 1.0";

intptr_t SetupWndProc(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool CreateMainWindow(int showCommand);
// Start-up, message loop and self-removal; the exit code: -1 without data.pkd or a skin, -2
// without a configuration or without its TITLE or EXE_NAME, 0 when the window cannot be made,
// else the quit message's code.
int SetupMain(int showCommand);
// The picture of the last paint (480 × 360, 0x00RRGGBB, top row first).
const uint32_t* SetupPicture();
