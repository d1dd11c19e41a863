#pragma once
// Boss kinds 0 and 3: the spinning core that fires a clockwise spiral of plain shots, one record
// per slice of the fire step; kind 3 slices it twice as finely.
#include "action/actors/BossCore.h"

class CSpiralCore final : public CCoreBoss {
 public:
  explicit CSpiralCore(bool fine);

 private:
  void Fire(BossContext& ctx) override;

  int sliceMs_;
};
