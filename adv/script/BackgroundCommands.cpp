/*
 * Turns the background script commands into calls on CBackgroundLayers. AddBackgroundCommands puts
 * one handler per name into the table; when the interpreter runs it, the handler reads its
 * argument from the script, starts the load or effect and yields. Apart from @bg_sync each handler
 * takes one token, also when that token turns out to be bad, so the reader is left at the next
 * command. A load goes to the hidden channel and is seen once a change switches the channels.
 */
#include "adv/script/BackgroundCommands.h"

#include <vector>

#include "adv/layers/BackgroundLayers.h"
#include "adv/scene/SceneRecord.h"
#include "adv/script/CommandArguments.h"
#include "adv/script/ScriptInterpreter.h"
#include "adv/script/ScriptMessage.h"
#include "framework/SjisString.h"
#include "framework/TokenReader.h"

namespace {

constexpr const char kTextBgLoad[] = "@bg_load. channel%d : %s (DISK %dms/VRAM %dms)";
constexpr const char kTextNameCut[] = "@bg_load: the name is cut to %d bytes in the scene record: %s";
// Cross-fades shorter than this switch the channels at once.
constexpr int32_t kShortestChange = 2;
constexpr int kRasterFields = 4;

CommandResult LoadBackground(CScriptInterpreter& script, const BackgroundCommandParts& parts) {
  const std::string file = script.Reader().NextToken();
  CBackgroundLayers& layers = parts.layers;
  const int channel = layers.HiddenChannel();
  const std::string entry = "BG\\" + file;
  layers.Load(channel, entry, BackgroundPack(entry));
  const LoadStamps& stamps = layers.Stamps();
  script.LogScript(0, FormatScriptMessage(kTextBgLoad, channel, file.c_str(),
                                          static_cast<int>(stamps.readEnd - stamps.readStart),
                                          static_cast<int>(stamps.uploadEnd - stamps.uploadStart)));
  // A name too long for the record's field is cut and logged, and the command goes on with the
  // full name.
  if (!SetFixedText(parts.record.bgNames[static_cast<size_t>(channel)], file))
    script.LogScript(1, FormatScriptMessage(kTextNameCut, static_cast<int>(kSceneNameSize - 1), file.c_str()));
  // The CG is looked up by the name before its first dot, so ev01.png is asked for as ev01 and a
  // name without a dot goes in whole. It counts as seen from the load on, before any change shows
  // it.
  const int cg = script.Host().FindCG(file.substr(0, file.find('.')));
  if (cg >= 0) script.Host().SetCGSeen(cg);
  return CommandResult::Yield;
}

CommandResult ChangeBackground(CScriptInterpreter& script, CBackgroundLayers& layers) {
  const int32_t time = DecimalValue(script.Reader().NextToken());
  // A negative time lands here too, so StartChange gets 2 or more.
  if (time < kShortestChange) {
    layers.SwitchChannels();
  } else {
    layers.StartChange(time);
  }
  return CommandResult::Yield;
}

// Leaves direction untouched for an unknown word, so the caller must go by the result.
bool ParseDirection(const std::string& word, ScrollDirection& direction) {
  if (word == "up") direction = ScrollDirection::Up;
  else if (word == "down") direction = ScrollDirection::Down;
  else if (word == "left") direction = ScrollDirection::Left;
  else if (word == "right") direction = ScrollDirection::Right;
  else return false;
  return true;
}

// Without a comma the direction and the time are taken as empty; an unknown direction is
// reported like a missing comma and keeps the last scroll's direction and speed.
CommandResult ScrollBackground(CScriptInterpreter& script, const std::string& command, CBackgroundLayers& layers) {
  const std::string argument = script.Reader().NextToken();
  const size_t comma = argument.find(',');
  if (comma == std::string::npos) script.LogArgumentError(ArgumentError::BadArgument, command, argument);
  const std::string word = comma == std::string::npos ? std::string() : argument.substr(0, comma);
  const int32_t time = comma == std::string::npos ? 0 : DecimalValue(argument.substr(comma + 1));
  ScrollDirection direction = ScrollDirection::Up;
  const bool known = ParseDirection(word, direction);
  // The missing comma has been reported above and leaves an empty word, which is unknown too; the
  // second test keeps that case to one report.
  if (!known && comma != std::string::npos) script.LogArgumentError(ArgumentError::BadArgument, command, argument);
  // For "left,500" this passes Left and 500; for "north,500" it passes null and 500.
  layers.StartScroll(known ? &direction : nullptr, time);
  return CommandResult::Yield;
}

CommandResult WipeBackground(CScriptInterpreter& script, CBackgroundLayers& layers) {
  layers.StartWipe(DecimalValue(script.Reader().NextToken()));
  return CommandResult::Yield;
}

// Fewer than four fields are reported and start nothing.
CommandResult StartRaster(CScriptInterpreter& script, const std::string& command, CBackgroundLayers& layers,
                          bool background, bool characters) {
  const std::string argument = script.Reader().NextToken();
  std::vector<std::string> fields;
  CSjisString::Split(argument, fields);
  // Tested before the fields are indexed; a fifth field and later ones are ignored.
  if (fields.size() < kRasterFields) {
    script.LogArgumentError(ArgumentError::BadArgument, command, argument);
    return CommandResult::Yield;
  }
  layers.StartRaster(DecimalValue(fields[0]), DecimalValue(fields[1]), DecimalValue(fields[2]),
                     DecimalValue(fields[3]), background, characters);
  return CommandResult::Yield;
}

}  // namespace

void AddBackgroundCommands(CCommandTable& table, const BackgroundCommandParts& parts) {
  // The handlers outlive this call. Capturing layers by reference binds them to the object itself,
  // not to this local name, so that object has to live as long as the table.
  CBackgroundLayers& layers = parts.layers;
  // The handler gets its own copy of parts, but the members are references, so it still works on
  // the engine's objects.
  table.Add("@bg_load", [parts](CScriptInterpreter& script, const std::string&) { return LoadBackground(script, parts); });
  table.Add("@bg_change",
            [&layers](CScriptInterpreter& script, const std::string&) { return ChangeBackground(script, layers); });
  table.Add("@bg_scroll", [&layers](CScriptInterpreter& script, const std::string& command) {
    return ScrollBackground(script, command, layers);
  });
  table.Add("@bg_sync", [&layers](CScriptInterpreter&, const std::string&) {
    layers.Sync();
    return CommandResult::Yield;
  });
  table.Add("@bg_wipe3",
            [&layers](CScriptInterpreter& script, const std::string&) { return WipeBackground(script, layers); });
  // The two flags say whether background and characters are distorted; the three raster commands
  // share one parser and differ in these alone.
  table.Add("@bg_raster", [&layers](CScriptInterpreter& script, const std::string& command) {
    return StartRaster(script, command, layers, true, false);
  });
  table.Add("@chr_raster", [&layers](CScriptInterpreter& script, const std::string& command) {
    return StartRaster(script, command, layers, false, true);
  });
  table.Add("@all_raster", [&layers](CScriptInterpreter& script, const std::string& command) {
    return StartRaster(script, command, layers, true, true);
  });
}
