#include "action/field/Shards.h"

#include "framework/Random.h"

namespace {

constexpr float kTexelsPerCell = 2.0f / 1024.0f;

CoverShard& NextShard(ActionState& state) {
  CoverShard& shard = state.shards[state.shardNext];
  state.shardNext = state.shardNext + 1 > kShardRing - 1 ? 0 : state.shardNext + 1;
  return shard;
}

void Fill(CoverShard& shard, int flip, int cx, int cy, int vx, int vy, int hx, int hy, float w, float h, float sign) {
  shard.active = 1;
  shard.fade = 2550;
  shard.flip = flip;
  shard.x = 2.0f * static_cast<float>(cx);
  shard.y = 2.0f * static_cast<float>(cy);
  shard.texCorner[0] = kTexelsPerCell * static_cast<float>(cx);
  shard.texCorner[1] = kTexelsPerCell * static_cast<float>(cy);
  shard.texVertical[0] = kTexelsPerCell * static_cast<float>(vx);
  shard.texVertical[1] = kTexelsPerCell * static_cast<float>(vy);
  shard.texHorizontal[0] = kTexelsPerCell * static_cast<float>(hx);
  shard.texHorizontal[1] = kTexelsPerCell * static_cast<float>(hy);
  shard.w = w;
  shard.h = h;
  shard.rotX = 10.0f * static_cast<float>(Random() % 3);
  shard.rotY = 10.0f * static_cast<float>(Random() % 3);
  shard.rotZ = 10.0f * static_cast<float>(Random() % 3);
  shard.spinX = 0.02f * static_cast<float>(Random() % 10);
  shard.spinY = 0.02f * static_cast<float>(Random() % 10);
  shard.spinZ = 0.02f * static_cast<float>(Random() % 10);
  shard.vx = sign * 0.01f * static_cast<float>(Random() % 10);
  shard.vy = 0.0098f;
}

}  // namespace

void LaunchShardPair(ActionState& state, int x1, int y1, int x2, int y2) {
  const float w = 2.0f * static_cast<float>(x2 - x1);
  const float h = 2.0f * static_cast<float>(y2 - y1);
  Fill(NextShard(state), 0, x1, y1, x1, y2, x2, y1, w, h, 1.0f);
  Fill(NextShard(state), 3, x2, y2, x2, y1, x1, y2, w, h, -1.0f);
}
