/*
 * Checks the tables that turn a volume step into a volume, and that start-up and the volume
 * setters hand those volumes to the right global channels. A channel that has been given volume n
 * reads back n + 1, so 72 from the music table shows as 73.
 */
#include "framework/app/SoundChannels.h"

#include <gtest/gtest.h>

#include "framework/SoundVolume.h"
#include "platform/sys/Clock.h"

namespace {

TEST(SoundChannels, TablesGiveEachStepItsValueAndStepZeroIsNotSilence) {
  EXPECT_EQ(VolumeForStep(kMusicVolumeTable, 0), 0);
  EXPECT_EQ(VolumeForStep(kMusicVolumeTable, 8), 72);
  EXPECT_EQ(VolumeForStep(kMusicVolumeTable, 3), 42);
  EXPECT_EQ(VolumeForStep(kEffectVolumeTable, 8), 98);
  EXPECT_EQ(VolumeForStep(kVoiceVolumeTable, 1), 30);
  EXPECT_EQ(VolumeForStep(kMovieVolumeTable, 5), 70);
  // Steps outside the table are held to its ends: 12 gives the value of step 8, and -1 that of
  // step 0.
  EXPECT_EQ(VolumeForStep(kEffectVolumeTable, 12), 98);
  EXPECT_EQ(VolumeForStep(kEffectVolumeTable, -1), 0);
  EXPECT_EQ(PlainLevel(WaveVolumeFromStep(VolumeForStep(kEffectVolumeTable, 0))), -9210);
}

TEST(SoundChannels, StartUpGivesEachSetItsDeviceAndItsTablesVolume) {
  platform::UseVirtualTime(10);
  {
    // The device lives only inside this block, so it is gone before real time returns.
    auto device = platform::SoundDevice::CreateClocked("");
    SoundVolumeSettings s;
    s.musicOn = false;
    s.musicStep = 5;
    s.effectStep = 3;
    s.voiceStep = 1;
    AttachSoundChannels(device.get(), s);
    EXPECT_EQ(g_Bgm.GetVolume(), 1.0f);  // switched off: n = 0
    EXPECT_EQ(g_GameBgm.GetVolume(), 99.0f);
    // Start-up gives the spare channels no volume; they stay at 0 until a setter reaches them,
    // here with 73 from SetMusicVolume.
    EXPECT_EQ(g_SpareStream.GetVolume(), 0.0f);
    for (int i = 0; i < kVoiceChannels; ++i) {
      EXPECT_EQ(g_Voice[i].GetVolume(), 31.0f);
      EXPECT_EQ(g_ScriptSe[i].GetVolume(), 51.0f);
      EXPECT_EQ(g_SystemSe[i].GetVolume(), 51.0f);
    }
    for (int i = 0; i < kGameSeChannels; ++i) {
      EXPECT_EQ(g_GameSe[i].GetVolume(), 51.0f);
      EXPECT_EQ(g_GameVoice[i].GetVolume(), 51.0f);  // the effect volume, not the voice one
    }
    EXPECT_EQ(g_SeCut.GetVolume(), 0.0f);
    EXPECT_EQ(g_SpareSe3.GetVolume(), 0.0f);

    SetMusicVolume(VolumeForStep(kMusicVolumeTable, 8));
    SetEffectVolume(VolumeForStep(kEffectVolumeTable, 8));
    SetVoiceVolume(VolumeForStep(kVoiceVolumeTable, 0));
    EXPECT_EQ(g_Bgm.GetVolume(), 73.0f);
    EXPECT_EQ(g_SpareStream.GetVolume(), 73.0f);
    EXPECT_EQ(g_GameBgm.GetVolume(), 73.0f);
    EXPECT_EQ(g_SpareSe2.GetVolume(), 99.0f);
    EXPECT_EQ(g_GameVoice[7].GetVolume(), 99.0f);
    EXPECT_EQ(g_Voice[15].GetVolume(), 1.0f);
  }
  platform::UseRealTime();
}

}  // namespace
