#pragma once
// The monitor's command line: orvanelle-monitor [--dump] [--virtual] [DEVICE] | --with-orvanelle

#include <string>
#include <variant>
#include <vector>

namespace monitor {

struct MonitorOptions {
  bool dump = false;   // lines on stdout instead of the window
  std::string device;  // a real port to open; empty for a pseudo-terminal of its own
  bool virtualPort = false;  // the port hands bytes over as they reach it, taking no line time
  bool withOrvanelle = false;  // the window starts Orvanelle into its own terminal at once
};

struct ShowHelp {};
struct UsageError {
  std::string message;  // what was wrong with the arguments, one line
};

// `arguments` leaves out the program's name.
std::variant<MonitorOptions, ShowHelp, UsageError> ParseMonitorOptions(const std::vector<std::string>& arguments);

// The usage text, several lines, ending in a newline.
std::string MonitorUsage();

}  // namespace monitor
