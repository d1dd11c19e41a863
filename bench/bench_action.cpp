// The action game's claim solver on a fresh field beside a plain stack flood fill of the same
// area, and one whole frame of the game on the software device: the cover, the player, a line of
// about 500 cells, the claim runner and a full ring of shards (and the same without them); and the
// worst frame, with every ring and table of actors near full.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "action/ActionGame.h"
#include "action/field/ClaimRunner.h"
#include "action/field/ClaimSolver.h"
#include "action/field/LineEraser.h"
#include "action/field/PlayerMoves.h"
#include "action/field/Shards.h"
#include "action/round/BlockParticles.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "platform/window/Window.h"

namespace {

class SilentAudio final : public CActionAudio {
 public:
  void PlayField(FieldSound) override {}
  void PlaySe(int, bool) override {}
  void StopSe(int) override {}
  void FadeOutSe(int) override {}
  bool IsSePlaying(int) override { return false; }
  void PlayVoice(int) override {}
  void StopVoice(int) override {}
  void PlayMusic(const std::string&) override {}
  void FadeOutMusic() override {}
  void StopMusic() override {}
  void LoadStageVoices(int) override {}
};

// The field's parts as the frame wires them, fed with buttons step by step.
struct Field {
  Field() {
    state->field.Init();
    state->player.lives = 6;
    state->dt = 16;
  }
  void Steps(int count, std::initializer_list<int> held) {
    for (int i = 0; i < count; ++i) {
      for (bool& b : state->input.held) b = false;
      for (int button : held) state->input.held[button] = true;
      moves.StepPlayer(*state);
    }
  }
  std::unique_ptr<ActionState> state = std::make_unique<ActionState>();
  SilentAudio audio;
  CLineEraser eraser;
  std::unique_ptr<CClaimSolver> solver = std::make_unique<CClaimSolver>();
  CClaimRunner runner;
  CPlayerMoves moves{eraser, *solver, runner, audio};
};

// The free cells 4-connected to the seed, found with an explicit stack.
int FloodFill(std::vector<uint8_t>& cells, std::vector<int>& stack, int sx, int sy) {
  int filled = 0;
  stack.clear();
  stack.push_back(sx * kFieldHeight + sy);
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    if (cells[at] != kCellFree) continue;
    cells[at] = kCellClaimed;
    ++filled;
    stack.push_back(at + kFieldHeight);
    stack.push_back(at - kFieldHeight);
    stack.push_back(at + 1);
    stack.push_back(at - 1);
  }
  return filled;
}

// A cut from the top border straight down at the column, closed on the bottom border.
void CutDown(Field& f, int column) {
  f.Steps((column - kBorderLeft) / 2, {kButtonRight});
  f.Steps(132, {kButtonDown, kButtonDecide});
}

void ClaimSolver(benchmark::State& bench, int column) {
  Field f;
  CutDown(f, column);
  const auto closed = std::make_unique<ActionState>(*f.state);
  for (auto _ : bench) {
    bench.PauseTiming();
    *f.state = *closed;
    bench.ResumeTiming();
    f.solver->WalkBorders(*f.state);
    benchmark::DoNotOptimize(f.solver->FinishClaim(*f.state, f.audio));
  }
}

void FloodFillOfTheSameArea(benchmark::State& bench, int column) {
  Field f;
  CutDown(f, column);
  std::vector<uint8_t> closed(f.state->field.cells, f.state->field.cells + kFieldWidth * kFieldHeight);
  // The shorter side: left of a cut left of the middle, else right.
  const int seedX = column < kFieldWidth / 2 ? column - 1 : column + 1;
  std::vector<uint8_t> cells;
  std::vector<int> stack;
  stack.reserve(kFieldWidth * kFieldHeight);
  for (auto _ : bench) {
    bench.PauseTiming();
    cells = closed;
    bench.ResumeTiming();
    benchmark::DoNotOptimize(FloodFill(cells, stack, seedX, 150));
  }
}

BENCHMARK_CAPTURE(ClaimSolver, NearTheLeftSide, 31)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FloodFillOfTheSameArea, NearTheLeftSide, 31)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ClaimSolver, NearTheMiddle, 197)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FloodFillOfTheSameArea, NearTheMiddle, 197)->Unit(benchmark::kMicrosecond);

// The game on the application's device in a headless window, with the demo's system pictures:
// without them every sprite would draw as an untextured quad.
struct GameOnDevice {
  GameOnDevice() {
    ready = g_SystemPack.Open(std::string(VELUNE_DEMO_DIR) + "/system.pkd");
    setenv("VELUNE_HEADLESS", "1", 1);
    platform::RegisterWindowClass({"bench-action", MainWndProc, platform::Cursor::Arrow});
    window = platform::CreateWindow("bench-action", "bench-action", 0, 0, 0, 800, 600);
    g_Input.Init(nullptr, window);
    g_App.SetParts(game.get(), nullptr);
    g_App.CreateDevice(window, true);
    game->LoadAssets();
    game->Assets().LoadStagePictures(g_App.device, g_SystemPack, "cover", "picture");
  }
  ~GameOnDevice() {
    g_App.Shutdown();
    g_App.SetParts(nullptr, nullptr);
    g_SystemPack = CPackFile();
  }
  void Frame(std::initializer_list<int> held) {
    platform::Device* device = g_App.device;
    device->BeginScene();
    device->Clear(0, nullptr, platform::kClearTarget | platform::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->SetFVF(platform::kFvfScreenVertex);
    ActionInput& in = game->State().input;
    in = ActionInput{};
    for (int button : held) in.held[button] = true;
    game->Step(16);
    device->EndScene();
  }
  void Frames(int count, std::initializer_list<int> held) {
    for (int i = 0; i < count; ++i) Frame(held);
  }

  SilentAudio audio;
  std::unique_ptr<CActionGame> game = std::make_unique<CActionGame>(&audio);
  platform::Window* window = nullptr;
  bool ready = false;
};

constexpr const char* kDemoMissing = "the demo is not built: bash demo/build.sh build/bin build/demo";

// A boss that keeps still far right of the cuts: without a living boss the round counts as won.
void PlaceBoss(ActionState& s) {
  s.stageInfo.round = 1;
  BossRecord& boss = s.boss;
  boss.alive = 1;
  boss.kind = 0;
  boss.x = 640;
  boss.y = 300;
  boss.hp = boss.shownHp = boss.maxHp = kBossMaxHp;
  for (int i = 0; i < kBossHistory; ++i) {
    boss.historyX[i] = boss.x;
    boss.historyY[i] = boss.y;
  }
  boss.timerA = 1000000;
  boss.fireTimer = 1000000;
}

// A round in play with the cover drawn and a still boss, over the claim of a line of
// 200 + 230 + 64 = 494 cells from the top border at column 21, closed on the bottom. False, with
// the benchmark skipped, when the demo is missing or the line did not close.
bool PlayToAClosedLine(GameOnDevice& g, benchmark::State& bench) {
  if (!g.ready) {
    bench.SkipWithError(kDemoMissing);
    return false;
  }
  ActionState& s = g.game->State();
  g.game->StartStage("none");
  s.roundState = RoundState::Play;
  s.player.lives = 6;
  PlaceBoss(s);
  g.game->Assets().cover.SetAlpha(255);
  g.game->Assets().picture.SetAlpha(255);
  g.game->RenderCover();
  g.Frames(2, {kButtonRight});
  g.Frames(100, {kButtonDown, kButtonDecide});
  g.Frames(115, {kButtonRight, kButtonDecide});
  g.Frames(32, {kButtonDown, kButtonDecide});
  if (s.claimAnimation) return true;
  bench.SkipWithError("the line did not close");
  return false;
}

void ActionGameFrame(benchmark::State& bench) {
  GameOnDevice g;
  if (!PlayToAClosedLine(g, bench)) return;
  ActionState& s = g.game->State();
  s.shardNext = 0;
  for (int i = 0; i < kShardRing / 2; ++i) {
    const int x = 40 + 6 * (i % 10) * 5, y = 60 + 40 * (i / 10);
    LaunchShardPair(s, x, y, x + 20, y + 20);
  }
  s.shardNext = bench.range(0) != 0 ? kShardRing : 0;
  const BorderRunner runner = s.runners[0];
  CoverShard shards[kShardRing];
  for (int i = 0; i < kShardRing; ++i) shards[i] = s.shards[i];
  for (auto _ : bench) {
    s.runners[0] = runner;
    for (int i = 0; i < kShardRing; ++i) s.shards[i] = shards[i];
    g.Frame({});
  }
  bench.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(bench.iterations()),
                                                           benchmark::Counter::kIsRate);
}

// With a full ring of 100 shards of 40 x 40 pixels, and without shards.
BENCHMARK(ActionGameFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Every ring in flight at once (or those of the mask), over the closing line's claim runner: the whole frame a claim of
// the last ground can bring while the boss fires its full table of trailed shots.
enum Rings { kShards = 1, kShots = 2, kEnemies = 4, kParticles = 8, kSparks = 16, kEveryRing = 31 };

void FillRings(ActionState& s, int rings) {
  for (int i = 0; i < (rings & kShards ? kShardRing / 2 : 0); ++i) {
    const int x = 40 + 6 * (i % 10) * 5, y = 60 + 40 * (i / 10);
    LaunchShardPair(s, x, y, x + 20, y + 20);
  }
  // Trailed shots with the whole trail laid out behind them, flying slowly over free ground.
  for (int i = 0; i < (rings & kShots ? kBossShotCapacity : 0); ++i) {
    BossShot& shot = s.bossShots[i];
    shot.active = 1;
    shot.type = ShotType::Trailed;
    shot.x = static_cast<float>(480 + 18 * (i % 16));
    shot.y = static_cast<float>(120 + 26 * (i / 16));
    shot.vx = i % 2 == 0 ? 1.0f : -1.0f;
    shot.vy = i % 3 == 0 ? 1.0f : -1.0f;
    for (int j = BossShot::kTrailLength - 1; j >= 0; --j) {
      shot.x -= 0.05f * shot.vx;
      shot.y -= 0.05f * shot.vy;
      shot.PushTrail();
    }
    shot.x += 0.05f * shot.vx * BossShot::kTrailLength;
    shot.y += 0.05f * shot.vy * BossShot::kTrailLength;
    shot.life = 100000;
    shot.trailLength = BossShot::kTrailLength - 1;
  }
  s.enemyCount = rings & kEnemies ? kEnemyCapacity : 0;
  for (int i = 0; i < kEnemyCapacity; ++i) {
    EnemyRecord& enemy = s.enemies[i];
    enemy = EnemyRecord{};
    enemy.kind = i % 8;
    enemy.x = enemy.x0 = 250 + 8 * (i % 4);
    enemy.y = enemy.y0 = 60 + 50 * (i / 4);
    enemy.dx = 1;
    enemy.dy = enemy.kind == 7 ? 30 : 1;
    enemy.speed = 1;
  }
  s.enemiesFrozen = false;
  for (int i = 0; i < (rings & kParticles ? kBlockParticleRing : 0); ++i) {
    BlockParticle& particle = s.particles[i];
    particle.active = 1;
    particle.x = static_cast<float>(40 + (i * 7) % 360);
    particle.y = static_cast<float>(40 + (i * 13) % 520);
    particle.vx = 0.1f;
    particle.vy = -0.1f;
    particle.power = i % kPowerLevels;
    for (int j = 0; j < BlockParticle::kTrailLength; ++j) {
      particle.trailX[j] = particle.x - static_cast<float>(j);
      particle.trailY[j] = particle.y + static_cast<float>(j);
    }
  }
  // The size a landing particle sets off, the most common explosion.
  for (int i = 0; i < (rings & kSparks ? kSparkRing : 0); ++i)
    SpawnSpark(s, static_cast<float>(30 + (i * 11) % 740), static_cast<float>(30 + (i * 17) % 540), 32, 32);
}

void WorstActionGameFrame(benchmark::State& bench) {
  GameOnDevice g;
  if (!PlayToAClosedLine(g, bench)) return;
  ActionState& s = g.game->State();
  s.score = 123456789;
  FillRings(s, static_cast<int>(bench.range(0)));
  const auto full = std::make_unique<ActionState>(s);
  int shots = 0, particles = 0, sparks = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    s = *full;
    bench.ResumeTiming();
    g.Frame({});
    bench.PauseTiming();
    shots = particles = sparks = 0;
    for (const BossShot& shot : s.bossShots) shots += shot.active;
    for (const BlockParticle& particle : s.particles) particles += particle.active;
    for (const SparkRecord& spark : s.sparks) sparks += spark.active;
    bench.ResumeTiming();
  }
  bench.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(bench.iterations()),
                                                           benchmark::Counter::kIsRate);
  bench.counters["shots_left"] = shots;
  bench.counters["particles_left"] = particles;
  bench.counters["sparks_left"] = sparks;
}

// Every ring, then each alone to show what the frame's time goes to.
BENCHMARK(WorstActionGameFrame)
    ->Arg(kEveryRing)
    ->Arg(kShards)
    ->Arg(kShots)
    ->Arg(kEnemies)
    ->Arg(kParticles)
    ->Arg(kSparks)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
