#pragma once
// What the interpreter asks of the engine that owns it: the calls that reach other parts of the
// engine (read text, title, galleries, CG registry) or the application.
#include <cstdint>
#include <string>

#include "adv/FrameMode.h"

class CScriptHost {
 public:
  virtual ~CScriptHost() = default;

  // Records how far the named script has been read, before it is left.
  virtual void MarkReadText(const std::string& scriptName, int line) = 0;
  virtual void ReturnToTitle() = 0;
  virtual void CGMODE_Enter() = 0;
  virtual void OMOIDEMODE_Init() = 0;
  // Index of the picture in the CG registry, or -1 when it has none.
  virtual int FindCG(const std::string& name) = 0;
  // Whether the registry's picture of that index has been seen.
  virtual bool IsCGSeen(int index) = 0;
  // Marks the registry's picture of that index as seen and writes the unlock file.
  virtual void SetCGSeen(int index) = 0;
  virtual void StartActionGame(const std::string& stage) = 0;
  virtual void SetFrameMode(FrameMode mode) = 0;
  virtual void SetTitleState(int32_t state) = 0;
};
