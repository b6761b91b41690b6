#include "device/port_name.h"

#include <QtGlobal>

namespace device {

QString PortNameFor(int commPort) {
  const QString chosen = qEnvironmentVariable(kPortVariable);
  return chosen.isEmpty() ? SystemPortName(commPort) : chosen;
}

}  // namespace device
