#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device/port_input.h"

namespace device {

// The line is read without a minimum, so a read that finds nothing gives 0
// bytes: only a look first tells that from a line that hung up.
bool DropInput(QSerialPort& port, WriteFailure& failure) {
  pollfd look{port.handle(), POLLIN, 0};
  if (::poll(&look, 1, 0) <= 0) return true;
  bool hungUp = (look.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  char bytes[256];
  for (bool first = true; !hungUp; first = false) {
    const ssize_t got = ::read(port.handle(), bytes, sizeof bytes);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got == 0 && !first) return true;
    hungUp = true;
    if (got < 0) failure.systemText = QString::fromLocal8Bit(std::strerror(errno));
  }
  failure.error = QSerialPort::ResourceError;
  if (failure.systemText.isEmpty()) failure.systemText = QStringLiteral("the line hung up");
  return false;
}

}  // namespace device
