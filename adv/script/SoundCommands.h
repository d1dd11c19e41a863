#pragma once
// The script sound-effect channels (g_ScriptSe 0 to 7) and the music (g_Bgm). What they play is
// kept in the live scene record, so that a restored scene starts it again.
#include "adv/script/CommandTable.h"
#include "adv/script/EffectCommands.h"

void AddSoundCommands(CCommandTable& table, const EffectCommandParts& parts);
