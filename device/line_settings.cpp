/*
 * Sets a port to the controller's line format and works out how long one packet occupies that
 * line.
 */
#include "device/line_settings.h"

namespace device {

void ApplyLine(QSerialPort& port, const LineSettings& line) {
  port.setBaudRate(line.baudRate);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
}

std::chrono::steady_clock::duration PacketTime(const LineSettings& line) {
  const double ms = sequence::PacketSendMs(line.baudRate, sequence::kLineBitsPerByte);
  // The cast drops any fraction finer than the clock's tick.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace device
