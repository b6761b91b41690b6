// The editor as a user leaves it before a crash: a show opened (or a new
// one), one edit made through the window's own action (lighting lamp 1 of
// frame 1, or the lamp the second argument names), and the recovery copy
// written. It says "kept" on standard output once the copy is there, then
// waits to be killed.
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "editor/editor_messages.h"
#include "editor/editor_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(editor::kApplicationName));
  editor::EditorWindow window;
  window.show();
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  window.start(path);
  auto* light = window.findChild<QAction*>(QStringLiteral("actionLight"));
  if (light == nullptr) return 2;
  if (argc > 2) window.grid()->setCursor({0, QString::fromLocal8Bit(argv[2]).toInt() - 1});
  light->trigger();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!QFileInfo::exists(window.recoveryPath())) return;
    poll.stop();
    std::printf("kept\n");
    std::fflush(stdout);
  });
  poll.start(20);
  return QApplication::exec();
}
