#pragma once
// Which device is "serial port n".

#include <QString>

namespace device {

// The environment variable that names the controller's device instead.
inline constexpr char kPortVariable[] = "ORVANELLE_PORT";

// COMn on Windows, /dev/ttyS(n-1) elsewhere, unless ORVANELLE_PORT names a
// device (a USB adapter such as /dev/ttyUSB0, say).
QString PortNameFor(int commPort);

}  // namespace device
