#pragma once
// Script play over a scene with pictures and sound: bg.pkd with a red and a blue background,
// SOUND\SE\ with two short sounds and SOUND\BGM\music.ogg, the sound channels on a clocked device,
// and the back buffer of a frame for its pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/ScriptStates.h"
#include "adv/play/PlayFixture.h"
#include "framework/app/GamePlaceholders.h"
#include "framework/app/SoundChannels.h"
#include "platform/sound/Sound.h"
#include "support/AudioCheck.h"
#include "support/TestPictures.h"

constexpr uint32_t kSceneRed = 0xFF0000;
constexpr uint32_t kSceneBlue = 0x0000FF;

class LiveSceneTest : public PlayTest {
 protected:
  void StartScene(const std::vector<std::string>& script, const std::string& input = "") {
    Start(script, input);
    ASSERT_NO_FATAL_FAILURE(OpenPackage(g_BgPack, "bg.pkd",
                                        {{"BG\\red.png", velune_test::SolidPng(800, 600, kSceneRed)},
                                         {"BG\\blue.png", velune_test::SolidPng(800, 600, kSceneBlue)}}));
    const std::filesystem::path se = dir_.path() / "SOUND" / "SE";
    const std::filesystem::path bgm = dir_.path() / "SOUND" / "BGM";
    std::filesystem::create_directories(se);
    std::filesystem::create_directories(bgm);
    constexpr uint32_t kRate = 44100;
    ASSERT_TRUE(audio_check::WriteWav((se / "low.wav").string(), kRate, 2, 16,
                                      audio_check::Sine16(500, kRate, 2, kRate / 5, 8000)));
    ASSERT_TRUE(audio_check::WriteWav((se / "high.wav").string(), kRate, 2, 16,
                                      audio_check::Sine16(1000, kRate, 2, kRate / 5, 8000)));
    const std::string wav = (dir_.path() / "music.wav").string();
    ASSERT_TRUE(audio_check::WriteWav(wav, kRate, 2, 16, audio_check::Sine16(1000, kRate, 2, kRate, 8000)));
    const std::string ogg = (bgm / "music.ogg").string();
    ASSERT_EQ(std::system(("oggenc -Q -q 6 -o '" + ogg + "' '" + wav + "' > /dev/null 2>&1").c_str()), 0);
    sound_ = platform::SoundDevice::CreateClocked((dir_.path() / "mix.wav").string());
    AttachSoundChannels(sound_.get(), SoundVolumeSettings{});
    g_Settings.textSpeed = 0;
  }

  void TearDown() override {
    for (CWaveSound& channel : g_ScriptSe) channel.Stop();
    for (CStreamSound& voice : g_Voice) voice.Stop();
    g_Bgm.Stop();
    AttachSoundChannels(nullptr, SoundVolumeSettings{});
    sound_.reset();
    g_BgPack.Open("");
    PlayTest::TearDown();
  }

  // Frames until the running page has been typed out.
  void UntilPageEnd() { ASSERT_GT(FramesUntilState(ScriptStates::PageEnd), 0); }
  // Past the page end to the end of the next page.
  void NextPage() {
    State().ScriptState = ScriptStates::Interpreter;
    UntilPageEnd();
  }

  // The back buffer as the last frame left it.
  static uint32_t Pixel(int x, int y) { return BackBufferPixels()[static_cast<size_t>(800 * y + x)] & 0xFFFFFF; }

  CActionGamePlaceholder& Game() { return static_cast<CActionGamePlaceholder&>(g_App.ActionGame()); }

  std::unique_ptr<platform::SoundDevice> sound_;
};
