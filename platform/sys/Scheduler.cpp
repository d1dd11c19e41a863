/*
 * Runs the waits and threads of the layer in one of two modes. In real time a wait blocks on a
 * condition variable of its own, which Signal notifies. In virtual time one registered thread at a
 * time holds the turn: WaitObjects marks its caller blocked, PassTurn picks the next runnable
 * thread or moves the clock, and WaitForTurn sleeps until the turn comes back. The core mutex
 * guards everything in Core but the atomics, and each mode switch raises the generation, which
 * makes older thread records stale.
 */
#include "platform/sys/Scheduler.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::sys {
namespace {

// The calling thread's own record. It shares ownership, so a record that a reset drops from
// core.threads stays alive while its thread still uses it.
thread_local std::shared_ptr<Thread::State> t_self;

std::chrono::steady_clock::rep SteadyNow() {
  return std::chrono::steady_clock::now().time_since_epoch().count();
}

std::optional<uint64_t> ParseCount(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  // strtoull accepts a minus sign and wraps the value around, so a leading one is refused here.
  if (errno != 0 || *end != '\0' || text[0] == '-') return std::nullopt;
  return value;
}

double ReadWatchdogSeconds() {
  const char* text = std::getenv("VELUNE_WATCHDOG_S");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (*end == '\0' && value > 0) return value;
    std::fprintf(stderr, "velune: VELUNE_WATCHDOG_S=\"%s\" is not a positive number; using 10\n",
                 text);
  }
  return 10;
}

// _Exit runs no destructors or atexit handlers, so this may be called with the core mutex held and
// other threads blocked; the streams are flushed by hand for the same reason.
[[noreturn]] void EndRun(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "velune: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

const char* Describe(const Thread::State& t) {
  switch (t.kind) {
    case WaitKind::Sleep: return "sleeping";
    case WaitKind::Frame: return "waiting for the frame boundary";
    case WaitKind::Join: return "joining a thread";
    case WaitKind::Wait: break;
  }
  return t.waitingFor.size() == 1 ? "waiting for an event" : "waiting for events";
}

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool IsSignalled(const Thread::State& t) {
  return std::any_of(t.waitingFor.begin(), t.waitingFor.end(),
                     [](const Waitable* w) { return w->signalled; });
}

// Signal does not touch a blocked thread's run state. The thread counts as runnable from the
// moment one of its objects is set or its deadline is reached, and is found here when the turn is
// next passed.
bool IsRunnable(const Core& core, const Thread::State& t) {
  if (t.run == RunState::Ready) return true;
  if (t.run != RunState::Blocked) return false;
  return IsSignalled(t) || (t.deadline && *t.deadline <= core.virtualNow.load());
}

// The next runnable thread after `fromSeq` in creation order, wrapping around.
Thread::State* PickNext(Core& core, uint64_t fromSeq) {
  // Relies on core.threads being in ascending seq order. With 0, 2 and 5 runnable, fromSeq 2 gives
  // 5 and fromSeq 5 wraps to 0, so a yielding thread gets the turn back only when no other can
  // run.
  Thread::State* first = nullptr;
  for (const auto& t : core.threads) {
    if (!IsRunnable(core, *t)) continue;
    if (t->seq > fromSeq) return t.get();
    if (first == nullptr) first = t.get();
  }
  return first;
}

[[noreturn]] void ReportDeadlock(const Core& core) {
  std::string message = "virtual time stopped at " + std::to_string(core.virtualNow.load()) +
                        " ms: every thread is blocked with nothing to wake it:";
  const char* separator = " ";
  for (const auto& t : core.threads) {
    message += separator;
    message += "\"" + t->name + "\" (" + Describe(*t) + ")";
    separator = ", ";
  }
  if (core.threads.empty()) message += " no thread is left";
  EndRun(message);
}

// Every thread is blocked: moves the clock to the next instant anything waits for and tells
// the listeners. False when there is no such instant.
bool AdvanceClock(Core& core, Lock& lock) {
  std::optional<uint64_t> target;
  for (const auto& t : core.threads) {
    if (t->run == RunState::Blocked && t->deadline && (!target || *t->deadline < *target)) {
      target = t->deadline;
    }
  }
  // A copy, because the listeners are called with the lock released: one that sets an event takes
  // the core mutex itself and would deadlock if it were still held here.
  std::vector<ClockListener*> listeners = core.listeners;
  // Listeners are asked for an instant only when no blocked thread has a deadline.
  if (!target) {
    lock.unlock();
    for (ClockListener* l : listeners) {
      std::optional<uint64_t> instant = l->NextInstant();
      if (instant && (!target || *instant < *target)) target = instant;
    }
    lock.lock();
    if (!target) return false;
  }
  // The clock moves by at least 1 ms, even for a target already past: at 500, a target of 480
  // gives 501 and one of 520 gives 520.
  uint64_t now = std::max(*target, core.virtualNow.load() + 1);
  core.virtualNow.store(now);
  // core.running still names the yielding thread while the lock is open, so a thread that
  // registers in this gap queues for the turn instead of taking it.
  lock.unlock();
  for (ClockListener* l : listeners) l->AdvanceTo(now);
  lock.lock();
  return true;
}

// Gives the turn to the next runnable thread (perhaps `from` itself), moving the clock as
// long as nobody can run.
void PassTurn(Core& core, Lock& lock, uint64_t fromSeq) {
  // One advance may wake nobody, as when only a listener's instant was reached, so the search
  // repeats until a thread can run.
  for (;;) {
    if (Thread::State* next = PickNext(core, fromSeq)) {
      core.running = next;
      next->turn.notify_one();
      return;
    }
    if (!AdvanceClock(core, lock)) ReportDeadlock(core);
  }
}

void WaitForTurn(Core& core, Lock& lock, Thread::State& self) {
  // The predicate is needed because the notification may come before the wait starts, as when
  // PassTurn picks the very thread that called it.
  self.turn.wait(lock, [&] { return core.running == &self; });
  self.run = RunState::Ready;
}

// Measures the processor time of the thread holding the turn, not elapsed time, so a thread that
// sleeps in a system call does not use up its limit. A new holder or a changed turn count starts
// the measurement again.
void Watchdog() {
  Core& core = GetCore();
  Thread::State* holder = nullptr;
  uint64_t turns = 0;
  double cpuAtTurn = 0;
  for (;;) {
    double limit;
    {
      Lock lock(core.mutex);
      limit = core.watchdogSeconds;
      Thread::State* running = core.virtualTime ? core.running : nullptr;
      if (running == nullptr || !running->cpuClock) {
        holder = nullptr;
      } else if (running != holder || core.turns != turns) {
        holder = running;
        turns = core.turns;
        cpuAtTurn = CpuSeconds(*running->cpuClock);
      } else if (CpuSeconds(*running->cpuClock) - cpuAtTurn >= limit) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", limit);
        EndRun("watchdog: thread \"" + running->name + "\" ran " + seconds +
               " s of processor time without yielding");
      }
    }
    // A tenth of the limit, kept between 0.01 and 0.5 s: a limit of 10 is sampled every 0.5 s, a
    // limit of 2 every 0.2 s. An overrun can be noticed about one period late.
    double period = std::clamp(limit / 10, 0.01, 0.5);
    std::this_thread::sleep_for(std::chrono::duration<double>(period));
  }
}

void StartWatchdog(Core& core) {
  if (core.watchdogStarted) return;
  try {
    std::thread(Watchdog).detach();
    core.watchdogStarted = true;
  } catch (const std::system_error&) {
    std::fprintf(stderr, "velune: the watchdog thread could not be started\n");
  }
}

// A fork (a test's child) takes the lock with it, so no other thread holds it at that
// moment; the child has no watchdog until virtual time starts again.
void LockBeforeFork() { GetCore().mutex.lock(); }
void UnlockInParent() { GetCore().mutex.unlock(); }
void UnlockInChild() {
  Core& core = GetCore();
  core.watchdogStarted = false;
  core.mutex.unlock();
}

Core& MakeCore() {
  Core& core = *new Core;
  pthread_atfork(LockBeforeFork, UnlockInParent, UnlockInChild);
  core.realStart.store(SteadyNow());
  if (const char* text = std::getenv("VELUNE_STEP_MS")) {
    std::optional<uint64_t> step = ParseCount(text);
    if (step && *step >= 1 && *step < kInfinite) {
      Lock lock(core.mutex);
      // Works on the reference, since GetCore would re-enter its own initialization here. The
      // watchdog thread this may start waits inside GetCore until MakeCore has returned.
      ResetVirtual(core, static_cast<uint32_t>(*step));
    } else {
      std::fprintf(stderr, "velune: VELUNE_STEP_MS=\"%s\" is not a step of 1 ms or more; "
                   "the clock stays real\n", text);
    }
  }
  return core;
}

void RegisterCpuClock(Thread::State& t) {
  clockid_t clock;
  if (pthread_getcpuclockid(pthread_self(), &clock) == 0) t.cpuClock = clock;
}

}  // namespace

Core& GetCore() {
  static Core& core = MakeCore();
  return core;
}

uint64_t RealNowMs(const Core& core) {
  auto elapsed = std::chrono::steady_clock::duration(SteadyNow() - core.realStart.load());
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Clearing the list only unregisters the threads. One that calls in later no longer matches the
// generation, so CurrentThread gives it a new record; nextSeq runs on, which keeps the list in seq
// order.
void ResetVirtual(Core& core, uint32_t stepMs) {
  ++core.generation;
  core.threads.clear();
  core.running = nullptr;
  core.listeners.clear();
  core.lastFrameStart.reset();
  core.stepMs = stepMs;
  core.virtualNow.store(0);
  core.watchdogSeconds = ReadWatchdogSeconds();
  core.virtualTime.store(true);
  StartWatchdog(core);
}

void ResetReal(Core& core) {
  ++core.generation;
  core.threads.clear();
  core.running = nullptr;
  core.listeners.clear();
  core.lastFrameStart.reset();
  core.stepMs = 0;
  core.virtualTime.store(false);
  core.realStart.store(SteadyNow());
}

Thread::State* CurrentThread(Lock& lock) {
  Core& core = GetCore();
  if (!core.virtualTime) return nullptr;
  if (t_self && t_self->generation == core.generation) return t_self.get();
  auto self = std::make_shared<Thread::State>();
  bool first = core.threads.empty() && core.running == nullptr;
  self->name = first ? std::string("main") : "unnamed thread " + std::to_string(core.nextSeq);
  self->seq = core.nextSeq++;
  self->generation = core.generation;
  RegisterCpuClock(*self);
  core.threads.push_back(self);
  t_self = self;
  // The first thread takes the free turn at once. A later one must already be in core.threads
  // before it waits, since PickNext looks for candidates only there.
  if (core.running == nullptr) {
    core.running = self.get();
  } else {
    WaitForTurn(core, lock, *self);
  }
  return self.get();
}

// Virtual-time waiters are not in realWaiters; for them the flag alone matters, and the signalling
// thread keeps its turn until it yields.
void Signal(Waitable& w) {
  w.signalled = true;
  for (std::condition_variable* waiter : w.realWaiters) waiter->notify_one();
}

namespace {

// The lowest index wins and only that object is consumed: with 1 and 3 set, 1 is returned and 3
// stays signalled for a later wait. Without objects the answer is -1, so a plain sleep always ends
// by time-out.
int TakeSignalled(Waitable* const* objects, int count) {
  for (int i = 0; i < count; ++i) {
    if (objects[i]->signalled) {
      if (!objects[i]->manualReset) objects[i]->signalled = false;
      return i;
    }
  }
  return -1;
}

int WaitReal(Lock& lock, Waitable* const* objects, int count, uint32_t timeoutMs) {
  int taken = TakeSignalled(objects, count);
  if (taken >= 0 || timeoutMs == 0) return taken;
  // Lives on this stack, so it must leave every list before the return. An object passed twice is
  // listed twice and erased twice.
  std::condition_variable waiter;
  for (int i = 0; i < count; ++i) objects[i]->realWaiters.push_back(&waiter);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (timeoutMs == kInfinite) {
      waiter.wait(lock);
    } else if (waiter.wait_until(lock, deadline) == std::cv_status::timeout) {
      // A signal can arrive together with the time-out, so the objects are tried once more before
      // -1 is returned.
      taken = TakeSignalled(objects, count);
      break;
    }
    taken = TakeSignalled(objects, count);
    if (taken >= 0) break;
  }
  for (int i = 0; i < count; ++i) {
    auto& list = objects[i]->realWaiters;
    list.erase(std::find(list.begin(), list.end(), &waiter));
  }
  return taken;
}

}  // namespace

int WaitObjects(Lock& lock, Waitable* const* objects, int count, uint32_t timeoutMs,
                WaitKind kind) {
  Core& core = GetCore();
  Thread::State* self = CurrentThread(lock);
  if (self == nullptr) return WaitReal(lock, objects, count, timeoutMs);
  // A poll keeps the turn and does not count as a yield, so a loop of polls lets no other
  // registered thread run.
  if (timeoutMs == 0) return TakeSignalled(objects, count);
  self->kind = kind;
  self->waitingFor.assign(objects, objects + count);
  self->deadline.reset();
  // The deadline is absolute: a 30 ms wait begun at 100 ends at 130, however often the thread is
  // woken before that.
  if (timeoutMs != kInfinite) self->deadline = core.virtualNow.load() + timeoutMs;
  int taken;
  for (;;) {
    self->run = RunState::Blocked;
    ++core.turns;
    PassTurn(core, lock, self->seq);
    WaitForTurn(core, lock, *self);
    // The objects are tried before the deadline is checked, so a signal at the deadline instant
    // still wins. With neither, the thread blocks again under the same deadline.
    taken = TakeSignalled(objects, count);
    if (taken >= 0 || (self->deadline && *self->deadline <= core.virtualNow.load())) break;
  }
  self->waitingFor.clear();
  self->deadline.reset();
  return taken;
}

void RunThread(std::shared_ptr<Thread::State> state) {
  Core& core = GetCore();
  bool scheduled;
  {
    Lock lock(core.mutex);
    // A thread started in real time, or whose generation has passed before it gets here, runs its
    // body without waiting for a turn.
    scheduled = core.virtualTime && state->generation == core.generation;
    if (scheduled) {
      t_self = state;
      RegisterCpuClock(*state);
      WaitForTurn(core, lock, *state);
    }
  }
  state->body();
  // Destroys what the body captured before the end is signalled and outside the lock, as a
  // captured Thread takes the core mutex in its destructor.
  state->body = nullptr;
  Lock lock(core.mutex);
  // Comes before PassTurn, so that a joining thread is already runnable when the turn is handed
  // on.
  Signal(state->done);
  // The mode may have switched while the body ran; the record then holds no turn and has none to
  // pass.
  if (scheduled && state->generation == core.generation) {
    state->run = RunState::Done;
    std::erase_if(core.threads, [&](const auto& t) { return t.get() == state.get(); });
    ++core.turns;
    PassTurn(core, lock, state->seq);
  }
  t_self.reset();
}

}  // namespace platform::sys
