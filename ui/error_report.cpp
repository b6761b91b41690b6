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
        if (!owner) return;
        QString sentence = message;
        if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
        QMessageBox::warning(owner, QStringLiteral("Orvanelle"), sentence);
      },
      Qt::QueuedConnection);
}
