#pragma once
// The serial line's speed and framing, from a settings text such as
// "19200,N,8,1": baud, parity (N, E, O, M or S), data bits, stop bits.

#include <optional>

#include <QSerialPort>
#include <QString>

namespace device {

struct LineSettings {
  qint32 baudRate = 0;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;

  // Bits on the line per byte: start bit, data, parity, stop bits.
  double bitsPerByte() const;
};

// Empty when the text is not four such fields.
std::optional<LineSettings> ParseLineSettings(const QString& text);

}  // namespace device
