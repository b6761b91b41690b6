#include "device/port_messages.h"

#include "device/port_name.h"

namespace device {
namespace {

const QString kRetry = QStringLiteral(". Orvanelle tries again every 2 seconds.");

#ifdef Q_OS_WIN
const QString kExamplePort = QStringLiteral("COM3");
#else
const QString kExamplePort = QStringLiteral("/dev/ttyUSB0");
#endif

// A port name comes from the environment and may hold anything: control
// characters are shown escaped, so the message stays one whole line.
QString Printable(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code == u'\n') {
      out += QStringLiteral("\\n");
    } else if (code == u'\t') {
      out += QStringLiteral("\\t");
    } else if (code == 0) {
      out += QStringLiteral("\\0");
    } else if (code < 0x20 || code == 0x7F) {
      out += QStringLiteral("\\x%1").arg(static_cast<int>(code), 2, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString CannotOpenMessage(const QString& port, OpenProblem problem, const QString& reason) {
  const QString name = Printable(port);
  switch (problem) {
    case OpenProblem::kMissing:
      return QStringLiteral("cannot open %1: %2. Connect the light controller, or set %3 to its device (such as %4)")
                 .arg(name, Printable(reason), QLatin1String(kPortVariable), kExamplePort) +
             kRetry;
    case OpenProblem::kInUse:
      return QStringLiteral("cannot open %1: the port is in use by another program").arg(name) + kRetry;
    case OpenProblem::kNoPermission:
      return QStringLiteral("cannot open %1: permission denied. Add your user to the group that owns %1 (usually "
                            "dialout: sudo usermod -aG dialout $USER), then log in again")
                 .arg(name) +
             kRetry;
    case OpenProblem::kOther:
      break;
  }
  return QStringLiteral("cannot open %1: %2").arg(name, Printable(reason)) + kRetry;
}

QString LostControllerMessage(const QString& port, const QString& reason) {
  return QStringLiteral("lost the light controller on %1: %2. Orvanelle reconnects as soon as the port is back.")
      .arg(Printable(port), Printable(reason));
}

}  // namespace device
