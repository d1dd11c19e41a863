// The game's global objects, in their construction order (destroyed in reverse): the application
// object, the input, the sound device, then the sound channels. The framework's globals (the log
// and the packages) are built before all of these and destroyed after them.
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/SoundChannels.h"

CGameApp g_App;
CInput g_Input;
CSoundDevice g_SoundDevice;
CWaveSound g_SystemSe[kSystemSeChannels];
CWaveSound g_ScriptSe[kScriptSeChannels];
CStreamSound g_Bgm;
CStreamSound g_Voice[kVoiceChannels];
CStreamSound g_SpareStream;
CWaveSound g_SeCut;
CWaveSound g_SeClaim;
CWaveSound g_SeHit;
CWaveSound g_SpareSe1;
CWaveSound g_SpareSe2;
CWaveSound g_SpareSe3;
CStreamSound g_GameBgm;
CWaveSound g_GameSe[kGameSeChannels];
CWaveSound g_GameVoice[kGameVoiceChannels];
