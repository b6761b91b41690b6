#include "device/port_name.h"

#include <QtGlobal>

namespace device {

QString PortNameFor(int commPort) {
  const QString chosen = qEnvironmentVariable(kPortVariable);
  if (!chosen.isEmpty()) return chosen;
#ifdef Q_OS_WIN
  return QStringLiteral("COM%1").arg(commPort);
#else
  return QStringLiteral("/dev/ttyS%1").arg(commPort - 1);
#endif
}

}  // namespace device
