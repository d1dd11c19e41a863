#pragma once
// What the action game's parts read and write in common: CActionGame holds the one instance and
// hands it to each part. Every table and ring has a fixed capacity; what happens when one is full
// is said beside it.
#include <cstdint>
#include <string>

#include "action/ActionRecords.h"
#include "action/ActionTypes.h"
#include "action/field/Field.h"

// The line may hold this many vertices before it costs a life; a step can add a turn and the
// closing point after the test, and the life's erase one more, hence the room for one beyond.
constexpr int kVertexLimit = 2000;
constexpr int kVertexCapacity = 2001;
// Retract positions: when full, the oldest is dropped, so a retract winds back the newest 10000
// moves and then erases the rest of the line at once.
constexpr int kRetractCapacity = 10000;
// Corners of a border walk: a walk that would need more fails, and the line is erased.
constexpr int kWalkCornerCapacity = 10000;

constexpr int kEnemyCapacity = 16;    // stage records beyond are dropped
constexpr int kItemCapacity = 64;     // stage records beyond are dropped
constexpr int kFuseRing = 128;        // wraps, overwriting the oldest
constexpr int kRunnerRing = 128;      // record 0 is the claim runner; the reveal uses the first 30
constexpr int kShardRing = 100;       // wraps to 0, overwriting the oldest
constexpr int kBlockParticleRing = 1485;  // wraps to 0, overwriting the oldest
constexpr int kSparkRing = 1452;          // wraps to 0, overwriting the oldest
constexpr int kStarCount = 256;           // a spawn with none free makes no star
constexpr int kScratchCount = 12;
constexpr int kBossShotCapacity = 256;  // a launch with no free record places fewer shots

constexpr int32_t kBossMaxHp = 36720;
constexpr int32_t kDefaultTimeLimitMs = 180000;
constexpr int32_t kLoadedTimeLimitMs = 999000;

struct StageInfo {
  int32_t stage = 0;
  int32_t round = 0;
  std::string pictureName;
  std::string nextScript;
  std::string gameOverScript;
  std::string musicName;
};

struct BorderWalk {
  CellPoint corners[kWalkCornerCapacity + 1] = {};  // P[0] the closing point .. P[k] the line's start
  Direction directions[kWalkCornerCapacity] = {};   // the run that starts at corner i
  int32_t length = 0;
  int32_t last = 0;   // k
  int32_t which = 0;  // 1 walk A, 2 walk B
};

// The buttons of this frame, copied from the application's virtual buttons before each frame.
struct ActionInput {
  bool held[kVirtualButtonCount] = {};
  bool triggered[kVirtualButtonCount] = {};
  bool mouseLeftDown = false;
};

struct ActionState {
  // Time.
  int32_t timeLimit = kDefaultTimeLimitMs;
  int32_t timeLeft = kDefaultTimeLimitMs;
  int32_t dt = 0;
  int32_t idleTime = 0;
  int32_t hitThrottle = 0;

  // Round.
  RoundState roundState = RoundState::Play;
  float stateTimer = 0;
  float scratchA[kScratchCount] = {};
  float scratchX[kScratchCount] = {};
  float scratchY[kScratchCount] = {};
  float scratchVX[kScratchCount] = {};
  float scratchVY[kScratchCount] = {};
  float bonusAngle = 0;
  float bonusSpin = 0;
  int32_t bonusRadius = 0;
  int32_t bonusTimer = 0;
  int32_t hudOffset = 0;
  StageInfo stageInfo;

  // Progress.
  int32_t score = 0;
  int32_t powerLevel = 0;

  // Play flags.
  bool paused = false;
  bool inputLock = false;
  bool enemiesFrozen = false;
  bool speedItem = false;
  int32_t speedTimer = 0;
  bool freezeItem = false;
  int32_t freezeTimer = 0;
  bool letters[3] = {};
  bool fever = false;
  bool timeWarningArmed = false;
  bool bossRefill = true;

  // Field and line.
  CField field;
  CellPoint vertices[kVertexCapacity] = {};
  int32_t vertexCount = 0;
  CellPoint retract[kRetractCapacity] = {};
  int32_t retractCount = 0;
  bool retracting = false;
  int32_t unclaimedBlocks = 0;
  bool claimAnimation = false;
  bool claiming = false;
  bool dying = false;
  int32_t deathPhase = 0;
  int32_t deathTimer = 0;
  int32_t sparkTimer = 0;
  Direction followDirection = Direction::None;
  BorderWalk walk;

  // Player.
  CPlayer player;
  int32_t playerFrame = 0;
  int32_t playerFrameTimer = 0;

  // Actors.
  EnemyRecord enemies[kEnemyCapacity] = {};
  int32_t enemyCount = 0;
  BossRecord boss;
  BossShot bossShots[kBossShotCapacity] = {};
  ItemRecord items[kItemCapacity] = {};
  int32_t itemCount = 0;
  FuseRecord fuses[kFuseRing] = {};
  int32_t fuseNext = 0;
  BorderRunner runners[kRunnerRing] = {};
  CoverShard shards[kShardRing] = {};
  int32_t shardNext = 0;
  BlockParticle particles[kBlockParticleRing] = {};
  int32_t particleNext = 0;
  SparkRecord sparks[kSparkRing] = {};
  int32_t sparkNext = 0;
  StarRecord stars[kStarCount] = {};
  int32_t particlesInFlight = 0;
  float timePulse = 0;

  // Reveal.
  CellPoint revealOrigin;
  int32_t revealMinX = 0, revealMaxX = 0, revealMinY = 0, revealMaxY = 0;

  // This frame's buttons.
  ActionInput input;
};

inline void ClearFuses(ActionState& state) {
  for (FuseRecord& fuse : state.fuses) fuse.active = 0;
}

// Appends a vertex to the line; a full list keeps what it has.
inline bool AppendVertex(ActionState& state, CellPoint point) {
  if (state.vertexCount >= kVertexCapacity) return false;
  state.vertices[state.vertexCount++] = point;
  return true;
}

// The record a new block particle goes into: the first free one from the next index on, so that
// particles in flight are kept; with every record flying, the one at the next index.
inline BlockParticle& NextParticle(ActionState& state) {
  int index = state.particleNext;
  for (int tried = 0; tried < kBlockParticleRing && state.particles[index].active; ++tried)
    index = index + 1 >= kBlockParticleRing ? 0 : index + 1;
  state.particleNext = index + 1 >= kBlockParticleRing ? 0 : index + 1;
  return state.particles[index];
}

// An explosion of w x h pixels centred on (x, y).
inline void SpawnSpark(ActionState& state, float x, float y, float w, float h) {
  SparkRecord& spark = state.sparks[state.sparkNext];
  state.sparkNext = state.sparkNext + 1 >= kSparkRing ? 0 : state.sparkNext + 1;
  spark.active = 1;
  spark.x = x;
  spark.y = y;
  spark.w = w;
  spark.h = h;
  spark.frame = 0;
  spark.frameTimer = 100;
}
