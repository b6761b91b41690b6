/*
 * Tells how a serial line was lost on Windows, judging by the ports the system still lists.
 */
#include <algorithm>

#include <QSerialPortInfo>

#include "device/port_messages.h"

namespace device {

LineLoss LineLossOf(QSerialPort::SerialPortError error, const QString& device) {
  const auto ports = QSerialPortInfo::availablePorts();
  const bool listed = std::any_of(ports.begin(), ports.end(), [&](const QSerialPortInfo& port) {
    return port.portName().compare(device, Qt::CaseInsensitive) == 0;
  });
  // An unlisted port counts as gone, whatever the error says.
  if (!listed) return LineLoss::kGone;
  return error == QSerialPort::ResourceError ? LineLoss::kEnded : LineLoss::kOther;
}

}  // namespace device
