#pragma once
// A plain coloured rectangle: an untextured quad at the sprites' depth, stage 0 left empty.
#include <cstdint>

#include "platform/gfx/Gfx.h"

// rgb is 24-bit, alpha 0..255.
void DrawColorRect(platform::Device* device, float x, float y, float width, float height, uint32_t rgb, int alpha);
