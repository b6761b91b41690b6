/*
 * Names ports the Windows way, where COM numbers start at 1 as the caller's do.
 */
#include "device/port_name.h"

namespace device {

QString SystemPortName(int commPort) { return QStringLiteral("COM%1").arg(commPort); }

QString ExamplePortName() { return QStringLiteral("COM3"); }

QString DeviceFor(const QString& port) { return port; }

}  // namespace device
