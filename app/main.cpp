#include <cstdio>

#include <QApplication>

#include "app/parent_console.h"
#include "ui/main_window.h"
#include "ui/termination_signals.h"

namespace {

// The user hears from Orvanelle itself; the toolkit's chatter stays quiet.
void KeepToolkitQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "orvanelle: %s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  UseParentConsole();
  qInstallMessageHandler(KeepToolkitQuiet);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvanelle"));
  frmMain window;
  // Asked to end by the system, the program closes its window as a user would,
  // even with a dialog or a message box open, and exits as a shell reports it.
  TerminationSignals termination;
  QObject::connect(&termination, &TerminationSignals::received, &window, [&window](int signal) {
    window.close();
    QApplication::exit(128 + signal);
  });
  window.show();
  return QApplication::exec();
}
