#pragma once
// Every message the monitor prints, in one place, in the program's form:
// "orvanelle-monitor: cannot open /dev/ttyUSB1: the port is in use by another program";
// and the words its window shows, without the program's name.

#include <string>

namespace monitor {

std::string CannotOpenMessage(const std::string& device, const std::string& reason);
std::string CannotCreateTerminalMessage(const std::string& reason);
// Where the monitor cannot make a line of its own (Windows).
std::string NoPortNamedMessage();
std::string NoPortFoundMessage();
std::string NoPortChosenMessage();
std::string LostDeviceMessage(const std::string& device, const std::string& reason);
// Why a line was lost when it reads as ended rather than failing.
std::string LineEndedText();
std::string BadArgumentsMessage(const std::string& what);

// --dump's output could not take a line; the dump ends there.
std::string CannotWriteDumpMessage(const std::string& reason);

// In the window, for what became of "Start Orvanelle here".
std::string OrvanelleMissingMessage(const std::string& program);
std::string CannotStartOrvanelleMessage(const std::string& program, const std::string& reason);
std::string OrvanelleCrashedMessage();
// The window's words on standard error too, in the program's form.
std::string ProgramSays(const std::string& words);
// --with-orvanelle where the monitor makes no terminal of its own (Windows).
std::string NoTerminalForOrvanelleMessage();
std::string OrvanellePlayingMessage(const std::string& device);

// Why bytes were reported as unsure rather than framed, wherever they are shown.
std::string UnsureText();

}  // namespace monitor
