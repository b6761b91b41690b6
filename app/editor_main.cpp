#include <QApplication>
#include <QStringList>

#include "app/parent_console.h"
#include "app/toolkit_messages.h"
#include "editor/editor_window.h"
#include "ui/termination_signals.h"

int main(int argc, char* argv[]) {
  UseParentConsole();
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
  const QStringList arguments = QApplication::arguments();
  window.start(arguments.size() > 1 ? arguments.at(1) : QString());
  return QApplication::exec();
}
