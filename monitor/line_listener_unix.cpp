#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

#include "monitor/line_listener.h"
#include "monitor/line_reading.h"
#include "monitor/monitor_messages.h"
#include "monitor/prompt_wakeups.h"

// Reading a pseudo-terminal's master, which only Unix has: a thread waits in
// poll() for bytes, or for kLookEvery (a wait that ends with nothing is a look
// that found the line empty), or for the word to stop, and reads until the
// descriptor is empty, each read stamped before and after.
namespace monitor {
namespace {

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
    // Bytes on a pseudo-terminal take no time on the line.
    LineReading reading(relay_, PacketFramer::Clock::duration::zero());
    char buffer[4096];
    for (;;) {
      pollfd watched[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      const auto waited = PacketFramer::Clock::now();
      const int ready = ::poll(watched, 2, static_cast<int>(kLookEvery.count()));
      if (ready < 0) {
        if (errno == EINTR) continue;
        relay_.Lost(ErrorText(errno));
        return;
      }
      if (ready == 0) {
        // Nothing came all through the wait, which lasted kLookEvery at least.
        reading.FoundEmpty(waited + kLookEvery);
        continue;
      }
      if (watched[1].revents != 0) return;
      while (!stopping_) {
        const auto before = PacketFramer::Clock::now();
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
          reading.Read(before, PacketFramer::Clock::now(), buffer, static_cast<std::size_t>(got),
                       static_cast<std::size_t>(got) < sizeof buffer);
          continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          reading.FoundEmpty(before);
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
