#pragma once
// The records of the action game's tables and rings, field by field as the game keeps them.
#include <cstdint>

#include "action/ActionTypes.h"

struct CPlayer {
  // Back to the border's top-left corner, not drawing; lives and directions stay.
  void Reset() {
    x = kStartX;
    y = kStartY;
    drawing = 0;
  }
  static constexpr int32_t kStartX = 17;
  static constexpr int32_t kStartY = 33;

  int32_t x = kStartX;
  int32_t y = kStartY;
  int32_t lastX = 0;
  int32_t lastY = 0;
  Direction direction = Direction::None;
  Direction startDirection = Direction::None;
  Direction lastDirection = Direction::None;
  uint8_t drawing = 0;
  int32_t lives = 0;
};

struct EnemyRecord {
  int32_t kind = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t angle = 0;
  int32_t x = 0, y = 0;
  int32_t x0 = 0, y0 = 0;
  int32_t speed = 0;
  uint8_t dead = 0;
  int32_t frame = 0;
  int32_t frameTimer = 0;
  int32_t modeTimer = 0;
  int32_t mode = 0;
  int32_t contactCooldown = 0;
  int32_t animRow = 0;
  int32_t respawnTimer = 0;
  uint8_t fading = 0;
  int32_t fadeTimer = 0;
};

struct ItemRecord {
  int32_t kind = 0;
  int32_t x = 0, y = 0;
  uint8_t active = 0;
  int32_t phase = 0;
};

struct FuseRecord {
  uint8_t active = 0;
  int32_t speed = 0;
  int32_t phase = 0;
  int32_t x = 0, y = 0;
  Direction direction = Direction::None;
};

constexpr int kBossHistory = 160;

// The boss: one record for every kind; what the kind-specific fields mean is said by each kind.
struct BossRecord {
  int32_t kind = 0;
  int32_t moveDir = 0;   // 0 up, 1 down, 2 left, 3 right
  int32_t moveAxis = 0;  // 1 after a vertical move was chosen
  int32_t timerA = 0;
  int32_t counterB = 0;
  int32_t auxC = 0;
  int32_t fireTimer = 0;
  int32_t burstCount = 0;
  int32_t phase = 0;
  float x = 0, y = 0;
  float historyX[kBossHistory] = {};  // newest first
  float historyY[kBossHistory] = {};
  float dirX = 0, dirY = 0;
  float heading = 0;  // degrees
  float historyHeading[kBossHistory] = {};
  float spin = 0;
  uint8_t alive = 0;
  int32_t hp = 0;
  int32_t maxHp = 0;
  int32_t shownHp = 0;
  int32_t frame = 0;
  int32_t frameTimer = 0;
  uint8_t warping = 0;
  int32_t warpTimer = 0;
  float targetX = 0, targetY = 0;
  float red = 0, green = 0, blue = 0;
};

enum class ShotType : int32_t { Plain = 0, Trailed = 1 };

// A boss shot. Its trail is a ring: a millisecond's push writes one entry instead of shifting
// them all. Entries 0 to 798 are the past positions, newest first; the one behind them is stale
// and never read.
struct BossShot {
  static constexpr int kTrailLength = 800;

  CellPoint Cell() const { return {static_cast<int32_t>(x) / 2, static_cast<int32_t>(y) / 2}; }
  float TrailX(int j) const { return trailX[(trailHead + j) % kTrailLength]; }
  float TrailY(int j) const { return trailY[(trailHead + j) % kTrailLength]; }
  void PushTrail() {
    trailHead = trailHead == 0 ? kTrailLength - 1 : trailHead - 1;
    trailX[trailHead] = x;
    trailY[trailHead] = y;
  }
  void FillTrail() {
    for (int i = 0; i < kTrailLength; ++i) {
      trailX[i] = x;
      trailY[i] = y;
    }
    trailHead = 0;
  }

  uint8_t active = 0;
  float vx = 0, vy = 0;
  float x = 0, y = 0;
  float trailX[kTrailLength] = {};
  float trailY[kTrailLength] = {};
  int32_t trailHead = 0;
  int32_t spin = 0;  // tenths of a degree
  ShotType type = ShotType::Plain;
  uint8_t stuck = 0;
  int32_t life = 0;
  int32_t trailLength = 0;
};

struct BlockParticle {
  uint8_t active = 0;
  float x = 0, y = 0;
  int32_t spin = 0;
  float vx = 0, vy = 0;
  int32_t power = 0;
  static constexpr int kTrailLength = 8;
  float trailX[kTrailLength] = {};
  float trailY[kTrailLength] = {};
};

// A star rising from a collected item; free while its life is below 1.
struct StarRecord {
  int32_t life = 0;
  int32_t phase = 0;
  float scale = 0;
  float riseSpeed = 0;
  float x = 0, y = 0;
  int32_t colour = 0;
};

struct SparkRecord {
  uint8_t active = 0;
  float x = 0, y = 0;
  float w = 0, h = 0;
  int32_t frame = 0;
  int32_t frameTimer = 0;
};

// A run along the border, for the claim runner and the reveal's sparks.
struct BorderRunner {
  uint8_t active = 0;
  int32_t speed = 0;  // cells per frame
  int32_t segment = 0;
  int32_t x = 0, y = 0;
  Direction direction = Direction::None;
  int32_t lastSegment = 0;
};

// A falling half of a claimed rectangle of the cover.
struct CoverShard {
  uint8_t active = 0;
  int32_t fade = 0;  // alpha x 10
  float x = 0, y = 0;
  int32_t flip = 0;  // 0: legs right and down from the corner; 3: left and up
  float texCorner[2] = {};
  float texVertical[2] = {};
  float texHorizontal[2] = {};
  float w = 0, h = 0;
  float rotX = 0, rotY = 0, rotZ = 0;
  float vx = 0, vy = 0;
  float spinX = 0, spinY = 0, spinZ = 0;
};
