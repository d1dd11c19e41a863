/*
 * Puts the public events and threads on top of the scheduler, where their operations take the core
 * mutex and then change a Waitable or wait through WaitObjects. A thread's record is shared by its
 * Thread object and its running function, so it outlives whichever ends first. The end of a thread
 * is itself a waitable, which Join waits for.
 */
#include "platform/sys/Thread.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/sys/Scheduler.h"

namespace platform {

Event::Event(bool manualReset, bool initiallySet)
    : state_(std::make_unique<State>(manualReset, initiallySet)) {}

Event::~Event() = default;

void Event::Set() {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  sys::Signal(*state_);
}

void Event::Reset() {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  state_->signalled = false;
}

WaitResult Event::Wait(uint32_t timeoutMs) {
  Event* self = this;
  return WaitAny(&self, 1, timeoutMs) == 0 ? WaitResult::Signaled : WaitResult::Timeout;
}

int WaitAny(Event* const* events, int count, uint32_t timeoutMs) {
  if (events == nullptr || count < 1 || count > kMaxWaitObjects) return -1;
  sys::Waitable* objects[kMaxWaitObjects];
  for (int i = 0; i < count; ++i) {
    if (events[i] == nullptr) return -1;
    // The wait keeps these pointers until it returns, so an event must outlive every wait on it.
    objects[i] = &events[i]->state();
  }
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  return sys::WaitObjects(lock, objects, count, timeoutMs, sys::WaitKind::Wait);
}

std::unique_ptr<Thread> Thread::Create(std::function<void()> body, std::string name) {
  sys::Core& core = sys::GetCore();
  auto state = std::make_shared<State>();
  state->name = std::move(name);
  state->body = std::move(body);
  sys::Lock lock(core.mutex);
  // Registers the creator first if needed, then the new thread before it starts, so creation order
  // decides the turns and not the moment the system starts it.
  if (sys::CurrentThread(lock) != nullptr) {
    state->seq = core.nextSeq++;
    state->generation = core.generation;
    core.threads.push_back(state);
  }
  try {
    // The lock is still held, so RunThread stops at its first lock until os has been assigned.
    state->os = std::thread(sys::RunThread, state);
  } catch (const std::system_error&) {
    std::erase(core.threads, state);
    return nullptr;
  }
  return std::unique_ptr<Thread>(new Thread(std::move(state)));
}

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}

Thread::~Thread() {
  if (state_->os.get_id() == std::this_thread::get_id()) {
    // Destroying a std::thread that is still joinable would terminate the program.
    state_->os.detach();
    return;
  }
  Join(kInfinite);
}

WaitResult Thread::Join(uint32_t timeoutMs) {
  sys::Core& core = sys::GetCore();
  {
    sys::Lock lock(core.mutex);
    sys::Waitable* done = &state_->done;
    if (sys::WaitObjects(lock, &done, 1, timeoutMs, sys::WaitKind::Join) < 0) {
      return WaitResult::Timeout;
    }
  }
  // The end is signalled shortly before the system thread has exited, so os is joined as well.
  // joinMutex lets one caller do that; the next finds os no longer joinable.
  std::lock_guard join(state_->joinMutex);
  if (state_->os.joinable() && state_->os.get_id() != std::this_thread::get_id()) {
    state_->os.join();
  }
  return WaitResult::Signaled;
}

bool Thread::IsRunning() const {
  sys::Core& core = sys::GetCore();
  sys::Lock lock(core.mutex);
  return !state_->done.signalled;
}

void ExitProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace platform
