/*
 * Turns the labelled values and lists of a stage file into game state, and notes in the requests
 * what the caller must load or start. Apply looks up one label after another through ReadValue or
 * BeginList, then range-checks what it gets before storing it. The two list readers walk tokens to
 * the end mark and hand each to ParseEnemy or ParseItem, which fill the next free record. Numbers
 * pass through ParseNumber as 64-bit values, so the range tests run before any narrowing to 32
 * bits.
 */
#include "action/stage/StageReader.h"

#include <cstdint>
#include <vector>

#include "framework/Log.h"
#include "framework/Random.h"
#include "framework/SjisString.h"
#include "framework/TokenReader.h"

namespace {

const char kLineEnd[] = "\n";
const char kEndOfFile[] = "EOF";
const char kEndData[] = ":ENDDATA";
const char kRandom[] = "rnd";

// What the C library's atoi reads, saturated far beyond int32 so that range tests see overflow.
int64_t ParseNumber(const std::string& text) {
  // Takes an optional sign and the digits after it, and stops at the first other character: "12ab"
  // gives 12, while "abc" and an empty text give 0.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping after each digit keeps the next multiplication far inside 64 bits. A long run of
    // digits thus ends at 2^40 and fails the range tests instead of wrapping round to a value that
    // passes them.
    if (value > (int64_t{1} << 40)) value = int64_t{1} << 40;
  }
  return negative ? -value : value;
}

// Finds spellings such as "RND" or "Rnd". Without this test ParseNumber would read them as 0 and
// the mistake would pass for a coordinate.
bool IsRandomInOtherCase(const std::string& text) {
  if (text.size() != 3 || text == kRandom) return false;
  for (size_t i = 0; i < 3; ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != kRandom[i]) return false;
  }
  return true;
}

// -1 when rand is odd, +1 when even.
int StepOfOne() { return Random() % 2 == 1 ? -1 : 1; }

// Also reports clamped values, so a logged line does not by itself mean that the record was
// dropped.
void Refuse(const CTokenReader& reader, const std::string& message) {
  LogAt(2, message, reader.GetFileName(), reader.m_CurrentLine);
}

bool InsideField(int64_t x, int64_t y) {
  return x >= kBorderLeft && x <= kBorderRight && y >= kBorderTop && y <= kBorderBottom;
}

// A coordinate field: "rnd" asks for a draw; anything else must be a cell of the field.
bool ReadCoordinate(const std::string& field, const CTokenReader& reader, const std::string& token, bool& random,
                    int64_t& value) {
  // For a draw, value is left as the caller set it; the caller must look at random before using
  // it.
  random = field == kRandom;
  if (random) return true;
  if (IsRandomInOtherCase(field)) {
    Refuse(reader, "stage record [" + token + "] refused: only \"rnd\" in small letters draws a position");
    return false;
  }
  value = ParseNumber(field);
  return true;
}

}  // namespace

bool CStageReader::Load(const CPackFile& pack, const std::string& name, ActionState& state,
                        StageRequests& requests) {
  CTokenReader reader;
  if (!reader.LoadFrom(pack, "STAGEDATA\\" + name + ".conf")) return false;
  Apply(reader, state, requests);
  return true;
}

bool CStageReader::ReadValue(CTokenReader& reader, const char* label, std::string& value) {
  if (reader.FindLabel(label, false) < 0) return false;
  // The first token after the search is dropped whatever it holds; line ends and empty tokens are
  // then passed over, so the value may stand on a later line than its label.
  reader.NextToken();
  std::string token;
  do {
    token = reader.NextToken();
  } while (token == kLineEnd || token.empty());
  value = token;
  return true;
}

bool CStageReader::BeginList(CTokenReader& reader, const char* label) { return reader.FindLabel(label, false) >= 0; }

// The requests are set here but not cleared, so the caller should pass a fresh StageRequests for
// each stage.
void CStageReader::Apply(CTokenReader& reader, ActionState& state, StageRequests& requests) {
  std::string value;
  if (ReadValue(reader, "*STAGE", value)) {
    const int64_t stage = ParseNumber(value);
    if (stage < 0 || stage > kMaxStageNumber)
      Refuse(reader, "STAGE [" + value + "] refused: a stage is numbered 0 to 9");
    else
      state.stageInfo.stage = static_cast<int32_t>(stage);
  }
  if (ReadValue(reader, "*ROUND", value)) {
    const int64_t round = ParseNumber(value);
    if (round < 1 || round > kMaxRound) {
      Refuse(reader, "ROUND [" + value + "] refused: a round is numbered 1 to 3");
    } else {
      state.stageInfo.round = static_cast<int32_t>(round);
      // Round 1 starts a new run with six lives and no power; rounds 2 and 3 carry both over from
      // the round before.
      if (round == 1) {
        state.player.lives = 6;
        state.powerLevel = 0;
      }
    }
  }
  if (ReadValue(reader, "*TIME", value)) {
    int64_t seconds = ParseNumber(value);
    if (seconds < 0 || seconds > kMaxStageSeconds) {
      seconds = seconds < 0 ? 0 : kMaxStageSeconds;
      Refuse(reader, "TIME [" + value + "] clamped to " + std::to_string(seconds) + " s");
    }
    // The clamp above must come first: 2147483 s gives 2147483000 ms, just under the int32 limit
    // of 2147483647.
    state.timeLeft = static_cast<int32_t>(seconds * 1000);
  } else {
    // Unlike most keys, a missing *TIME does not keep the old value: the clock is refilled from
    // timeLimit.
    state.timeLeft = state.timeLimit;
  }
  if (BeginList(reader, "*TEKISET")) ReadEnemies(reader, state);
  if (BeginList(reader, "*ITEMSET")) ReadItems(reader, state);
  if (ReadValue(reader, "*BGSET", value)) {
    std::vector<std::string> names;
    CSjisString::Split(value, names);
    // Names after the second are ignored. With fewer than two, neither the requests nor the stored
    // picture name change.
    if (names.size() < 2) {
      Refuse(reader, "BGSET [" + value + "] refused: it names a cover and a picture");
    } else {
      requests.pictures = true;
      requests.coverName = names[0];
      requests.pictureName = names[1];
      state.stageInfo.pictureName = names[1];
    }
  }
  if (ReadValue(reader, "*BGMSET", value)) {
    requests.music = true;
    state.stageInfo.musicName = value;
  }
  if (ReadValue(reader, "*NEXTSCP", value)) state.stageInfo.nextScript = value;
  if (ReadValue(reader, "*GAMEOVERSCP", value)) state.stageInfo.gameOverScript = value;
  // Set before the lookup, so that a file without *BOSSHP refills the boss. Just the exact word
  // CONTINUE turns the refill off.
  state.bossRefill = true;
  if (ReadValue(reader, "*BOSSHP", value)) state.bossRefill = value != "CONTINUE";
  if (ReadValue(reader, "*BOSSSET", value)) {
    const int64_t kind = ParseNumber(value);
    if (kind < 0 || kind >= kBossKinds) {
      Refuse(reader, "BOSSSET [" + value + "] refused: a boss is of kind 0 to 6");
    } else {
      requests.boss = true;
      requests.bossKind = static_cast<int>(kind);
    }
  }
}

void CStageReader::ReadEnemies(CTokenReader& reader, ActionState& state) {
  // Emptying the table first makes the list replace the previous stage's enemies; a file without
  // *TEKISET never gets here and keeps them.
  state.enemyCount = 0;
  for (;;) {
    const std::string token = reader.NextToken();
    if (token == kEndOfFile || token == kEndData) return;
    if (token == kLineEnd || token.empty()) continue;
    if (state.enemyCount >= kEnemyCapacity) {
      Refuse(reader, "enemy [" + token + "] dropped: the table holds 16");
      // Reads on rather than returning, so that each surplus entry is logged until the end mark.
      continue;
    }
    // The count moves on after success alone, so the entry after a refused one uses the same
    // record.
    if (ParseEnemy(token, reader, state.enemies[state.enemyCount])) ++state.enemyCount;
  }
}

void CStageReader::ReadItems(CTokenReader& reader, ActionState& state) {
  state.itemCount = 0;
  for (;;) {
    const std::string token = reader.NextToken();
    if (token == kEndOfFile || token == kEndData) return;
    if (token == kLineEnd || token.empty()) continue;
    if (state.itemCount >= kItemCapacity) {
      Refuse(reader, "item [" + token + "] dropped: the table holds 64");
      continue;
    }
    if (ParseItem(token, reader, state.items[state.itemCount])) ++state.itemCount;
  }
}

bool CStageReader::ParseEnemy(const std::string& token, CTokenReader& reader, EnemyRecord& enemy) {
  std::vector<std::string> fields;
  CSjisString::Split(token, fields);
  const int64_t kind = fields.empty() ? -1 : ParseNumber(fields[0]);
  if (kind < 0 || kind >= kEnemyKinds) {
    Refuse(reader, "enemy [" + token + "] refused: an enemy is of kind 0 to 7");
    return false;
  }
  // Kind 7 needs a fifth field, its orbit radius.
  const size_t needed = kind == 7 ? 5 : 4;
  if (fields.size() < needed) {
    Refuse(reader, "enemy [" + token + "] refused: too few fields");
    return false;
  }
  bool randomX = false, randomY = false;
  int64_t x = 0, y = 0;
  if (!ReadCoordinate(fields[1], reader, token, randomX, x)) return false;
  if (!ReadCoordinate(fields[2], reader, token, randomY, y)) return false;
  // A drawn coordinate is replaced by a border value that passes, which leaves the test to the
  // coordinate the file gives.
  if (!InsideField(randomX ? kBorderLeft : x, randomY ? kBorderTop : y)) {
    Refuse(reader, "enemy [" + token + "] refused: its cell lies off the field");
    return false;
  }
  int64_t speed = ParseNumber(fields[3]);
  if (speed < 0 || speed > kMaxEnemySpeed) {
    speed = speed < 0 ? 0 : kMaxEnemySpeed;
    Refuse(reader, "enemy [" + token + "]: speed clamped to " + std::to_string(speed));
  }
  const int64_t radius = kind == 7 ? ParseNumber(fields[4]) : 0;

  // Writing to the record starts here, after the last refusal, so a refused entry leaves it
  // untouched.
  enemy.kind = static_cast<int32_t>(kind);
  enemy.x = randomX ? Random() % 200 + 100 : static_cast<int32_t>(x);
  enemy.y = randomY ? Random() % 150 + 75 : static_cast<int32_t>(y);
  // The starting cell is kept apart from the moving position; for kind 7 it is the centre of the
  // orbit, and y is moved off it below.
  enemy.x0 = enemy.x;
  enemy.y0 = enemy.y;
  enemy.speed = static_cast<int32_t>(speed);
  enemy.angle = 0;
  switch (enemy.kind) {
    case 0:
      enemy.dx = StepOfOne();
      enemy.dy = StepOfOne();
      break;
    case 3:
      enemy.dx = 0;
      enemy.dy = StepOfOne();
      break;
    case 4:
      enemy.dy = 0;
      enemy.dx = StepOfOne();
      break;
    case 5:
    case 6:
      enemy.dx = StepOfOne();
      enemy.dy = 0;
      break;
    case 7: {
      enemy.dx = StepOfOne();
      // The orbiter starts at the radius below its centre, which must be a cell of the grid.
      const int64_t lowest = -enemy.y0, highest = kFieldHeight - 1 - enemy.y0;
      // With a centre at y0 = 100 the lowest radius is -100, so -150 is kept as -100 and the enemy
      // starts at y = 0. For this kind dy holds the radius, not a step.
      const int64_t kept = radius < lowest ? lowest : radius > highest ? highest : radius;
      if (kept != radius) Refuse(reader, "enemy [" + token + "]: orbit radius clamped to " + std::to_string(kept));
      enemy.dy = static_cast<int32_t>(kept);
      enemy.y = enemy.y0 + enemy.dy;
      // One of 36 angles in steps of ten, from 0 to 350.
      enemy.angle = Random() % 36 * 10;
      break;
    }
    default:
      break;
  }
  return true;
}

bool CStageReader::ParseItem(const std::string& token, CTokenReader& reader, ItemRecord& item) {
  std::vector<std::string> fields;
  CSjisString::Split(token, fields);
  const int64_t kind = fields.empty() ? -1 : ParseNumber(fields[0]);
  if (kind < 0 || kind >= kItemKinds) {
    Refuse(reader, "item [" + token + "] refused: an item is of kind 0 to 9");
    return false;
  }
  if (fields.size() < 3) {
    Refuse(reader, "item [" + token + "] refused: too few fields");
    return false;
  }
  bool randomX = false, randomY = false;
  int64_t x = 0, y = 0;
  if (!ReadCoordinate(fields[1], reader, token, randomX, x) || !ReadCoordinate(fields[2], reader, token, randomY, y))
    return false;
  // ReadCoordinate accepts "rnd", but an item must name its cell, so a draw is refused here along
  // with cells off the field.
  if (randomX || randomY || !InsideField(x, y)) {
    Refuse(reader, "item [" + token + "] refused: its cell lies off the field");
    return false;
  }
  item.kind = static_cast<int32_t>(kind);
  item.x = static_cast<int32_t>(x);
  item.y = static_cast<int32_t>(y);
  item.active = 1;
  item.phase = 0;
  return true;
}
