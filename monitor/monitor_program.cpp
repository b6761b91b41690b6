#include "monitor/monitor_program.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>

#include "monitor/dump_printer.h"
#include "monitor/line_listener.h"
#include "monitor/monitor_messages.h"
#include "monitor/monitor_options.h"
#include "monitor/monitor_window.h"
#include "monitor/own_line.h"

namespace monitor {
namespace {

void PrintError(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

// Opens the line, then shows `window` (if any) and runs until the end.
int Listen(const MonitorOptions& options, PacketFramer::Reporter& reporter, MonitorWindow* window) {
  LineListener listener(reporter);
  OwnLine ownLine;
  std::string error;
  std::string device = options.device;
  if (device.empty()) {
    if (!ownLine.Start(listener, window != nullptr, device, error)) {
      PrintError(error);
      return 1;
    }
  } else if (!listener.Open(device, error)) {
    PrintError(CannotOpenMessage(device, error));
    return 1;
  }
  if (window) {
    window->setListeningOn(QString::fromStdString(device), options.device.empty() && ownLine.madeHere());
    window->show();
  }
  QObject::connect(&listener, &LineListener::lost, [device](const QString& reason) {
    PrintError(LostDeviceMessage(device, reason.toStdString()));
    QCoreApplication::exit(1);
  });
  return QCoreApplication::exec();
}

}  // namespace

int RunMonitor(int argc, char* argv[]) {
  const auto parsed = ParseMonitorOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (std::holds_alternative<ShowHelp>(parsed)) {
    std::fputs(MonitorUsage().c_str(), stdout);
    return 0;
  }
  if (const auto* bad = std::get_if<UsageError>(&parsed)) {
    PrintError(BadArgumentsMessage(bad->message));
    std::fputs(MonitorUsage().c_str(), stderr);
    return 2;
  }
  const auto& options = std::get<MonitorOptions>(parsed);

  if (options.dump) {
    QCoreApplication app(argc, argv);
    DumpPrinter printer(stdout);
    return Listen(options, printer, nullptr);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvanelle lamps"));
  MonitorWindow window;
  return Listen(options, window, &window);
}

}  // namespace monitor
