#pragma once
// The block that rebuilds a scene: the engine's live record, each history page's snapshot and,
// written as it is, a save slot. Scene fields are refreshed at each text page; the script
// variables, the comment, the rollback byte and the raster flags live here.
#include <array>
#include <cstddef>
#include <cstdint>

#include "adv/scene/FixedText.h"
#include "framework/app/GameProgressRecord.h"
#include "adv/scene/SpeakerTable.h"
#include "adv/script/ScriptVariables.h"

constexpr size_t kSceneRecordSize = 6656;
// A record of another version is refused when a slot is loaded.
constexpr int32_t kSceneRecordVersion = 1000;

// Names of 64 bytes or more (script, pictures, sounds, music, hit map) cannot be stored: the
// commands that fill them cut them to 63 bytes.
constexpr size_t kSceneNameSize = 64;
constexpr size_t kMovieNameSize = 78;
constexpr size_t kCommentSize = 63;  // 62 bytes of text and the NUL

constexpr int kCharacterSlotCount = 3;      // A, B, C
constexpr int kCharacterBufferCount = 2;    // per slot; the front one shows
constexpr int kCharacterLayerCount = kCharacterSlotCount * kCharacterBufferCount;  // slot * 2 + buffer
constexpr int kCharacterPositionCount = 5;  // the slots' position table
constexpr int kBackgroundChannelCount = 2;
constexpr int kClickAreaCount = 7;          // A..G
constexpr int kClickEntryCount = 32;        // per area
constexpr int kScriptSoundCount = 8;

struct ClickEntry {
  int32_t value = 0;
  uint8_t jump = 0;  // set: the area's next entry is this value
  bool operator==(const ClickEntry&) const = default;
};

struct SceneRecord {
  int32_t version = kSceneRecordVersion;
  FixedText<kSceneNameSize> scriptName{};  // as the token reader loaded it, e.g. "SCP\startup.scp"
  int32_t tokenIndex = 0;                  // of the page's "@text," token, where a load resumes

  // Characters: names without the "CHR\" folder, by layer slot * 2 + buffer.
  std::array<FixedText<kSceneNameSize>, kCharacterLayerCount> chrNames{};
  std::array<int32_t, kCharacterSlotCount> chrFront{};     // 0 / 1
  std::array<int32_t, kCharacterLayerCount> chrAlpha{};    // of each layer's first tile
  std::array<int32_t, kCharacterSlotCount> chrPosition{};  // 0..4
  std::array<uint8_t, kCharacterSlotCount> chrShown{};
  uint8_t animeRunning = 0;
  uint8_t chrRaster = 0;

  // Background: names without the "BG\" folder.
  std::array<FixedText<kSceneNameSize>, kBackgroundChannelCount> bgNames{};
  int32_t bgFront = 0;  // 0 / 1
  uint8_t bgRaster = 0;

  // Clickable areas.
  std::array<std::array<ClickEntry, kClickEntryCount>, kClickAreaCount> clickTable{};
  std::array<int32_t, kClickAreaCount> clickCurrent{};  // entry 0..31 of each area
  int32_t clickScopePos = 0;                            // token index the area labels are sought from
  int32_t clickChosen = 0;                              // area 0..6
  uint8_t clickScopeActive = 0;
  FixedText<kSceneNameSize> hitMapName{};               // loose PNG in the program folder

  // Script sound channels: the loaded WAV's path as CWaveSound::GetName gives it.
  std::array<FixedText<kSceneNameSize>, kScriptSoundCount> seNames{};
  std::array<uint8_t, kScriptSoundCount> sePlaying{};
  std::array<uint8_t, kScriptSoundCount> seLooping{};

  // Music: the file-name part, reopened from "<current dir>\SOUND\BGM\<name>".
  FixedText<kSceneNameSize> bgmName{};
  uint8_t bgmPlaying = 0;
  uint8_t bgmLooping = 0;

  SpeakerTable speakers{};
  uint8_t namePlateShown = 0;
  FixedText<kMovieNameSize> movieName{};
  uint8_t rollback = 0;
  FixedText<kCommentSize> comment{};  // shown in the save slot list

  // The script's variables live here; the interpreter works on views of them.
  std::array<int32_t, kAffectionVariableCount> fav{};  // $FAV[0..5]
  std::array<int32_t, kLocalVariableCount> vars{};     // $[0..99]

  GameProgressRecord game{};  // stored only by a save

  // Zeros with the current version: the live record at start, so every record written carries it.
  void Clear() { *this = SceneRecord{}; }

  // The 6,656-byte image; unused bytes are zero.
  std::array<uint8_t, kSceneRecordSize> ToBytes() const;
  // Reads the first count bytes of an image; a shorter image reads as if zero-filled and the
  // bytes past the record are not looked at.
  static SceneRecord FromBytes(const uint8_t* bytes, size_t count);

  bool operator==(const SceneRecord&) const = default;
};
