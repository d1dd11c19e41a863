#pragma once
// The small vocabularies the action game's parts share: directions, cell values, round states and
// the virtual buttons the game reads.
#include <cstdint>

#include "framework/app/GameParts.h"

enum class Direction : int32_t { None = 0, Up = 5, Down = 6, Right = 7, Left = 8 };

constexpr int DeltaX(Direction d) { return d == Direction::Right ? 1 : d == Direction::Left ? -1 : 0; }
constexpr int DeltaY(Direction d) { return d == Direction::Down ? 1 : d == Direction::Up ? -1 : 0; }
constexpr bool IsVertical(Direction d) { return d == Direction::Up || d == Direction::Down; }
constexpr bool IsHorizontal(Direction d) { return d == Direction::Left || d == Direction::Right; }

enum Cell : uint8_t { kCellFree = 0, kCellClaimed = 1, kCellBorder = 2, kCellLine = 3, kCellWhite = 4 };

enum class RoundState : int32_t {
  Play = 0,
  IntroStage = 10,
  IntroFlash = 11,
  IntroHold = 12,
  IntroRound = 13,
  IntroBoth = 14,
  IntroFall = 15,
  ClearStart = 20,
  Reveal = 21,
  ClearLetters = 22,
  ClearSettled = 23,
  PictureShown = 24,
  HandBack = 25,
  GameOver = 30,
  GameOverWait = 31,
  Bonus = 40,
  TimeUp = 50,
  TimeUpLetters = 51,
};

// The application's virtual buttons are numbered 0 to 11; the game copies each frame's states.
constexpr int kVirtualButtonCount = 12;

struct CellPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const CellPoint&) const = default;
};
