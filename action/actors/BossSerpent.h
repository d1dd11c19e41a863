#pragma once
// Boss kinds 1 and 4: a serpent whose head wobbles along, feels its way round claimed ground and
// drags its body through the history of its past centres; it fires series of eight shots (kind 4
// three at a time) with ten seconds of rest between. Kind 4 is longer, larger and faster.
#include "action/actors/BossKind.h"

class CSerpent final : public CBossKind {
 public:
  explicit CSerpent(bool large) : large_(large) {}
  void Update(BossContext& ctx) override;

 private:
  void Steer(BossContext& ctx);
  void Shoot(BossContext& ctx);
  void Draw(BossContext& ctx);

  bool large_;
};
