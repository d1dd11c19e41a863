#pragma once
// The engine's side of the interpreter where nothing is recorded and nothing happens: no CG is
// known or seen, the modes stay, the text box and the speakers are the host's own. A test that
// wants an answer of its own overrides that one.
#include <cstdint>
#include <memory>
#include <string>

#include "adv/script/EffectOwner.h"
#include "adv/script/ScriptHost.h"
#include "framework/MoviePlayer.h"
#include "framework/TextBox.h"

class QuietScriptHost : public CScriptHost {
 public:
  void MarkReadText(const std::string&, int) override {}
  void ReturnToTitle() override {}
  void CGMODE_Enter() override {}
  void OMOIDEMODE_Init() override {}
  int FindCG(const std::string&) override { return -1; }
  bool IsCGSeen(int) override { return false; }
  void SetCGSeen(int) override {}
  void StartActionGame(const std::string&) override {}
  void SetFrameMode(FrameMode) override {}
  void SetTitleState(int32_t) override {}
  CTEXTBOX& TextBox() override { return textBox_; }
  SpeakerTable& Speakers() override { return speakers_; }
  void UpdateSceneRecord() override {}
  void StoreSpeakers() override {}
  void SetSaveComment(const std::string&) override {}
  void Backlog_Snapshot() override {}
  void Backlog_Push(int, const std::string&) override {}

 private:
  CTEXTBOX textBox_;
  SpeakerTable speakers_{};
};

// The layers' side of the effect commands with two background channels, no movie device and the
// movie's player of its own.
class QuietEffectOwner : public CEffectOwner {
 public:
  int SwitchFrontChannel() override { return front_ = 1 - front_; }
  void SetTileAlpha(int) override {}
  uint32_t& ReadStart() override { return readStart_; }
  uint32_t& ReadEnd() override { return readEnd_; }
  platform::Device* MovieDevice() override { return nullptr; }
  std::unique_ptr<CMoviePlayer>& MoviePlayer() override { return player_; }
  void SetMovieScale(float, float) override {}

 private:
  int front_ = 0;
  uint32_t readStart_ = 0;
  uint32_t readEnd_ = 0;
  std::unique_ptr<CMoviePlayer> player_;
};
