#pragma once
// What the controller says back, read and dropped: the link only ever sends.
//
// On Unix the port's handle is read straight through, on the player's
// thread, now and then (SerialLink::service); a line that has hung up reads
// as the loss it is. On Windows the toolkit reads it as the thread's events
// are handled, and this takes what it has read.

#include <QSerialPort>

#include "device/port_write.h"

namespace device {

// False when the line was found hung up or failing, with why in `failure`.
bool DropInput(QSerialPort& port, WriteFailure& failure);

}  // namespace device
