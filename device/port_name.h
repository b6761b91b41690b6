#pragma once
// Which device is "serial port n", and which device a port's name leads to.

#include <QString>

namespace device {

// The environment variable that names the controller's device instead.
inline constexpr char kPortVariable[] = "ORVANELLE_PORT";

// COMn on Windows, /dev/ttyS(n-1) elsewhere, unless ORVANELLE_PORT names a
// device (a USB adapter such as /dev/ttyUSB0, say). Empty when ORVANELLE_PORT
// is set to nothing: that names no port, and is not taken for the first.
QString PortNameFor(int commPort);

// The first serial port's name on this system, numbered from 1.
QString SystemPortName(int commPort);

// A port a user might name instead, for messages: a USB adapter's usual name.
QString ExamplePortName();

// The device to open for `port`. On Unix a port may be reached through links
// (/dev/serial/by-id/...): they are followed, so every name of one device
// takes the same lock; looked up at every open, since after a replug the same
// link may lead to another device. A Windows port name is no file, and is
// opened as it stands.
QString DeviceFor(const QString& port);

}  // namespace device
