#include <cstdio>

#include <QString>
#include <QtGlobal>

#include "app/parent_console.h"
#include "monitor/monitor_program.h"

namespace {

// The user hears from the monitor itself; the toolkit's chatter stays quiet.
void KeepToolkitQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "orvanelle-monitor: %s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  UseParentConsole();
  qInstallMessageHandler(KeepToolkitQuiet);
  return monitor::RunMonitor(argc, argv);
}
