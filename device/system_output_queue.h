#pragma once
// Bytes the system has taken from the port but not yet sent down the line:
// the serial driver's own output queue, where the system reports it
// (TIOCOUTQ on Unix, ClearCommError on Windows). 0 where it reports nothing,
// as a pseudo-terminal does.

#include <QSerialPort>

namespace device {

qint64 SystemOutputQueue(QSerialPort& port);

}  // namespace device
