/*
 * Asks the terminal driver through ioctl for its unsent output bytes; a failed call counts as 0.
 */
#include <sys/ioctl.h>
#include <termios.h>

#include "device/system_output_queue.h"

namespace device {

qint64 SystemOutputQueue(QSerialPort& port) {
  int queued = 0;
  if (::ioctl(port.handle(), TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return queued;
}

}  // namespace device
