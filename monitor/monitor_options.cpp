/*
 * Turns the arguments into exactly one of three results: options to run with, a request for help,
 * or a usage error. Parsing goes left to right and stops at the first help request or error, then
 * checks the options against each other. It touches nothing outside its result, so the program can
 * parse the same arguments once to learn whether a window is needed and again to run.
 */
#include "monitor/monitor_options.h"

namespace monitor {

std::variant<MonitorOptions, ShowHelp, UsageError> ParseMonitorOptions(const std::vector<std::string>& arguments) {
  MonitorOptions options;
  for (const std::string& argument : arguments) {
    // Whichever comes first wins: "--help --foo" shows the help, "--foo --help" reports the
    // unknown option.
    if (argument == "--help" || argument == "-h") return ShowHelp{};
    if (argument == "--dump") {
      options.dump = true;
    } else if (argument == "--virtual") {
      options.virtualPort = true;
    } else if (argument == "--with-orvanelle") {
      options.withOrvanelle = true;
    } else if (!argument.empty() && argument[0] == '-') {
      // A lone "-" ends up here too, so it cannot stand for a device.
      return UsageError{"unknown option " + argument};
    } else if (!options.device.empty()) {
      // An empty argument before the device changes nothing, but one after it is refused here as a
      // second device.
      return UsageError{"one device at most, not both " + options.device + " and " + argument};
    } else {
      options.device = argument;
    }
  }
  // Checked after the loop so that the order of the arguments does not matter.
  if (options.withOrvanelle && (options.dump || options.virtualPort || !options.device.empty())) {
    return UsageError{
        "--with-orvanelle starts Orvanelle into the window's own terminal: no --dump, no --virtual, no DEVICE"};
  }
  return options;
}

std::string MonitorUsage() {
  return "usage: orvanelle-monitor [--dump] [--virtual] [DEVICE]\n"
         "       orvanelle-monitor --with-orvanelle\n"
         "Shows the 96 lamps as the light controller would light them, decoded from the serial line.\n"
         "\n"
         "  DEVICE   a serial port to listen on at 19200 8N1 (/dev/ttyUSB1, COM4); without it the\n"
         "           monitor makes a pseudo-terminal and prints its path alone on the first line:\n"
         "           point Orvanelle at it with ORVANELLE_PORT=<path>\n"
         "  --dump   no window: one line per packet on stdout, \"<ms> <26 hex digits>\", a line\n"
         "           starting with \"malformed\" for bytes that cannot be framed, and one starting\n"
         "           with \"unsure\" for bytes read together after a hold-up, where a gap may hide;\n"
         "           exits 1 if stdout cannot take a line\n"
         "  --virtual  DEVICE is one end of a virtual null-modem pair, which hands bytes over as\n"
         "           they reach it: a packet that comes whole and on its own is framed (a\n"
         "           pseudo-terminal is known to be one; on Windows the port list asks)\n"
         "  --with-orvanelle  start Orvanelle playing into the monitor's own terminal, as the\n"
         "           window's \"Start Orvanelle here\" does; closing either closes both\n"
         "  --help   this text\n";
}

}  // namespace monitor
