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
  // Read before the toolkit starts, which needs a display: help and usage
  // errors are for the console the editor was started from, with or without one.
  const auto parsed = editor::ParseEditorArguments(std::vector<std::string>(argv + 1, argv + argc));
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
  LeaveConsole();

  KeepToolkitQuiet("orvanelle-editor");
  QApplication app(argc, argv);
  // Names the folder the recovery copies live in, beside the player's, and the window's title.
  QApplication::setApplicationName(QString::fromUtf8(editor::kApplicationName));
  QApplication::setApplicationDisplayName(QString::fromUtf8(editor::kWindowName));
  // The file's name as the toolkit read it, in UTF-8 whatever the system's code page.
  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments().mid(1)) arguments.push_back(argument.toUtf8().toStdString());
  const auto reparsed = editor::ParseEditorArguments(arguments);
  const auto* start = std::get_if<editor::EditorStart>(&reparsed);
  const std::optional<std::string> file = start ? start->file : std::nullopt;
  const QString path = file ? QString::fromUtf8(file->c_str()) : QString();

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
