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
  void PlaySe(int number, bool loop) override {
    se.push_back(number);
    seLoops.push_back(loop);
    playing.insert(number);
  }
  void StopSe(int number) override {
    stoppedSe.push_back(number);
    playing.erase(number);
  }
  void FadeOutSe(int number) override { fadedSe.push_back(number); }
  // A started sound plays until the test stops it.
  bool IsSePlaying(int number) override { return playing.count(number) != 0; }
  void PlayVoice(int voice) override { voices.push_back(voice); }
  void StopVoice(int) override {}
  void PlayMusic(const std::string& name) override { music.push_back(name); }
  void FadeOutMusic() override { ++musicFades; }
  void StopMusic() override { ++musicStops; }
  void LoadStageVoices(int stage) override { voiceStages.push_back(stage); }

  std::vector<FieldSound> fieldSounds;
  std::vector<int> se;
  std::vector<bool> seLoops;
  std::vector<int> stoppedSe;
  std::vector<int> fadedSe;
  std::set<int> playing;
  std::vector<int> voices;
  std::vector<std::string> music;
  int musicFades = 0;
  int musicStops = 0;
  std::vector<int> voiceStages;
};

}  // namespace velune_test
