/*
 * Reads whatever the toolkit has buffered and discards it, never reporting a loss.
 */
#include "device/port_input.h"

namespace device {

bool DropInput(QSerialPort& port, WriteFailure&) {
  port.readAll();
  return true;
}

}  // namespace device
