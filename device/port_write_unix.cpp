#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device/port_write.h"

namespace device {
namespace {

// Bytes the system took now: all, some, or 0 when its queue is full; -1 on failure.
qint64 WriteNow(int handle, const char* data, qint64 size, WriteFailure& failure) {
  for (;;) {
    const ssize_t written = ::write(handle, data, static_cast<size_t>(size));
    if (written >= 0) return written;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    // A hung-up line or a vanished device, as the port's own reader would see it.
    const bool lineLost = errno == EIO || errno == ENXIO || errno == ENODEV || errno == EPIPE;
    failure.error = lineLost ? QSerialPort::ResourceError : QSerialPort::WriteError;
    failure.systemText = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
}

}  // namespace

bool WritePacket(QSerialPort& port, const char* data, qint64 size, WriteFailure& failure) {
  qint64 taken = 0;
  // Bytes still in the toolkit's buffer go first, so nothing overtakes them.
  if (port.QIODevice::bytesToWrite() == 0) {
    taken = WriteNow(port.handle(), data, size, failure);
    if (taken < 0) return false;
    if (taken == size) return true;
  }
  // The system is full for now: the toolkit's write watch hands the rest
  // over once it has room.
  if (port.write(data + taken, size - taken) == size - taken) return true;
  failure = {port.error(), port.errorString()};
  return false;
}

}  // namespace device
