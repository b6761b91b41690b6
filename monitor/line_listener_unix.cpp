#include "monitor/line_listener.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QSocketNotifier>

// Reading a pseudo-terminal's master, which only Unix has.
namespace monitor {

void LineListener::ListenOn(int fd) {
  fd_ = fd;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &LineListener::ReadDescriptor);
  drain_ = [this] { ReadDescriptor(); };
}

void LineListener::ReadDescriptor() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      Fed(PacketFramer::Clock::now(), buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of the line or a real fault: stop watching rather than spin on it.
    notifier_->setEnabled(false);
    drain_ = nullptr;
    emit lost(got == 0 ? QStringLiteral("end of file") : QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
}

}  // namespace monitor
