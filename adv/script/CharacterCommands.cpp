/*
 * Parses the character and animation commands and passes them to CCharacterSlots and
 * CCharacterLayers. A handler with arguments reads them as one token and cuts it at commas; the
 * helpers at the top turn the fields into slots, slot sets, directions, times and speeds and log
 * what they cannot accept. With whole arguments, commands that load a picture or control an effect
 * yield the interpreter step, while those that store a setting, such as a position, a visibility
 * or an animation entry, let it go on. A character's new picture goes into its slot's hidden
 * buffer until a change or swap brings it forward.
 */
#include "adv/script/CharacterCommands.h"

#include <string>
#include <vector>

#include "adv/layers/BackgroundLayers.h"
#include "adv/layers/CharacterLayers.h"
#include "adv/layers/CharacterSlots.h"
#include "adv/scene/SceneRecord.h"
#include "adv/script/CommandArguments.h"
#include "adv/script/PendingCommands.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/script/ScriptMessage.h"
#include "framework/TokenReader.h"
#include "platform/sys/Clock.h"

namespace {

constexpr const char kTextChrLoad[] = "@chr_load. no(%d) channel(%d) : %s (DISK %dms/VRAM %dms)";
constexpr const char kTextChrLoadFailed[] = "@chr_load failed. no(%d) channel(%d) : %s";
constexpr const char kTextAnimeLoad[] = "@anime_load. ANIME_NO(%d) [CHR(%d) BUFFER(%d)] : %s";
constexpr const char kTextAnimeLoadFailed[] = "@anime_load failed. ANIME_NO(%d) [CHR(%d) BUFFER(%d)] : %s";
constexpr const char kTextAnimeSet[] = "@anime_set : No[%d]Pat[%d]Wait[%d]";
// @anim_set failed : [引数エラー] : %s %s 
constexpr const char kTextAnimeSetFailed[] = "@anim_set failed : [\x88\xF8\x90\x94\x83G\x83\x89\x81[] : %s %s ";
constexpr const char kTextNameCut[] = "%s: the name is cut to %d bytes in the scene record: %s";
constexpr const char kTextPositionOutside[] = "%s: position %d is outside 0..4: the command is skipped";
constexpr const char kTextEntryOutside[] = "@anime_set: entry %d is outside 0..31: nothing is stored";
constexpr const char kTextAnimeNumberOutside[] = "@anime_load: number %d is outside 0..3: nothing is loaded";
constexpr const char kTextDirectionUnknown[] = "%s: direction '%s' is not top, bottom, left or right: the slot keeps its last course";

constexpr int kAnimationLayers = 4;  // B0, B1, C0, C1

// The text cut into count fields at its first count - 1 commas, the last field taking the rest;
// false when a comma is missing.
bool CommaFields(const std::string& text, size_t count, std::vector<std::string>& fields) {
  // Filled with empty strings first, so callers may look at f[0] even when this returns false. A
  // text with no comma leaves the fields empty, and its slot word then counts as unknown.
  fields.assign(count, std::string());
  std::string rest = text;
  for (size_t i = 0; i + 1 < count; ++i) {
    std::string head;
    // Cut with count 3, "A,left,2,30" becomes A, left and "2,30"; the surplus stays in the last
    // field instead of being refused.
    if (!CutAtComma(rest, head, rest)) return false;
    fields[i] = head;
  }
  fields[count - 1] = rest;
  return true;
}

// "A", "B", "C" as slots 0..2, else -1.
int SlotOf(const std::string& word) {
  if (word == "A") return 0;
  if (word == "B") return 1;
  if (word == "C") return 2;
  return -1;
}

// The set words as one bit a slot, 0 for an unknown word.
SlotSet SetOf(const std::string& word) {
  if (word == "A") return 0b001;
  if (word == "B") return 0b010;
  if (word == "C") return 0b100;
  // The letters are taken in this order only: "CA" is unknown. Bit n belongs to the slot that
  // SlotOf numbers n, so "AC" is 1 + 4 = 5.
  if (word == "AB") return 0b011;
  if (word == "AC") return 0b101;
  if (word == "BC") return 0b110;
  if (word == "ABC") return 0b111;
  return 0;
}

// Unknown is a value of its own, which lets CheckedDirection log the word and the slide still
// start.
SlideDirection DirectionOf(const std::string& word) {
  if (word == "top") return SlideDirection::Top;
  if (word == "bottom") return SlideDirection::Bottom;
  if (word == "left") return SlideDirection::Left;
  if (word == "right") return SlideDirection::Right;
  return SlideDirection::Unknown;
}

// A negative time is reported and taken as 0.
int32_t TimeOf(CScriptInterpreter& script, const std::string& command, const std::string& argument,
               const std::string& field) {
  const int32_t time = DecimalValue(field);
  if (time >= 0) return time;
  // The whole argument goes into the report, not just the field, so the script line can be found
  // by its text.
  script.LogArgumentError(ArgumentError::BadNumber, command, argument);
  return 0;
}

// A speed of 0 or below is reported; the slide then stands at its target from its first frame.
int32_t SpeedOf(CScriptInterpreter& script, const std::string& command, const std::string& argument,
                const std::string& field) {
  const int32_t speed = DecimalValue(field);
  if (speed <= 0) script.LogArgumentError(ArgumentError::BadNumber, command, argument);
  // Passed on unchanged, unlike a negative time, which TimeOf turns into 0.
  return speed;
}

// On false the callers leave the slot as it was; the message has then been logged here, so they
// add none of their own.
bool CheckPosition(CScriptInterpreter& script, const std::string& command, int32_t position) {
  if (CCharacterSlots::IsPosition(position)) return true;
  script.LogScript(2, FormatScriptMessage(kTextPositionOutside, command.c_str(), static_cast<int>(position)));
  return false;
}

// Logs an unknown word but still returns Unknown, and the slide starts all the same; a failed
// CheckPosition, by contrast, ends the command.
SlideDirection CheckedDirection(CScriptInterpreter& script, const std::string& command, const std::string& word) {
  const SlideDirection direction = DirectionOf(word);
  if (direction == SlideDirection::Unknown)
    script.LogScript(2, FormatScriptMessage(kTextDirectionUnknown, command.c_str(), word.c_str()));
  return direction;
}

// The picture into the layer; on success its name goes into the scene record.
bool LoadLayer(CScriptInterpreter& script, const std::string& command, const CharacterCommandParts& parts, int slot,
               int buffer, const std::string& file) {
  // On failure the record is left alone, so it keeps naming the picture of the last successful
  // load into this layer.
  if (!parts.layers.Load(slot, buffer, "CHR\\" + file)) return false;
  // The names lie slot by slot: with two buffers a slot, buffer 1 of slot 2 is entry 5.
  if (!SetFixedText(parts.record.chrNames[static_cast<size_t>(slot * kCharacterBuffers + buffer)], file))
    script.LogScript(1, FormatScriptMessage(kTextNameCut, command.c_str(), static_cast<int>(kSceneNameSize - 1),
                                            file.c_str()));
  return true;
}

CommandResult LoadCharacter(CScriptInterpreter& script, const std::string& command,
                            const CharacterCommandParts& parts) {
  const std::string argument = script.Reader().NextToken();
  std::vector<std::string> f;
  const bool complete = CommaFields(argument, 2, f);
  const int slot = SlotOf(f[0]);
  if (!complete || slot < 0) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
    return CommandResult::Yield;
  }
  // The buffer not on show is used, so the load does not disturb the picture on screen;
  // @chr_change brings it forward.
  const int buffer = parts.slots.HiddenBuffer(slot);
  if (LoadLayer(script, command, parts, slot, buffer, f[1])) {
    const LoadStamps& stamps = parts.background.Stamps();
    script.LogScript(0, FormatScriptMessage(kTextChrLoad, slot, buffer, f[1].c_str(),
                                            static_cast<int>(stamps.readEnd - stamps.readStart),
                                            static_cast<int>(stamps.uploadEnd - stamps.uploadStart)));
  } else {
    script.LogScript(2, FormatScriptMessage(kTextChrLoadFailed, slot, buffer, f[1].c_str()));
  }
  return CommandResult::Yield;
}

// An unknown slot or a missing comma is reported; the cross-fade then has no slot and ends in
// its first frame.
CommandResult ChangeCharacter(CScriptInterpreter& script, const std::string& command, CCharacterSlots& slots) {
  const std::string argument = script.Reader().NextToken();
  std::vector<std::string> f;
  const bool complete = CommaFields(argument, 2, f);
  const int slot = SlotOf(f[0]);
  if (!complete || slot < 0) script.LogArgumentError(ArgumentError::BadArgument, command, argument);
  // Started even after an error, with slot -1. Without a comma the time is a plain 0 and TimeOf is
  // not called, so one bad argument is not reported twice.
  slots.StartChange(slot, complete ? TimeOf(script, command, argument, f[1]) : 0);
  return CommandResult::Yield;
}

// The next token cut into its fields: the slot it names, or -1 after the argument error when a
// field is missing or the slot is unknown.
int SlotWithFields(CScriptInterpreter& script, const std::string& command, size_t count, std::string& argument,
                   std::vector<std::string>& f) {
  // Handed back to the caller as well, because SpeedOf needs the full text for its own report.
  argument = script.Reader().NextToken();
  const bool complete = CommaFields(argument, count, f);
  const int slot = SlotOf(f[0]);
  if (complete && slot >= 0) return slot;
  script.LogArgumentError(ArgumentError::BadArgument, command, argument);
  return -1;
}

CommandResult SlideIn(CScriptInterpreter& script, const std::string& command, CCharacterSlots& slots) {
  std::string argument;
  std::vector<std::string> f;
  const int slot = SlotWithFields(script, command, 4, argument, f);
  if (slot < 0) return CommandResult::Yield;
  // For "A,left,2,30" the slot is 0, the direction left, the position 2 and the speed 30. A
  // position outside the range ends the command before direction and speed are looked at, so their
  // errors are not logged with it.
  const int32_t position = DecimalValue(f[2]);
  if (!CheckPosition(script, command, position)) return CommandResult::Yield;
  const SlideDirection direction = CheckedDirection(script, command, f[1]);
  slots.StartSlideIn(slot, direction, position, SpeedOf(script, command, argument, f[3]), platform::GetTickMs());
  return CommandResult::Yield;
}

CommandResult SlideOut(CScriptInterpreter& script, const std::string& command, CCharacterSlots& slots) {
  std::string argument;
  std::vector<std::string> f;
  const int slot = SlotWithFields(script, command, 3, argument, f);
  if (slot < 0) return CommandResult::Yield;
  const SlideDirection direction = CheckedDirection(script, command, f[1]);
  // No position is needed here: "B,right,40" sends slot 1 out to the right at speed 40.
  slots.StartSlideOut(slot, direction, SpeedOf(script, command, argument, f[2]), platform::GetTickMs());
  return CommandResult::Yield;
}

CommandResult Move(CScriptInterpreter& script, const std::string& command, CCharacterSlots& slots) {
  std::string argument;
  std::vector<std::string> f;
  const int slot = SlotWithFields(script, command, 3, argument, f);
  if (slot < 0) return CommandResult::Yield;
  const int32_t position = DecimalValue(f[1]);
  if (!CheckPosition(script, command, position)) return CommandResult::Yield;
  // The fields are slot, position and speed. The move counts from the state's DrawStamp, while
  // both slides take the clock as it stands when the command runs.
  slots.StartMove(slot, position, SpeedOf(script, command, argument, f[2]), script.State().DrawStamp);
  return CommandResult::Yield;
}

// set "," time: a missing comma or an unknown set word is reported, and the effect starts with
// no slot, so it ends in its first frame.
struct SetAndTime {
  SlotSet slots = 0;
  int32_t time = 0;
};

SetAndTime ReadSetAndTime(CScriptInterpreter& script, const std::string& command) {
  const std::string argument = script.Reader().NextToken();
  std::vector<std::string> f;
  const bool complete = CommaFields(argument, 2, f);
  const SlotSet set = SetOf(f[0]);
  if (!complete || set == 0) script.LogArgumentError(ArgumentError::BadArgument, command, argument);
  // "AC,300" gives the set 0b101 and the time 300. An unknown set with a good time keeps that
  // time; a missing comma gives 0 for both.
  return {set, complete ? TimeOf(script, command, argument, f[1]) : 0};
}

CommandResult SetPosition(CScriptInterpreter& script, const std::string& command, CCharacterLayers& layers) {
  const std::string argument = script.Reader().NextToken();
  std::vector<std::string> f;
  const bool complete = CommaFields(argument, 2, f);
  const int slot = SlotOf(f[0]);
  if (!complete || slot < 0) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
    return CommandResult::GoOn;
  }
  const int32_t position = DecimalValue(f[1]);
  // Written straight to the layer, with no movement; a position outside the range is logged by
  // CheckPosition and the old one stays.
  if (CheckPosition(script, command, position)) layers.position[static_cast<size_t>(slot)] = position;
  return CommandResult::GoOn;
}

// Serves both @chr_show and @chr_hide and sets the flag at once, without a fade.
CommandResult Show(CScriptInterpreter& script, const std::string& command, CCharacterLayers& layers, bool shown) {
  const std::string argument = script.Reader().NextToken();
  const int slot = SlotOf(argument);
  if (slot < 0) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
  } else {
    layers.shown[static_cast<size_t>(slot)] = shown ? 1 : 0;
  }
  return CommandResult::GoOn;
}

CommandResult SwapScreen(CScriptInterpreter& script, const std::string& command, CCharacterLayers& layers) {
  const std::string argument = script.Reader().NextToken();
  const int slot = SlotOf(argument);
  if (slot < 0) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
    script.LogArgumentError(ArgumentError::SlotOutOfRange, command, argument);
  } else {
    int32_t& front = layers.front[static_cast<size_t>(slot)];
    // Works as long as front is 0 or 1: 0 becomes 1 and 1 becomes 0. The swap is immediate, where
    // @chr_change can take time.
    front = 1 - front;
  }
  return CommandResult::GoOn;
}

CommandResult Shadow(CScriptInterpreter& script, const std::string& command, CCharacterLayers& layers) {
  const std::string argument = script.Reader().NextToken();
  std::vector<std::string> f;
  if (!CommaFields(argument, 2, f)) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
    // A missing comma ends the interpreter step here; the other ways out let it go on.
    return CommandResult::Yield;
  }
  const int slot = SlotOf(f[0]);
  if (slot < 0) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
  } else if (f[1] == "on" || f[1] == "off") {
    layers.shadow[static_cast<size_t>(slot)] = f[1] == "on" ? 1 : 0;
  }
  return CommandResult::GoOn;
}

// number "," pattern "," wait; with one comma only, pattern and wait both come from its rest.
CommandResult SetAnimation(CScriptInterpreter& script, const std::string& command, CCharacterSlots& slots) {
  const std::string argument = script.Reader().NextToken();
  std::string number;
  std::string rest;
  if (!CutAtComma(argument, number, rest)) {
    script.LogScript(2, FormatScriptMessage(kTextAnimeSetFailed, command.c_str(), argument.c_str()));
    return CommandResult::GoOn;
  }
  std::string pattern;
  std::string wait;
  // "5,2,100" stores pattern 2 and wait 100 in entry 5; "5,7" has no second comma and stores 7 for
  // both. The two are assigned from rest so that nothing depends on what the failed cut left in
  // them.
  if (!CutAtComma(rest, pattern, wait)) pattern = wait = rest;
  const int32_t entry = DecimalValue(number);
  // Refused before it reaches SetAnimationEntry or Entry, so both get a number from 0 to 31.
  if (entry < 0 || entry >= kAnimationEntries) {
    script.LogScript(2, FormatScriptMessage(kTextEntryOutside, static_cast<int>(entry)));
    return CommandResult::GoOn;
  }
  slots.SetAnimationEntry(entry, DecimalValue(pattern), DecimalValue(wait));
  // Read back after the store, so the log shows what the table holds rather than what was asked
  // for.
  const AnimationEntry& stored = slots.Entry(entry);
  script.LogScript(0, FormatScriptMessage(kTextAnimeSet, static_cast<int>(entry), static_cast<int>(stored.pattern),
                                          static_cast<int>(stored.wait)));
  return CommandResult::GoOn;
}

CommandResult LoadAnimation(CScriptInterpreter& script, const std::string& command,
                            const CharacterCommandParts& parts) {
  const std::string argument = script.Reader().NextToken();
  std::vector<std::string> f;
  if (!CommaFields(argument, 2, f)) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
    return CommandResult::Yield;
  }
  const int32_t number = DecimalValue(f[0]);
  if (number < 0 || number >= kAnimationLayers) {
    script.LogScript(2, FormatScriptMessage(kTextAnimeNumberOutside, static_cast<int>(number)));
    return CommandResult::Yield;
  }
  // Numbers 0 to 3 run over slots 1 and 2: with two buffers a slot, number 3 gives slot 3 / 2 + 1
  // = 2 and buffer 1, which is C1. Slot 0 takes no part.
  const int slot = number / kCharacterBuffers + 1;
  const int buffer = number % kCharacterBuffers;
  // The script names the buffer itself here, so this may replace the picture on show;
  // LoadCharacter takes the hidden one.
  const bool loaded = LoadLayer(script, command, parts, slot, buffer, f[1]);
  script.LogScript(loaded ? 0 : 2, FormatScriptMessage(loaded ? kTextAnimeLoad : kTextAnimeLoadFailed,
                                                       static_cast<int>(number), slot, buffer, f[1].c_str()));
  return CommandResult::Yield;
}

}  // namespace

// The handlers run after this returns and hold references, so the slots, the layers and the other
// objects behind parts must outlive the table.
void AddCharacterCommands(CCommandTable& table, const CharacterCommandParts& parts) {
  CCharacterSlots& slots = parts.slots;
  CCharacterLayers& layers = parts.layers;
  table.Add("@chr_load",
            [parts](CScriptInterpreter& script, const std::string& command) { return LoadCharacter(script, command, parts); });
  table.Add("@chr_change", [&slots](CScriptInterpreter& script, const std::string& command) {
    return ChangeCharacter(script, command, slots);
  });
  table.Add("@chr_slide_in",
            [&slots](CScriptInterpreter& script, const std::string& command) { return SlideIn(script, command, slots); });
  table.Add("@chr_slide_out",
            [&slots](CScriptInterpreter& script, const std::string& command) { return SlideOut(script, command, slots); });
  table.Add("@chr_move",
            [&slots](CScriptInterpreter& script, const std::string& command) { return Move(script, command, slots); });
  table.Add("@chr_turn", [&slots](CScriptInterpreter& script, const std::string& command) {
    const SetAndTime a = ReadSetAndTime(script, command);
    slots.StartTurn(a.slots, a.time);
    return CommandResult::Yield;
  });
  // One body serves both names. The loop variable is captured by value, because it is gone when
  // the handler runs.
  for (const bool in : {true, false}) {
    table.Add(in ? "@chr_fade_in" : "@chr_fade_out", [&slots, in](CScriptInterpreter& script, const std::string& command) {
      const SetAndTime a = ReadSetAndTime(script, command);
      slots.StartFade(a.slots, a.time, in);
      return CommandResult::Yield;
    });
  }
  table.Add("@chr_setpos", [&layers](CScriptInterpreter& script, const std::string& command) {
    return SetPosition(script, command, layers);
  });
  for (const bool shown : {true, false}) {
    table.Add(shown ? "@chr_show" : "@chr_hide", [&layers, shown](CScriptInterpreter& script, const std::string& command) {
      return Show(script, command, layers, shown);
    });
  }
  table.Add("@chr_swap_screen", [&layers](CScriptInterpreter& script, const std::string& command) {
    return SwapScreen(script, command, layers);
  });
  table.Add("@chr_shadow",
            [&layers](CScriptInterpreter& script, const std::string& command) { return Shadow(script, command, layers); });
  // Takes its word and is then reported as an unknown command.
  table.Add("@shadow", TakeArguments(1, CommandResult::Unmatched));
  // The commands for init, start, pause, play and stop take no argument and must not read a token,
  // or the next command in the script would be swallowed.
  table.Add("@anime_init", [&slots](CScriptInterpreter&, const std::string&) {
    slots.InitAnimation();
    return CommandResult::Yield;
  });
  table.Add("@anime_set", [&slots](CScriptInterpreter& script, const std::string& command) {
    return SetAnimation(script, command, slots);
  });
  table.Add("@anime_start", [&slots](CScriptInterpreter&, const std::string&) {
    // Start and play hand over the current clock, so the slots can time the patterns from this
    // moment; pause and stop pass none.
    slots.StartAnimation(platform::GetTickMs());
    return CommandResult::Yield;
  });
  table.Add("@anime_pause", [&slots](CScriptInterpreter&, const std::string&) {
    slots.PauseAnimation();
    return CommandResult::Yield;
  });
  table.Add("@anime_play", [&slots](CScriptInterpreter&, const std::string&) {
    slots.PlayAnimation(platform::GetTickMs());
    return CommandResult::Yield;
  });
  table.Add("@anime_stop", [&slots](CScriptInterpreter&, const std::string&) {
    slots.StopAnimation();
    return CommandResult::Yield;
  });
  table.Add("@anime_load", [parts](CScriptInterpreter& script, const std::string& command) {
    return LoadAnimation(script, command, parts);
  });
}
