#pragma once
// The timings and places of script play.
#include <array>
#include <cstdint>

#include "platform/Geometry.h"

constexpr int kSpeedSteps = 8;
// Milliseconds between two typed characters, by the text-speed setting; the last step types the
// whole page at once.
constexpr std::array<int32_t, kSpeedSteps> kTypingDelays = {250, 175, 100, 66, 33, 15, 5, 0};
constexpr int32_t kTextSpeedWholePage = 7;
// Milliseconds a finished page waits in auto mode, by the auto-speed setting.
constexpr std::array<int32_t, kSpeedSteps> kAutoDelays = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};

// A setting outside 0..7 (a damaged or foreign system.dat) is taken as the nearest end.
inline int32_t SpeedStep(int32_t setting) { return setting < 0 ? 0 : setting >= kSpeedSteps ? kSpeedSteps - 1 : setting; }
inline int32_t TypingDelay(int32_t textSpeed) { return kTypingDelays[static_cast<size_t>(SpeedStep(textSpeed))]; }
inline int32_t AutoDelay(int32_t autoSpeed) { return kAutoDelays[static_cast<size_t>(SpeedStep(autoSpeed))]; }

// Alpha units per millisecond of the window fades: the reader's hide and show, the script's slow ones.
constexpr float kQuickWindowFade = 2.0f;
constexpr float kSlowWindowFade = 1.0f;
constexpr float kWindowFadeShownAbove = 256.0f;

// The rotating menu icon: the box that counts as on it (both ends inside), where it is drawn, and
// its turn in degrees per millisecond.
constexpr int kMenuBoxLeft = 753, kMenuBoxRight = 783, kMenuBoxTop = 413, kMenuBoxBottom = 443;
constexpr float kMenuIconX = 752, kMenuIconY = 412, kMenuIconSide = 32;
constexpr float kMenuIconTurn = 0.36f;
inline bool InMenuBox(const platform::Point& p) {
  return p.x >= kMenuBoxLeft && p.x <= kMenuBoxRight && p.y >= kMenuBoxTop && p.y <= kMenuBoxBottom;
}

constexpr platform::Rect kAutoButton{688, 428, 752, 444};
constexpr platform::Rect kSkipButton{624, 428, 688, 444};
constexpr int kButtonHoverAlpha = 255;
constexpr int kButtonAlpha = 170;
constexpr int kMenuIconHoverAlpha = 255;
constexpr int kMenuIconAlpha = 128;

// The fade to the title after the ending: alpha units per millisecond, and the level past which
// the title comes.
constexpr int32_t kEndingFadeRate = 4;
constexpr int32_t kEndingFadeEnd = 300;
