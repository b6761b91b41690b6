#include <QApplication>

#include "app/parent_console.h"
#include "app/running_marker.h"
#include "app/toolkit_messages.h"
#include "program/termination_signals.h"
#include "ui/large_buffers.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
  const RunningMarker running;
  LeaveConsole();
  KeepToolkitQuiet("orvanelle");
  KeepLargeBuffersMapped();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvanelle"));
  // Before the window, whose first message may already go to a standard
  // error nobody reads any more.
  TerminationSignals termination;
  frmMain window;
  // Asked to end by the system, the program closes its window as a user would,
  // even with a dialog or a message box open, and exits as a shell reports it.
  QObject::connect(&termination, &TerminationSignals::received, &window, [&window](int signal) {
    window.close();
    QApplication::exit(128 + signal);
  });
  window.show();
  return QApplication::exec();
}
