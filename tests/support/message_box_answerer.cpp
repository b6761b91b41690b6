#include "tests/support/message_box_answerer.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

MessageBoxAnswerer::MessageBoxAnswerer() {
  poll_.setInterval(10);
  connect(&poll_, &QTimer::timeout, this, &MessageBoxAnswerer::answer);
  poll_.start();
}

void MessageBoxAnswerer::answer() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || !box->isVisible()) continue;
    boxes_.append({box->windowTitle(), box->text()});
    box->accept();
  }
}

bool MessageBoxAnswerer::waitForBoxes(int count, int timeoutMs) const {
  return QTest::qWaitFor([&] { return boxes_.size() >= count; }, timeoutMs);
}

void MessageBoxAnswerer::settle(int ms) const { QTest::qWait(ms); }
