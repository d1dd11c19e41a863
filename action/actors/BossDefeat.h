#pragma once
// The beaten boss's last seconds: a chain of small explosions over its body, then a finale of five
// large ones that pauses the game and clears the round. Each kind has its pace, its count, where
// its explosions go and how its body is drawn meanwhile.
#include "action/actors/BossKind.h"

struct DefeatPace {
  int intervalMs;
  int count;  // small explosions before the finale
  int finaleSound;
};

// The pace of a kind's sequence; nullptr for a kind that has none.
const DefeatPace* DefeatPaceOf(int kind);

class CBossDefeat {
 public:
  // One frame of the sequence; nothing while the game is paused.
  void Update(BossContext& ctx);

 private:
  void SmallExplosion(BossContext& ctx);
  void Finale(BossContext& ctx, const DefeatPace& pace);
  void Draw(BossContext& ctx);
};
