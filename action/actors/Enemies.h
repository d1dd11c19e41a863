#pragma once
// The enemies' common life: the steps of a frame around each kind's movement rule, contact with
// the player and the line, death on claimed ground, the respawn and its fade-in, animation and
// drawing.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

class CActionAudio;
class CPlayerMoves;

constexpr int kEnemyKindCount = 8;
constexpr int kRespawnMs = 10000;
constexpr int kFadeInMs = 2560;
// Tries of the search for a free cell to come back on; when all fail the enemy waits a frame.
constexpr int kRespawnTries = 10000;

// Picture numbers within the kind, two rows of each; a negative entry ends a row's cycle.
extern const int32_t EnemyAnimTable[kEnemyKindCount][2][10];

class CEnemies {
 public:
  CEnemies(ActionAssets& assets, CActionAudio& audio, CPlayerMoves& moves)
      : assets_(assets), audio_(audio), moves_(moves) {}

  // One frame of enemy i: moves, tests, animates and draws it, or runs its death and return.
  void Update(ActionState& state, int index, platform::Device* device);

  // Enemies whose dead byte is clear; one fading in counts as dead.
  static int CountLive(const ActionState& state);
  // While fewer unclaimed blocks remain, fewer enemies may be alive for a dead one to return.
  static int LiveLimit(int unclaimedBlocks);
  // A free cell in the middle of the field and the fade-in there; false when none was found.
  static bool Respawn(ActionState& state, EnemyRecord& enemy);
  // The drawing angle of kinds that face their way.
  static int FacingAngle(const EnemyRecord& enemy);

 private:
  void UpdateDead(ActionState& state, EnemyRecord& enemy, platform::Device* device);
  void Step(ActionState& state, EnemyRecord& enemy);
  void Draw(platform::Device* device, const EnemyRecord& enemy, int picture, float angle);

  ActionAssets& assets_;
  CActionAudio& audio_;
  CPlayerMoves& moves_;
};

// Every live enemy bursts in a 64 x 64 explosion and dies; respawn timers are left as they are.
void ExplodeLiveEnemies(ActionState& state);
