// The framework's global objects, defined in one place so that they are built in this order and
// destroyed in reverse: the log first, then the packages, the application object and the input.
#include "framework/GameApp.h"
#include "framework/Input.h"
#include "framework/Log.h"
#include "framework/PackFile.h"

CLogQueue g_LogQueue;
CPackFile g_SystemPack;
CPackFile g_BgPack;
CPackFile g_ChrPack;
CPackFile g_ThumbPack;
CGameApp g_App;
CInput g_Input;
