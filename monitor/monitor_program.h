#pragma once
// The whole of orvanelle-monitor, from its arguments to its exit status:
// 0 when its window is closed, 1 when the line cannot be opened or goes away
// or when --dump cannot write its output, 2 for bad arguments (usage on stderr),
// 128 + the signal's number when the system asks the window to end (SIGTERM,
// SIGINT, SIGHUP), which closes it as its close button does.
//
// --dump runs with no window and needs no display; it runs until it is
// stopped (a signal ends it, every line being already written out) or its
// output fails (it says so on stderr, once).

namespace monitor {

int RunMonitor(int argc, char* argv[]);

// Whether these arguments run the monitor with no window: --dump, --help, or
// arguments it cannot use.
bool RunsWithoutWindow(int argc, char* argv[]);

}  // namespace monitor
