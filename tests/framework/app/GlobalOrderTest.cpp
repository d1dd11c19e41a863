// Watches the programs' global objects being built and destroyed. The test program is linked with
// --wrap on the constructors and destructors of their classes (see CMakeLists.txt), so every call
// the definition files make passes through the __wrap_ functions below, which note the object
// before handing on to the real one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/app/GameApp.h"
#include "framework/app/Input.h"
#include "framework/app/SoundChannels.h"

namespace {

// The groups in the order the globals are built: the log queue, the four packages, the
// application object, the input, the sound device, then the sound channels.
enum Group { kLogQueue, kPackages, kApplication, kInput, kSoundDevice, kChannels };

struct Watched {
  const void* object;
  size_t bytes;
  size_t count;  // of objects, more than one for a channel array
  Group group;
};

template <typename T, size_t N>
constexpr Watched Array(const T (&objects)[N], Group group) {
  return {objects, sizeof objects, N, group};
}

template <typename T>
constexpr Watched One(const T& object, Group group) {
  return {&object, sizeof object, 1, group};
}

constexpr Watched kWatched[] = {
    One(g_LogQueue, kLogQueue),         One(g_SystemPack, kPackages),   One(g_BgPack, kPackages),
    One(g_ChrPack, kPackages),          One(g_ThumbPack, kPackages),    One(g_App, kApplication),
    One(g_Input, kInput),               One(g_SoundDevice, kSoundDevice), Array(g_SystemSe, kChannels),
    Array(g_ScriptSe, kChannels),       One(g_Bgm, kChannels),          Array(g_Voice, kChannels),
    One(g_SpareStream, kChannels),      One(g_SeCut, kChannels),        One(g_SeClaim, kChannels),
    One(g_SeHit, kChannels),            One(g_SpareSe1, kChannels),     One(g_SpareSe2, kChannels),
    One(g_SpareSe3, kChannels),         One(g_GameBgm, kChannels),      Array(g_GameSe, kChannels),
    Array(g_GameVoice, kChannels),
};

constexpr size_t WatchedObjects() {
  size_t n = 0;
  for (const Watched& w : kWatched) n += w.count;
  return n;
}
constexpr size_t kWatchedObjects = WatchedObjects();

// Plain data, zero before any constructor runs, so that it can be written from the first one on.
struct Trace {
  Group groups[kWatchedObjects];
  size_t count;
};
Trace g_built;
Trace g_destroyed;
bool g_reportDestruction;

void Note(Trace& trace, const void* object) {
  for (const Watched& w : kWatched) {
    const char* begin = static_cast<const char*>(w.object);
    const char* at = static_cast<const char*>(object);
    if (at >= begin && at < begin + w.bytes) {
      if (trace.count < kWatchedObjects) trace.groups[trace.count] = w.group;
      ++trace.count;
      return;
    }
  }
}

// Empty when every watched object appears once and the groups never step back (or, for
// destruction, forward); else what went wrong.
std::string CheckOrder(const Trace& trace, bool reverse) {
  if (trace.count != kWatchedObjects) {
    return "saw " + std::to_string(trace.count) + " of " + std::to_string(kWatchedObjects) + " objects";
  }
  for (size_t i = 1; i < trace.count; ++i) {
    bool backwards = reverse ? trace.groups[i] > trace.groups[i - 1] : trace.groups[i] < trace.groups[i - 1];
    if (backwards) {
      return "group " + std::to_string(trace.groups[i]) + " after group " + std::to_string(trace.groups[i - 1]) +
             " at object " + std::to_string(i);
    }
  }
  return "";
}

void NoteBuilt(const void* object) { Note(g_built, object); }

void NoteDestroyed(const void* object) {
  Note(g_destroyed, object);
  if (!g_reportDestruction || g_destroyed.count != kWatchedObjects) return;
  std::string problem = CheckOrder(g_destroyed, true);
  std::fputs(problem.empty() ? "destroyed in reverse order\n" : ("destroyed out of order: " + problem + "\n").c_str(),
             stderr);
}

TEST(GlobalOrder, TheGlobalsAreBuiltInTheirOrder) { EXPECT_EQ(CheckOrder(g_built, false), ""); }

TEST(GlobalOrder, TheGlobalsAreDestroyedInReverseOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_reportDestruction = true;
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^destroyed in reverse order\n$");
}

}  // namespace

// The linker's names of the watched constructors and destructors (complete-object forms).
#define VELUNE_WATCH(symbol, note)               \
  extern "C" void __real_##symbol(void* self);   \
  extern "C" void __wrap_##symbol(void* self) {  \
    note(self);                                  \
    __real_##symbol(self);                       \
  }

VELUNE_WATCH(_ZN9CLogQueueC1Ev, NoteBuilt)
VELUNE_WATCH(_ZN8CGameAppC1Ev, NoteBuilt)
VELUNE_WATCH(_ZN6CInputC1Ev, NoteBuilt)
VELUNE_WATCH(_ZN12CSoundDeviceC1Ev, NoteBuilt)
VELUNE_WATCH(_ZN10CWaveSoundC1Ev, NoteBuilt)
VELUNE_WATCH(_ZN12CStreamSoundC1Ev, NoteBuilt)
VELUNE_WATCH(_ZN9CLogQueueD1Ev, NoteDestroyed)
VELUNE_WATCH(_ZN9CPackFileD1Ev, NoteDestroyed)
VELUNE_WATCH(_ZN8CGameAppD1Ev, NoteDestroyed)
VELUNE_WATCH(_ZN6CInputD1Ev, NoteDestroyed)
VELUNE_WATCH(_ZN12CSoundDeviceD1Ev, NoteDestroyed)
VELUNE_WATCH(_ZN10CWaveSoundD1Ev, NoteDestroyed)
VELUNE_WATCH(_ZN12CStreamSoundD1Ev, NoteDestroyed)

extern "C" void __real__ZN9CPackFileC1E14PackReadPolicy(void* self, PackReadPolicy policy);
extern "C" void __wrap__ZN9CPackFileC1E14PackReadPolicy(void* self, PackReadPolicy policy) {
  NoteBuilt(self);
  __real__ZN9CPackFileC1E14PackReadPolicy(self, policy);
}
