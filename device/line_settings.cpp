#include "device/line_settings.h"

#include <QStringList>

namespace device {

double LineSettings::bitsPerByte() const {
  const double parityBits = parity == QSerialPort::NoParity ? 0 : 1;
  const double stop = stopBits == QSerialPort::OneStop ? 1 : stopBits == QSerialPort::OneAndHalfStop ? 1.5 : 2;
  return 1 + static_cast<int>(dataBits) + parityBits + stop;
}

std::optional<LineSettings> ParseLineSettings(const QString& text) {
  const QStringList fields = text.split(QLatin1Char(','));
  if (fields.size() != 4) return std::nullopt;
  LineSettings settings;

  bool ok = false;
  settings.baudRate = fields[0].trimmed().toInt(&ok);
  if (!ok || settings.baudRate <= 0) return std::nullopt;

  const QString parity = fields[1].trimmed().toUpper();
  if (parity == QLatin1String("N")) settings.parity = QSerialPort::NoParity;
  else if (parity == QLatin1String("E")) settings.parity = QSerialPort::EvenParity;
  else if (parity == QLatin1String("O")) settings.parity = QSerialPort::OddParity;
  else if (parity == QLatin1String("M")) settings.parity = QSerialPort::MarkParity;
  else if (parity == QLatin1String("S")) settings.parity = QSerialPort::SpaceParity;
  else return std::nullopt;

  const int data = fields[2].trimmed().toInt(&ok);
  if (!ok || data < 5 || data > 8) return std::nullopt;
  settings.dataBits = static_cast<QSerialPort::DataBits>(data);

  const QString stop = fields[3].trimmed();
  if (stop == QLatin1String("1")) settings.stopBits = QSerialPort::OneStop;
  else if (stop == QLatin1String("1.5")) settings.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == QLatin1String("2")) settings.stopBits = QSerialPort::TwoStop;
  else return std::nullopt;
  return settings;
}

}  // namespace device
