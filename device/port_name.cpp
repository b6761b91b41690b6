/*
 * Lets the environment variable, even when empty, override whatever port number was asked for.
 */
#include "device/port_name.h"

#include <QtGlobal>

namespace device {

QString PortNameFor(int commPort) {
  if (!qEnvironmentVariableIsSet(kPortVariable)) return SystemPortName(commPort);
  return qEnvironmentVariable(kPortVariable);
}

}  // namespace device
