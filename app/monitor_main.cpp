/*
 * Settles which console to use from the arguments alone, before RunMonitor can print anything or
 * open a window.
 */
#include "app/parent_console.h"
#include "app/running_marker.h"
#include "app/toolkit_messages.h"
#include "monitor/monitor_program.h"

int main(int argc, char* argv[]) {
  const RunningMarker running;
  if (monitor::RunsWithoutWindow(argc, argv)) {
    UseParentConsole();
  } else {
    LeaveConsole();
  }
  KeepToolkitQuiet("orvanelle-monitor");
  return monitor::RunMonitor(argc, argv);
}
