#pragma once
// The sounds the action game makes: the three field sounds, the numbered game sounds, the stage
// voices and the stage music. The game's own channels play them; tests listen in instead.
#include <string>

enum class FieldSound { Cut, Claim, Hit };

class CActionAudio {
 public:
  virtual ~CActionAudio() = default;
  virtual void PlayField(FieldSound sound) = 0;
  // number: the "SOUND\%02d.wav" number 1..16.
  virtual void PlaySe(int number, bool loop) = 0;
  virtual void StopSe(int number) = 0;
  virtual void FadeOutSe(int number) = 0;
  virtual bool IsSePlaying(int number) = 0;
  virtual void PlayVoice(int voice) = 0;
  virtual void StopVoice(int voice) = 0;
  // The stage music "SOUND\bgm\" + name, looping.
  virtual void PlayMusic(const std::string& name) = 0;
  virtual void FadeOutMusic() = 0;
  virtual void StopMusic() = 0;
  virtual void LoadStageVoices(int stage) = 0;
};

// The game's channel sets.
class CChannelAudio final : public CActionAudio {
 public:
  void PlayField(FieldSound sound) override;
  void PlaySe(int number, bool loop) override;
  void StopSe(int number) override;
  void FadeOutSe(int number) override;
  bool IsSePlaying(int number) override;
  void PlayVoice(int voice) override;
  void StopVoice(int voice) override;
  void PlayMusic(const std::string& name) override;
  void FadeOutMusic() override;
  void StopMusic() override;
  void LoadStageVoices(int stage) override;
  // The loose sound files, once at start-up.
  void LoadSounds();
};
