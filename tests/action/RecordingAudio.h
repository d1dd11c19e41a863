#pragma once
// Listens to the action game's sounds instead of playing them.
#include <set>
#include <string>
#include <vector>

#include "action/ActionAudio.h"

namespace velune_test {

class RecordingAudio final : public CActionAudio {
 public:
  void PlayField(FieldSound sound) override { fieldSounds.push_back(sound); }
  void PlaySe(int number, bool) override {
    se.push_back(number);
    playing.insert(number);
  }
  void StopSe(int number) override { playing.erase(number); }
  void FadeOutSe(int) override {}
  // A started sound plays until the test says it has ended.
  bool IsSePlaying(int number) override { return playing.count(number) != 0; }
  void PlayVoice(int voice) override { voices.push_back(voice); }
  void StopVoice(int) override {}
  void PlayMusic(const std::string& name) override { music.push_back(name); }
  void FadeOutMusic() override { ++musicFades; }
  void LoadStageVoices(int stage) override { voiceStages.push_back(stage); }

  std::vector<FieldSound> fieldSounds;
  std::vector<int> se;
  std::set<int> playing;
  std::vector<int> voices;
  std::vector<std::string> music;
  int musicFades = 0;
  std::vector<int> voiceStages;
};

}  // namespace velune_test
