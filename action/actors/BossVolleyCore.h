#pragma once
// Boss kinds 2 and 5: the spinning core that fires one volley of trailed shots in each fire
// step, four crosswise (kind 2, on a slower timetable) or eight all round (kind 5).
#include "action/actors/BossCore.h"

class CVolleyCore final : public CCoreBoss {
 public:
  explicit CVolleyCore(bool wide);

 private:
  void Fire(BossContext& ctx) override;
  void Recover(BossContext& ctx) override;

  bool wide_;
};
