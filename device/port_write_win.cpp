#include "device/port_write.h"

namespace device {

bool WritePacket(QSerialPort& port, const char* data, qint64 size, WriteFailure& failure) {
  if (port.write(data, size) != size) {
    failure = {port.error(), port.errorString()};
    return false;
  }
  port.flush();  // hand it to the system now rather than on the next event loop pass
  return true;
}

}  // namespace device
