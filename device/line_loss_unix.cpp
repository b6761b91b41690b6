#include <QFileInfo>

#include "device/port_messages.h"

namespace device {

LineLoss LineLossOf(QSerialPort::SerialPortError error, const QString& device) {
  // A pseudo-terminal's device goes away when its other end closes: that
  // is the line ending, not a device pulled out.
  if (device.startsWith(QLatin1String("/dev/pts/"))) return LineLoss::kEnded;
  if (!QFileInfo::exists(device)) return LineLoss::kGone;
  switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
      return LineLoss::kEnded;
    default:
      return LineLoss::kOther;
  }
}

}  // namespace device
