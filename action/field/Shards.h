#pragma once
// The falling halves of claimed rectangles of the cover: launched by a claim and by the reveal,
// moved and drawn as lit-off transformed triangles every frame.
#include "action/ActionState.h"
#include "platform/gfx/Matrix.h"

class CTexture;
namespace platform {
class Device;
}

// Corners (x1, y1) and (x2, y2) in cells; the pair goes into the next two slots of the ring.
void LaunchShardPair(ActionState& state, int x1, int y1, int x2, int y2);

// One vertex of the world layout: position, diffuse and specular colour, one texture set.
struct ShardVertex {
  float x, y, z;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(ShardVertex) == 28);

// The triangle of a shard relative to its rectangle's centre, and its world matrix.
void ShardTriangle(const CoverShard& shard, ShardVertex (&vertices)[3], platform::Matrix& world);

// Moves the shards below the next-slot index by this frame's dt and draws them with the cover
// texture; then the 2D layout is back and the last-bound texture forgotten.
void UpdateShards(ActionState& state, platform::Device* device, CTexture& cover);
