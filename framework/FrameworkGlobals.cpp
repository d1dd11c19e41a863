// The framework's global objects, in their construction order (destroyed in reverse). They are
// built before the game's own globals and destroyed after them, whichever order the linker gives
// the two libraries' files: GCC's init_priority runs a lower number first, and every global
// without one after all that have one.
#include "framework/Log.h"
#include "framework/PackFile.h"

namespace {

// Above the range 0..100 that the compiler keeps for itself.
constexpr int kFrameworkGlobalsPriority = 1000;

}  // namespace

[[gnu::init_priority(kFrameworkGlobalsPriority)]] CLogQueue g_LogQueue;
[[gnu::init_priority(kFrameworkGlobalsPriority)]] CPackFile g_SystemPack;
[[gnu::init_priority(kFrameworkGlobalsPriority)]] CPackFile g_BgPack;
[[gnu::init_priority(kFrameworkGlobalsPriority)]] CPackFile g_ChrPack;
[[gnu::init_priority(kFrameworkGlobalsPriority)]] CPackFile g_ThumbPack;
