#pragma once
// What the interpreter asks of the engine that owns it: the calls that reach other parts of the
// engine (read text, title, galleries, CG registry, message window, scene record, history) or the
// application.
#include <cstdint>
#include <string>

#include "adv/FrameMode.h"
#include "adv/scene/SpeakerTable.h"

class CTEXTBOX;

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

  // Text pages.
  virtual CTEXTBOX& TextBox() = 0;
  virtual SpeakerTable& Speakers() = 0;
  // The scene record brought up to date from the live scene, as a text page starts.
  virtual void UpdateSceneRecord() = 0;
  // The speaker table copied into the scene record.
  virtual void StoreSpeakers() = 0;
  // The save comment of the scene record, already cut and with its line breaks.
  virtual void SetSaveComment(const std::string& comment) = 0;
  // The history entry of the page being started: the record as its snapshot, then its speaker
  // (line -1) and each shown line.
  virtual void Backlog_Snapshot() = 0;
  virtual void Backlog_Push(int line, const std::string& text) = 0;
};
