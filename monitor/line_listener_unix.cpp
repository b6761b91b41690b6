#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <optional>
#include <system_error>
#include <thread>

#include "monitor/continue_signal.h"
#include "monitor/line_listener.h"
#include "monitor/line_reading.h"
#include "monitor/monitor_messages.h"
#include "monitor/prompt_wakeups.h"
#include "monitor/thread_waits.h"

// Reading a pseudo-terminal's master, which only Unix has: a thread waits in
// ppoll() for bytes or for the word to stop, and reads until the descriptor
// is empty, each read stamped before and after. It wakes for nothing else on
// a quiet line: the system's record of its waits dates each wake-up (see
// thread_waits.h). Only while a part packet or a run waits for the line to
// be quiet does it also wait for the moment the gap is complete (a wait that
// ends with nothing is a look that found the line empty), and while reports
// are held, for the moment they are due. Where the record is missing it
// looks every kLookEvery instead.
namespace monitor {
namespace {

using Clock = PacketFramer::Clock;

// What a woken thread does on the processor before it reads the clock (its
// return from ppoll), which the record of its waits does not count, with room
// to spare.
constexpr auto kWakeMargin = std::chrono::microseconds(250);

timespec TimeSpec(Clock::duration duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  return {static_cast<time_t>(seconds.count()),
          static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(duration - seconds).count())};
}

// The system's words for an error, safely from any thread.
QString ErrorText(int error) { return QString::fromStdString(std::generic_category().message(error)); }

class DescriptorReader : public LineReader {
 public:
  DescriptorReader(int fd, ReportRelay& relay) : fd_(fd), relay_(relay) {
    // Close-on-exec, so that an Orvanelle the window starts does not hold it.
    if (::pipe2(stop_, O_CLOEXEC) != 0) {
      relay_.Lost(ErrorText(errno));
      return;
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~DescriptorReader() override {
    if (thread_.joinable()) {
      stopping_ = true;  // seen between reads of a line that never runs empty
      const char stop = 0;
      while (::write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
      }
      thread_.join();
    }
    for (const int end : stop_) {
      if (end >= 0) ::close(end);
    }
  }

 private:
  void Run() {
    AskForPromptWakeUps();
    ThreadWaits waits;
    sigset_t continueLetThrough;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &continueLetThrough);
    sigdelset(&continueLetThrough, SIGCONT);
    // Bytes on a pseudo-terminal take no time on the line.
    LineReading reading(relay_, Clock::duration::zero());
    char buffer[4096];
    for (;;) {
      pollfd watched[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      ThreadWaits::Sample asleep;
      const bool dated = waits.available() && waits.BeforeSleep(asleep);
      const auto waited = Clock::now();
      // How long to wait for bytes before looking at the line; none: for ever.
      std::optional<Clock::time_point> lookAt;
      if (!dated) lookAt = waited + kLookEvery;
      if (reading.pending()) lookAt = std::min(lookAt.value_or(Clock::time_point::max()), reading.gapEndsAt());
      if (const auto by = relay_.handOverBy()) lookAt = std::min(lookAt.value_or(Clock::time_point::max()), *by);
      std::optional<Clock::duration> look;
      if (lookAt) look = std::max(Clock::duration::zero(), *lookAt - waited);
      const timespec lookTime = TimeSpec(look.value_or(Clock::duration::zero()));
      const int ready = ::ppoll(watched, 2, look ? &lookTime : nullptr, &continueLetThrough);
      const auto woke = Clock::now();
      if (ready < 0) {
        // A stop has ended (see continue_signal.h), or another signal came: nothing is dated by this wait.
        if (errno == EINTR) continue;
        relay_.Lost(ErrorText(errno));
        return;
      }
      if (ready == 0) {
        // Nothing came all through the wait, which lasted `look` at least.
        reading.FoundEmpty(waited + *look);
        relay_.HandOver(woke);
        continue;
      }
      if (watched[1].revents != 0) return;
      ThreadWaits::Sample awake;
      // Asked first: the stop it tells of may be what made it look asleep.
      const bool stopped = TakeContinue();
      if (dated && !stopped && waits.AfterWaking(awake) && awake.sleeps > asleep.sleeps) {
        // It slept, so the bytes came after it was woken, which was before
        // it ran again by the time it waited for a processor.
        reading.Woke(woke - (awake.waited - asleep.waited) - kWakeMargin);
      }
      while (!stopping_) {
        const auto before = Clock::now();
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
          const bool emptied = static_cast<std::size_t>(got) < sizeof buffer;
          reading.Read(before, Clock::now(), buffer, static_cast<std::size_t>(got), emptied);
          if (!emptied) continue;
          // A read that took less than it asked for found the line empty after its bytes; no other read is needed.
          relay_.HandOver(Clock::now());
          break;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          reading.FoundEmpty(before);
          relay_.HandOver(Clock::now());
          break;
        }
        // End of the line or a real fault: stop rather than spin on it.
        relay_.Lost(got == 0 ? QString::fromStdString(LineEndedText()) : ErrorText(errno));
        return;
      }
    }
  }

  const int fd_;
  ReportRelay& relay_;
  int stop_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace

void LineListener::ListenOn(int fd) {
  StopReading();
  reader_ = std::make_unique<DescriptorReader>(fd, *relay_);
}

}  // namespace monitor
