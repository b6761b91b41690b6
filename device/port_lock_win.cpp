#include "device/port_messages.h"

namespace device {

// Windows lets one program at a time open a port, and keeps no lock file.
OpenProblem PortHolder(const QString&) { return {OpenProblem::kInUse, {}, {}}; }

}  // namespace device
