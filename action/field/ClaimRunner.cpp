/*
 * Animates the spark along state.walk and then has the claim carried out. Start needs the walk
 * already chosen and sets up the first runner; Update moves the active runners each frame and,
 * once none is left, calls FinishClaim, plays a voice, ends the claiming state and reports the new
 * cover.
 */
#include "action/field/ClaimRunner.h"

#include "action/ActionAudio.h"
#include "action/field/ClaimSolver.h"
#include "framework/Random.h"
#include "framework/Sprite.h"

namespace {

constexpr int kMinCellsPerFrame = 3;
constexpr int kMaxCellsPerFrame = 30;

// Landing on the corner does not count as passing. With a corner at x 50, a runner going right
// reaches 50, and its next step to 51 is pulled back to 50 and turned.
bool Passes(Direction d, CellPoint next, CellPoint corner) {
  switch (d) {
    case Direction::Up: return next.y < corner.y;
    case Direction::Down: return next.y > corner.y;
    case Direction::Right: return next.x > corner.x;
    case Direction::Left: return next.x < corner.x;
    default: return true;
  }
}

}  // namespace

void CClaimRunner::Start(ActionState& state) {
  ClearFuses(state);
  BorderRunner& runner = state.runners[0];
  const BorderWalk& walk = state.walk;
  int speed = walk.length / 10;
  // About a tenth of the walk a frame, within limits: 200 cells give 20, 1000 give 30, 12 give 3.
  speed = speed < kMinCellsPerFrame ? kMinCellsPerFrame : speed > kMaxCellsPerFrame ? kMaxCellsPerFrame : speed;
  runner.active = 1;
  runner.speed = speed;
  runner.segment = 2;
  runner.x = state.player.x;
  runner.y = state.player.y;
  runner.direction = walk.directions[walk.last >= 2 ? 1 : 0];
  runner.lastSegment = walk.last;
  state.claimAnimation = true;
}

void CClaimRunner::Update(ActionState& state, CClaimSolver& solver, CActionAudio& audio, platform::Device* device,
                          CSprite& sprite, const std::function<void()>& coverChanged) {
  if (state.inputLock) return;
  const BorderWalk& walk = state.walk;
  bool anyActive = false;
  for (BorderRunner& runner : state.runners) {
    if (!runner.active) continue;
    anyActive = true;
    sprite.SetAlpha(32);
    for (int n = 0; n < runner.speed; ++n) {
      const CellPoint next{runner.x + DeltaX(runner.direction), runner.y + DeltaY(runner.direction)};
      // The index is held at the last corner because a runner starts at segment 2 even on a walk
      // of one leg.
      const CellPoint corner = walk.corners[runner.segment <= walk.last ? runner.segment : walk.last];
      bool stopped = false;
      if (Passes(runner.direction, next, corner)) {
        ++runner.segment;
        runner.x = corner.x;
        runner.y = corner.y;
        if (runner.segment > runner.lastSegment) {
          runner.active = 0;
          stopped = true;
        } else {
          // Segment n ends at corner n and runs in direction n - 1.
          runner.direction = walk.directions[runner.segment - 1];
        }
      } else {
        runner.x = next.x;
        runner.y = next.y;
      }
      sprite.AddAlpha(224 / (n + 1));
      sprite.SetBlendMode(0);
      sprite.SetColor(0x906030);
      sprite.Draw(device, static_cast<float>(2 * runner.x - 16), static_cast<float>(2 * runner.y - 16), 32, 32);
      if (stopped) break;
    }
  }
  // anyActive was noted before the moves, so the claim waits for the frame after the last runner
  // stops.
  if (anyActive || !state.claimAnimation) return;
  state.claimAnimation = false;
  const int blocks = solver.FinishClaim(state, audio);
  // The size of the claim picks a pair of voices and chance one of the two: 100 blocks play voice
  // 2 or 3.
  const int pair = blocks < 64 ? 0 : blocks < 256 ? 2 : 4;
  audio.StopVoice(pair);
  audio.StopVoice(pair + 1);
  audio.PlayVoice(pair + Random() % 2);
  state.claiming = false;
  coverChanged();
}
