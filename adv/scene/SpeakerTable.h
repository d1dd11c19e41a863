#pragma once
// The speakers that "@def_text" defines; the table is stored byte for byte in the scene record,
// so its 22-byte layout is part of the save file.
#include <array>
#include <cstddef>
#include <cstdint>

#include "adv/scene/FixedText.h"

constexpr int kSpeakerCount = 128;           // speaker numbers 0..127; others fall back to 0
constexpr size_t kSpeakerNameSize = 18;      // 17 bytes of text and the NUL
constexpr size_t kSpeakerRecordSize = 22;

struct SpeakerRecord {
  FixedText<kSpeakerNameSize> name{};
  uint16_t color = 0;      // handed to CTEXTBOX::SetColor
  uint8_t namePlate = 0;   // 1: the name plate shows
  bool operator==(const SpeakerRecord&) const = default;
};

using SpeakerTable = std::array<SpeakerRecord, kSpeakerCount>;
