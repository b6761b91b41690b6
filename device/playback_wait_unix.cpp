#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdint>

#include <QtGlobal>

#include "device/playback_wait.h"

namespace device {

struct PlaybackWait::System {
  int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ~System() {
    if (wakeFd >= 0) ::close(wakeFd);
  }
};

PlaybackWait::PlaybackWait() : system_(std::make_unique<System>()) {
  if (system_->wakeFd < 0) qFatal("cannot wait for playback: the system refused a wake-up counter");
}

PlaybackWait::~PlaybackWait() = default;

void PlaybackWait::prepareThread() {
#ifdef __linux__
  // A sleep may otherwise end up to 50 us late, to save the system wake-ups.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

void PlaybackWait::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(system_->wakeFd, &one, sizeof one);
}

PlaybackWait::Woke PlaybackWait::waitUntil(Clock::time_point until, const QSerialPort* port) {
  pollfd fds[2] = {{system_->wakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
  nfds_t count = 1;
  if (port != nullptr && port->isOpen()) {
    fds[1].fd = port->handle();
    count = 2;
  }
  for (;;) {
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) return Woke::kDeadline;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    const int ready = ::ppoll(fds, count, &timeout, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Woke::kDeadline;
    if (fds[0].revents != 0) {
      std::uint64_t woken = 0;
      [[maybe_unused]] const auto read = ::read(system_->wakeFd, &woken, sizeof woken);
      return Woke::kWoken;
    }
    return Woke::kInput;
  }
}

}  // namespace device
