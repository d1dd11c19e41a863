/*
 * Gives each shared caption the special glyphs and its placeholder text before rendering it, and
 * sets the count to the maximum.
 */
#include "adv/play/ChoiceEntries.h"

#include "adv/play/ChoiceTexts.h"

void ChoiceEntries::Init(const uint8_t* specialGlyphs) {
  for (int i = 0; i < kChoiceEntryCount; ++i) {
    CGlyphText& caption = captions[static_cast<size_t>(i)];
    caption.Init();
    caption.SetSpecialGlyphs(specialGlyphs);
    caption.SetText(kTextCaptionPlaceholders[i]);
    caption.Render();
  }
  count = kChoiceEntryCount;
}
