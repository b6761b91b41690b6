#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "app/parent_console.h"
#include "app/running_marker.h"
#include "app/toolkit_messages.h"
#include "editor/editor_window.h"
#include "ui/termination_signals.h"

int main(int argc, char* argv[]) {
  const RunningMarker running;
  LeaveConsole();
  KeepToolkitQuiet("orvanelle-editor");
  QApplication app(argc, argv);
  // Names the folder the recovery copies live in.
  QApplication::setApplicationName(QStringLiteral("orvanelle-editor"));
  TerminationSignals termination;
  editor::EditorWindow window;
  // Asked to end by the system, the editor keeps unsaved work in its recovery
  // copy, closes as a user would and exits as a shell reports it.
  QObject::connect(&termination, &TerminationSignals::received, &window, [&window](int signal) {
    window.closeForSystem();
    QApplication::exit(128 + signal);
  });
  window.show();
  // Started from the event loop, so that a signal arriving while the start
  // asks a question ends the program, not only the question.
  const QStringList arguments = QApplication::arguments();
  const QString path = arguments.size() > 1 ? arguments.at(1) : QString();
  QTimer::singleShot(0, &window, [&window, path] { window.start(path); });
  return QApplication::exec();
}
