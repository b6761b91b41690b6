#include "monitor/monitor_program.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include "monitor/continue_signal.h"
#include "monitor/dump_printer.h"
#include "monitor/line_listener.h"
#include "monitor/monitor_messages.h"
#include "monitor/monitor_options.h"
#include "monitor/monitor_window.h"
#include "monitor/own_line.h"
#include "monitor/standard_output.h"
#include "program/termination_signals.h"

namespace monitor {
namespace {

void PrintError(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

// On standard error, and in a box when there is a window: started from a
// menu, the window has no terminal to show standard error.
void Tell(const std::string& message, MonitorWindow* window) {
  PrintError(message);
  if (window == nullptr) return;
  QMessageBox::warning(window->isVisible() ? window : nullptr, QStringLiteral("Orvanelle lamps"),
                       QString::fromStdString(message));
}

// Opens the line, names it through `announce` when it is a terminal of the
// monitor's own (false: the name could not be given), then shows `window`
// (if any) and runs until the end.
int Listen(const MonitorOptions& options, PacketFramer::Reporter& reporter, MonitorWindow* window,
           const std::function<bool(const std::string&)>& announce) {
  OwnLine ownLine;  // before the listener, which reads the line while it lives
  LineListener listener(reporter);
  std::string error;
  std::string device = options.device;
  const bool ownTerminal = device.empty();
  if (ownTerminal) {
    if (!ownLine.Start(listener, window != nullptr, options.virtualPort, device, error)) {
      PrintError(error);
      return 1;
    }
    if (ownLine.madeHere() && !announce(device)) return 1;
  } else if (!listener.Open(device, options.virtualPort, error)) {
    Tell(CannotOpenMessage(device, error), window);
    return 1;
  }
  if (window) {
    // The lamps a hand-over changed are painted in the wake-up that brought them.
    QObject::connect(&listener, &LineListener::reportsTaken, window->lamps, &LampPanel::showWaiting);
    window->setListeningOn(QString::fromStdString(device), ownTerminal && ownLine.madeHere());
    window->show();
    if (options.withOrvanelle) window->startOrvanelle();
  }
  QObject::connect(&listener, &LineListener::lost, [device, window](const QString& reason) {
    Tell(LostDeviceMessage(device, reason.toStdString()), window);
    QCoreApplication::exit(1);
  });
  return QCoreApplication::exec();
}

}  // namespace

bool RunsWithoutWindow(int argc, char* argv[]) {
  const auto parsed = ParseMonitorOptions(std::vector<std::string>(argv + 1, argv + argc));
  const auto* options = std::get_if<MonitorOptions>(&parsed);
  return options == nullptr || options->dump;
}

int RunMonitor(int argc, char* argv[]) {
  KeepContinueForTheReader();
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
    // Ended by the system or Ctrl+C, it ends as when its line is lost: the
    // port closed and its lock file gone, so no one is refused the port.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received,
                     [](int signal) { QCoreApplication::exit(128 + signal); });
    const std::unique_ptr<LineSink> out = StandardOutput();
    DumpPrinter printer(*out, [](const std::string& reason) {
      PrintError(CannotWriteDumpMessage(reason));
      QCoreApplication::exit(1);
    });
    return Listen(options, printer, nullptr, [&printer](const std::string& device) { return printer.Print(device); });
  }
  if (options.withOrvanelle && !OwnLine::madeHere()) {
    PrintError(NoTerminalForOrvanelleMessage());
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvanelle lamps"));
  // Before anything is printed: a standard output or error whose reader has
  // gone loses the words, not the window.
  TerminationSignals termination;
  MonitorWindow window;
  // Asked to end by the system, the monitor closes as its close button closes
  // it, ending the Orvanelle it started, and exits as a shell reports it.
  QObject::connect(&termination, &TerminationSignals::received, &window, [&window](int signal) {
    window.close();
    QApplication::exit(128 + signal);
  });
  return Listen(options, window, &window, [](const std::string& device) {
    // Read by whoever started the monitor, if anyone; the window says it too.
    std::printf("%s\n", device.c_str());
    std::fflush(stdout);
    return true;
  });
}

}  // namespace monitor
