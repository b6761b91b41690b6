#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "app/parent_console.h"
#include "app/running_marker.h"
#include "app/toolkit_messages.h"
#include "editor/editor_messages.h"
#include "editor/editor_options.h"
#include "editor/editor_window.h"
#include "program/termination_signals.h"

int main(int argc, char* argv[]) {
  const RunningMarker running;
  KeepToolkitQuiet("orvanelle-editor");
  QApplication app(argc, argv);
  // Names the folder the recovery copies live in, beside the player's.
  QApplication::setApplicationName(QString::fromUtf8(editor::kApplicationName));
  // What is left once the toolkit has taken its own options out, in UTF-8
  // whatever the system's code page.
  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments().mid(1)) arguments.push_back(argument.toUtf8().toStdString());
  const auto parsed = editor::ParseEditorArguments(arguments);
  // Help and usage errors are for the console the editor was started from;
  // the window is not tied to it.
  if (std::holds_alternative<editor::EditorHelp>(parsed)) {
    UseParentConsole();
    std::fputs(editor::EditorUsage().c_str(), stdout);
    return 0;
  }
  if (const auto* bad = std::get_if<editor::EditorUsageError>(&parsed)) {
    UseParentConsole();
    std::fprintf(stderr, "%s\n",
                 QString::fromUtf8(editor::BadArgumentsMessage(bad->message).c_str()).toLocal8Bit().constData());
    std::fputs(editor::EditorUsage().c_str(), stderr);
    return 2;
  }
  const std::optional<std::string>& file = std::get<editor::EditorStart>(parsed).file;
  const QString path = file ? QString::fromUtf8(file->c_str()) : QString();
  LeaveConsole();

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
  QTimer::singleShot(0, &window, [&window, path] { window.start(path); });
  return QApplication::exec();
}
