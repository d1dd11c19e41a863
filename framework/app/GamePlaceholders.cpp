/*
 * Answers the application's calls by recording them. The constructor and destructor are defined
 * here, where TokenReader.h is included, because unique_ptr needs the complete CTokenReader to
 * create and delete it.
 */
#include "framework/app/GamePlaceholders.h"

#include "framework/TokenReader.h"
#include "framework/app/Input.h"

CADVPlaceholder::CADVPlaceholder() : reader_(std::make_unique<CTokenReader>()) {}
CADVPlaceholder::~CADVPlaceholder() = default;

bool CADVPlaceholder::Init() {
  initialised = true;
  return true;
}

FrameRequest CADVPlaceholder::Update(int) {
  ++updates;
  // Tests the held state, not the press edge, so no key press is consumed for other callers.
  bool alt = g_Input.IsKeyDown(kKeyLMenu) || g_Input.IsKeyDown(kKeyRMenu);
  return alt && g_Input.IsKeyDown(kKeyReturn) ? kFrameSwitchWindowMode : kFrameNothing;
}

bool CADVPlaceholder::SubBGLoadFromPNG(int channel, const std::string& entryName, const CPackFile* pack) {
  backgroundChannel = channel;
  background = entryName;
  backgroundPack = pack;
  return true;
}
