/*
 * Spins threads on one shared atomic flag, which the destructor has to set before joining, or the
 * joins would never return.
 */
#include "bench/busy_loops.h"

namespace bench {

BusyLoops::BusyLoops(unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    loops_.emplace_back([this] {
      volatile unsigned long spins = 0;
      while (!stop_.load(std::memory_order_relaxed)) spins = spins + 1;
    });
  }
}

BusyLoops::~BusyLoops() {
  stop_ = true;
  for (std::thread& loop : loops_) loop.join();
}

}  // namespace bench
