#include <cstdio>

#include <QApplication>

#include "ui/main_window.h"

namespace {

// The user hears from Orvanelle itself; the toolkit's chatter stays quiet.
void KeepToolkitQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "orvanelle: %s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  qInstallMessageHandler(KeepToolkitQuiet);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvanelle"));
  frmMain window;
  window.show();
  return QApplication::exec();
}
