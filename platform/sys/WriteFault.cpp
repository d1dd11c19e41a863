/*
 * Holds the number of writes still to fail in one atomic counter, which tests set and the writing
 * calls draw down.
 */
#include "platform/sys/WriteFault.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<int> g_writeFaultsLeft{0};

}  // namespace

void FailNextWritesForTest(int count) { g_writeFaultsLeft.store(count > 0 ? count : 0); }

bool TakeWriteFault() {
  int left = g_writeFaultsLeft.load();
  while (left > 0) {
    // A failed exchange reloads left, so two threads cannot both take the last fault.
    if (g_writeFaultsLeft.compare_exchange_weak(left, left - 1)) return true;
  }
  return false;
}

}  // namespace platform
