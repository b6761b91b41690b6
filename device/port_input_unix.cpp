#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device/port_input.h"

namespace device {

// Called once a wait found the handle readable. The line is read without a
// minimum, so a read that finds nothing gives 0 bytes: at once, that is a
// line that hung up; after bytes, the end of what was there.
bool DropInput(QSerialPort& port, WriteFailure& failure) {
  char bytes[256];
  for (bool first = true;; first = false) {
    const ssize_t got = ::read(port.handle(), bytes, sizeof bytes);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got == 0 && !first) return true;
    failure.error = QSerialPort::ResourceError;
    failure.systemText = got == 0 ? QStringLiteral("the line hung up") : QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
}

}  // namespace device
