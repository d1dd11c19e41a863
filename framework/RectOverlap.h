#pragma once
// The strict rectangle overlap test of the screens and the action game.
#include "platform/glyph/Glyph.h"

// 1 when the rectangles share an area; rectangles that only touch do not overlap.
int IsRectOverlap(const platform::Rect& a, const platform::Rect& b);
