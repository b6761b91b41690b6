#pragma once
// Handing a packet to the system at once, without a turn of the event loop.
//
// On Unix the bytes go straight to the port's handle: written through the
// toolkit's buffer, every packet would also wake the event loop twice (to
// turn its write watch on and off again), which costs playback more than
// the write itself. Only what the system cannot take at once waits in the
// toolkit's buffer, as every write did before. Windows writes through the
// toolkit, whose writes complete in the event loop.

#include <QSerialPort>
#include <QString>

namespace device {

struct WriteFailure {
  QSerialPort::SerialPortError error = QSerialPort::NoError;
  QString systemText;
};

// False when the write failed, with why in `failure`.
bool WritePacket(QSerialPort& port, const char* data, qint64 size, WriteFailure& failure);

}  // namespace device
