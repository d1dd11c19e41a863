#pragma once
// A host for the choice screens where nothing is drawn and no input arrives: the interpreter's
// runs that only fill the choices.
#include "adv/play/ChoiceHost.h"
#include "framework/Line.h"

class QuietChoiceHost : public CChoiceHost {
 public:
  bool IsChoiceDecide(bool) const override { return false; }
  void DrawFrame2(float, float, float, float, uint32_t, uint32_t) override {}
  void DrawColorRect(float, float, float, float, uint32_t, int) override {}
  void DrawTimedChoiceTile(int, int, float, float) override {}
  void StopShowingMovie() override {}
  platform::Device* Device() const override { return nullptr; }
  CLine& Line() override { return line_; }

 private:
  CLine line_;
};
