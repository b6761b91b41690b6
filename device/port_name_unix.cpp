/*
 * Names serial ports as Unix device files and follows links to the real device.
 */
#include <QFileInfo>

#include "device/port_name.h"

namespace device {

QString SystemPortName(int commPort) { return QStringLiteral("/dev/ttyS%1").arg(commPort - 1); }

QString ExamplePortName() { return QStringLiteral("/dev/ttyUSB0"); }

QString DeviceFor(const QString& port) {
  // canonicalFilePath is empty when nothing exists there; the name is then kept, so the open can
  // fail on it.
  const QString device = QFileInfo(port).canonicalFilePath();
  return device.isEmpty() ? port : device;
}

}  // namespace device
