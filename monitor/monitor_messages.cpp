/*
 * Builds the monitor's wording from the device names and reasons its callers pass in, and prints
 * nothing itself. Messages bound for standard error start with the program's name; those for the
 * window leave it out, and ProgramSays adds it when such words are printed as well. No text ends
 * in a newline, which is left to whoever prints it.
 */
#include "monitor/monitor_messages.h"

#include "device/port_words.h"
#include "sequence/load_messages.h"
#include "text/shown_text.h"

namespace monitor {
namespace {

// Built during static initialization, so no other file's static initializer may call these
// functions.
const std::string kProgram = "orvanelle-monitor: ";

}  // namespace

std::string CannotOpenMessage(const std::string& device, const std::string& reason) {
  return kProgram + device::CannotOpenPortText(device, reason);
}

std::string CannotCreateTerminalMessage(const std::string& reason) {
  return kProgram + "cannot create a pseudo-terminal: " + reason;
}

std::string NoPortNamedMessage() {
  return kProgram + "name the serial port to listen on, such as COM4; a pseudo-terminal of its own is made on Linux only";
}

std::string NoPortFoundMessage() {
  return kProgram + "no serial port is listed by the system; plug in the adapter, or install a null-modem pair, "
         "and start the monitor again";
}

std::string NoPortChosenMessage() { return kProgram + "no serial port chosen"; }

std::string LostDeviceMessage(const std::string& device, const std::string& reason) {
  return kProgram + "lost " + text::ShownName(device) + ": " + reason;
}

// A bare reason without prefix or device, since it travels as the listener's lost reason and
// LostDeviceMessage puts both in front of it.
std::string LineEndedText() { return "the line has ended (unplugged, or hung up at the other end)"; }

// An unknown option --foo reads "orvanelle-monitor: unknown option --foo (see orvanelle-monitor
// --help)".
std::string BadArgumentsMessage(const std::string& what) { return kProgram + what + " (see orvanelle-monitor --help)"; }

std::string CannotWriteDumpMessage(const std::string& reason) {
  return kProgram + "cannot write to standard output: " + reason + "; the dump ends here";
}

std::string OrvanelleMissingMessage(const std::string& program) {
  return "Orvanelle cannot be started: " + program + " is not there (it is installed beside orvanelle-monitor)";
}

std::string CannotStartOrvanelleMessage(const std::string& program, const std::string& reason) {
  return "Orvanelle cannot be started: " + program + ": " + reason;
}

std::string OrvanelleCrashedMessage() { return "Orvanelle ended unexpectedly; the monitor goes on listening"; }

// Only for words that lack the program's name; a message that already has it would carry it twice.
std::string ProgramSays(const std::string& words) { return kProgram + words; }

std::string NoTerminalForOrvanelleMessage() {
  return kProgram + "--with-orvanelle needs a pseudo-terminal of the monitor's own, made on Linux only; "
         "start Orvanelle with ORVANELLE_PORT naming the other end of the port the monitor listens on";
}

std::string OrvanellePlayingMessage(const std::string& device) {
  return "Orvanelle is playing into " + text::ShownName(device) + "; closing either closes both";
}

std::string UnsureText() {
  return "read together after a hold-up, so an idle gap may lie among them or just before them";
}

}  // namespace monitor
