/*
 * Installs a Qt message handler that drops debug, info and warning messages.
 */
#include "app/toolkit_messages.h"

#include <cstdio>

#include <QString>
#include <QtGlobal>

namespace {

const char* programName = "";

void ShowCriticalOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s: %s\n", programName, message.toLocal8Bit().constData());
  }
}

}  // namespace

void KeepToolkitQuiet(const char* program) {
  // Set before installing, so the handler's first message already carries the name.
  programName = program;
  qInstallMessageHandler(ShowCriticalOnly);
}
