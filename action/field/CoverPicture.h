#pragma once
// The field's picture: the dimmed cover over unclaimed ground, the stage's picture where ground is
// claimed, border and line cells in their colours, composed into the game's render target with
// the depth buffer as the mask.
#include "action/ActionAssets.h"
#include "action/ActionState.h"

constexpr uint32_t kBorderColour = 0xcc3300;
constexpr uint32_t kLineColour = 0xcccc55;

// The quads of one row of cells, into whatever target is current.
void ComposeCoverRow(platform::Device* device, const CField& field, int y, ActionAssets& assets);

// The whole composition into the render target, then the back buffer again and the unclaimed
// blocks counted afresh. Without a render target (before the device resources exist, or between
// a loss and the reset) only the count is taken.
void RenderCover(ActionState& state, ActionAssets& assets, platform::Device* device, platform::Texture* target,
                 platform::Surface* depth);
