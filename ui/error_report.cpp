#include "ui/error_report.h"

#include <cstdio>

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

void ReportError(QWidget* window, const QString& message) {
  std::fprintf(stderr, "orvanelle: %s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
  QMetaObject::invokeMethod(
      window,
      [owner = QPointer<QWidget>(window), message] {
        // The same words as on standard error: a file name leads many of them.
        if (owner) QMessageBox::warning(owner, QStringLiteral("Orvanelle"), message);
      },
      Qt::QueuedConnection);
}
