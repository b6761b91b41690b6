#include "device/port_messages.h"

#include <QFileInfo>

#include "device/port_name.h"
#include "sequence/load_messages.h"

namespace device {
namespace {

const QString kRetry = QStringLiteral(". Orvanelle tries again every 2 seconds.");

// A port name comes from the environment and may hold anything: it is quoted
// as the loader quotes a file's text, so the message stays one whole line.
QString Printable(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return QString::fromStdString(sequence::QuoteText(std::string_view(bytes.constData(), bytes.size())));
}

}  // namespace

OpenProblem OpenProblemOf(QSerialPort::SerialPortError error, const QString& device) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return OpenProblem::kMissing;
    case QSerialPort::PermissionError: {
#ifdef Q_OS_LINUX
      const QFileInfo file(device);
      if (file.exists() && !file.isWritable()) return OpenProblem::kNoPermission;
#else
      Q_UNUSED(device);
#endif
      // Locked or opened exclusively by someone else.
      return OpenProblem::kInUse;
    }
    default:
      return OpenProblem::kOther;
  }
}

QString OpenProblemText(const QString& port, OpenProblem problem, const QString& reason) {
  switch (problem) {
    case OpenProblem::kInUse:
      return QStringLiteral("the port is in use by another program");
    case OpenProblem::kNoPermission:
      return QStringLiteral("permission denied. Add your user to the group that owns %1 (usually dialout: sudo "
                            "usermod -aG dialout $USER), then log in again")
          .arg(Printable(port));
    case OpenProblem::kMissing:
    case OpenProblem::kOther:
      break;
  }
  return Printable(reason);
}

QString CannotOpenMessage(const QString& port, OpenProblem problem, const QString& reason) {
  QString message = QStringLiteral("cannot open %1: %2").arg(Printable(port), OpenProblemText(port, problem, reason));
  if (problem == OpenProblem::kMissing) {
    message += QStringLiteral(". Connect the light controller, or set %1 to its device (such as %2)")
                   .arg(QLatin1String(kPortVariable), ExamplePortName());
  }
  return message + kRetry;
}

QString LostControllerMessage(const QString& port, const QString& reason) {
  return QStringLiteral("lost the light controller on %1: %2. Orvanelle reconnects as soon as the port is back.")
      .arg(Printable(port), Printable(reason));
}

}  // namespace device
