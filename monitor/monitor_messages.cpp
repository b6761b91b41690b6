#include "monitor/monitor_messages.h"

namespace monitor {
namespace {

const std::string kProgram = "orvanelle-monitor: ";

}  // namespace

std::string CannotOpenMessage(const std::string& device, const std::string& reason) {
  return kProgram + "cannot open " + device + ": " + reason;
}

std::string CannotCreateTerminalMessage(const std::string& reason) {
  return kProgram + "cannot create a pseudo-terminal: " + reason;
}

std::string LostDeviceMessage(const std::string& device, const std::string& reason) {
  return kProgram + "lost " + device + ": " + reason;
}

std::string BadArgumentsMessage(const std::string& what) { return kProgram + what + " (see orvanelle-monitor --help)"; }

}  // namespace monitor
