#include <linux/futex.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

#include "device/playback_wait.h"

namespace device {

// The wake-up counter is a futex: the thread sleeps on it until an absolute
// moment of the monotonic clock (the steady clock's), and a wake() that
// counts it up ends the sleep. One system call a wait, as a plain sleep.
struct PlaybackWait::System {
  std::atomic<std::uint32_t> wakes{0};
  std::uint32_t seen = 0;  // the waiting thread's
};

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex is a plain 32-bit word");

PlaybackWait::PlaybackWait() : system_(std::make_unique<System>()) {}

PlaybackWait::~PlaybackWait() = default;

void PlaybackWait::prepareThread() {
  // A sleep may otherwise end up to 50 us late, to save the system wake-ups.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void PlaybackWait::wake() {
  system_->wakes.fetch_add(1);
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&system_->wakes), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
            nullptr, 0);
}

PlaybackWait::Woke PlaybackWait::waitUntil(Clock::time_point until) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
  const timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  for (;;) {
    const std::uint32_t wakes = system_->wakes.load();
    if (wakes != system_->seen) {
      system_->seen = wakes;
      return Woke::kWoken;
    }
    // An absolute moment on the monotonic clock, unless told otherwise.
    const long done = ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&system_->wakes),
                                FUTEX_WAIT_BITSET_PRIVATE, wakes, &at, nullptr, FUTEX_BITSET_MATCH_ANY);
    if (done != 0 && errno == ETIMEDOUT) return Woke::kDeadline;
    // Woken, the counter moved meanwhile, or a signal: look again.
  }
}

}  // namespace device
