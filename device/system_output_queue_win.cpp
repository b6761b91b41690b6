/*
 * Takes the unsent byte count from the status ClearCommError fills in; a failed call counts as 0.
 */
#include <windows.h>

#include "device/system_output_queue.h"

namespace device {

qint64 SystemOutputQueue(QSerialPort& port) {
  COMSTAT status{};
  DWORD errors = 0;
  if (!ClearCommError(port.handle(), &errors, &status)) return 0;
  return static_cast<qint64>(status.cbOutQue);
}

}  // namespace device
