#include "app/parent_console.h"
#include "app/toolkit_messages.h"
#include "monitor/monitor_program.h"

int main(int argc, char* argv[]) {
  UseParentConsole();
  KeepToolkitQuiet("orvanelle-monitor");
  return monitor::RunMonitor(argc, argv);
}
