/*
 * A claimed rectangle is split along its diagonal into two right-angled triangles that keep their
 * part of the cover texture. Launching fills ring slots with position, texture corners and random
 * spin; each update then builds the triangle and its matrix, advances the motion and draws.
 * Positions are in pixels, two to a cell, and angles in degrees. Without a device the shards still
 * move and fade.
 */
#include "action/field/Shards.h"

#include "framework/Random.h"
#include "framework/Sprite.h"
#include "framework/Texture.h"
#include "framework/app/GameApp.h"

namespace {

constexpr float kTexelsPerCell = 2.0f / 1024.0f;

// The ring wraps without asking whether the slot is still active, so a new shard may replace one
// in flight.
CoverShard& NextShard(ActionState& state) {
  CoverShard& shard = state.shards[state.shardNext];
  state.shardNext = state.shardNext + 1 > kShardRing - 1 ? 0 : state.shardNext + 1;
  return shard;
}

void Fill(CoverShard& shard, int flip, int cx, int cy, int vx, int vy, int hx, int hy, float w, float h, float sign) {
  shard.active = 1;
  // Ten times the alpha, falling by 2 per millisecond: a shard lasts about 1.3 seconds. At 16 ms a
  // frame the first update leaves 2518, drawn with alpha 251.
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

// For (10, 20) and (30, 40) both halves measure 40 x 40 pixels. The first has its right angle at
// (20, 40), the second, with flip 3, at (60, 80). Their opposite signs let them drift across each
// other.
void LaunchShardPair(ActionState& state, int x1, int y1, int x2, int y2) {
  const float w = 2.0f * static_cast<float>(x2 - x1);
  const float h = 2.0f * static_cast<float>(y2 - y1);
  Fill(NextShard(state), 0, x1, y1, x1, y2, x2, y1, w, h, 1.0f);
  Fill(NextShard(state), 3, x2, y2, x2, y1, x1, y2, w, h, -1.0f);
}

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
constexpr float kShardDepth = 0.1f;
constexpr float kFallPerFrame = 0.0098f;

}  // namespace

// Flip 3 measures width and height backwards from the corner, so both halves of a pair start with
// the same centre. The vertices are relative to it because the world matrix rotates first and
// translates last; absolute positions would swing the shard round the screen's origin.
void ShardTriangle(const CoverShard& shard, ShardVertex (&vertices)[3], platform::Matrix& world) {
  const float s = shard.flip == 3 ? -1.0f : 1.0f;
  const float cx = shard.x + s * shard.w / 2.0f;
  const float cy = shard.y + s * shard.h / 2.0f;
  platform::Matrix rx, ry, rz, t;
  platform::MatrixRotationX(&rx, shard.rotX * kRadiansPerDegree);
  platform::MatrixRotationY(&ry, shard.rotY * kRadiansPerDegree);
  platform::MatrixRotationZ(&rz, shard.rotZ * kRadiansPerDegree);
  platform::MatrixTranslation(&t, cx, cy, kShardDepth);
  platform::MatrixMultiply(&world, &rx, &ry);
  platform::MatrixMultiply(&world, &world, &rz);
  platform::MatrixMultiply(&world, &world, &t);
  const float xs[3] = {shard.x, shard.x, shard.x + s * shard.w};
  const float ys[3] = {shard.y, shard.y + s * shard.h, shard.y};
  const float* uvs[3] = {shard.texCorner, shard.texVertical, shard.texHorizontal};
  for (int i = 0; i < 3; ++i) {
    vertices[i] = {xs[i] - cx, ys[i] - cy, kShardDepth, 0xFFFFFFFFu, 0, uvs[i][0], uvs[i][1]};
  }
}

void UpdateShards(ActionState& state, platform::Device* device, CTexture& cover) {
  if (device != nullptr) {
    device->SetFVF(platform::kFvfWorldVertex);
    device->SetTransform(platform::TransformState::Projection, g_App.orthographic);
    const platform::Vec3 eye{400.0f, 300.0f, 1.0f};
    const platform::Vec3 at{400.0f, 300.0f, 0.0f};
    // Looking from z 1 towards 0 with the up vector reversed, x grows to the right and y
    // downwards, as in the pixel positions of the shards.
    const platform::Vec3 up{0.0f, -1.0f, 0.0f};
    platform::Matrix view;
    platform::MatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(platform::TransformState::View, view);
    device->SetRenderState(platform::RenderState::Lighting, 0);
    device->SetTexture(0, cover.GetTexture());
  }
  const float dt = static_cast<float>(state.dt);
  for (int i = 0; i < state.shardNext && i < kShardRing; ++i) {
    CoverShard& shard = state.shards[i];
    if (!shard.active) continue;
    ShardVertex vertices[3];
    platform::Matrix world;
    // Built before the motion, so a new shard first appears exactly over its rectangle.
    ShardTriangle(shard, vertices, world);
    shard.rotX += dt * shard.spinX;
    shard.rotY += dt * shard.spinY;
    shard.rotZ += dt * shard.spinZ;
    shard.x += dt * shard.vx;
    shard.y += dt * shard.vy;
    // Added once per update and not scaled by dt, unlike the position.
    shard.vy += kFallPerFrame;
    shard.fade -= 2 * state.dt;
    if (shard.fade < 0) {
      shard.fade = 0;
      shard.active = 0;
    }
    const uint32_t alpha = static_cast<uint32_t>(shard.fade / 10);
    // White in the lower bits leaves the cover's colours unchanged; only the alpha varies.
    for (ShardVertex& v : vertices) v.diffuse = alpha << 24 | 0xFFFFFF;
    if (device == nullptr) continue;
    device->SetTransform(platform::TransformState::World, world);
    device->DrawPrimitiveUP(platform::PrimitiveType::TriangleList, 1, vertices, sizeof(ShardVertex));
  }
  // Later sprites draw with screen vertices, and the cover was bound without going through the
  // remembered texture.
  if (device != nullptr) device->SetFVF(platform::kFvfScreenVertex);
  g_LastTexture = nullptr;
}
