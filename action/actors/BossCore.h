#pragma once
// The spinning cores: a timetable of eight steps, repeated (idle, move, idle, move, idle, charge,
// fire, recover), moving on one axis at a time and spinning up before they fire. The kinds differ
// in their timetable, pictures, drawing direction and what they fire.
#include "action/actors/BossKind.h"

constexpr int kCoreSteps = 8;

struct CoreVariant {
  int durations[kCoreSteps];  // ms of each step
  int group;                  // picture group of the body
  int pictures;               // idle and move pictures shown
  int idleMs;                 // ms a picture shows while idle
  int moveMs;                 // and while moving
  int warpPictures;
  int warpMs;
  bool mirrored;  // drawn turning the other way
};

class CCoreBoss : public CBossKind {
 public:
  void Update(BossContext& ctx) final;

 protected:
  explicit CCoreBoss(const CoreVariant& variant) : variant_(variant) {}
  // Every frame of the fire step.
  virtual void Fire(BossContext& ctx) = 0;
  // Every frame of the recover step.
  virtual void Recover(BossContext&) {}

 private:
  void NextStep(BossRecord& boss);
  void Move(BossContext& ctx);

  const CoreVariant& variant_;
};
