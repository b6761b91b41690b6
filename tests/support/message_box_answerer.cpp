/*
 * Accepts each message box as it shows, keeping its title and text in order.
 */
#include "tests/support/message_box_answerer.h"

#include <QMessageBox>
#include <QTest>

MessageBoxAnswerer::MessageBoxAnswerer()
    : shown_([this](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        // Other kinds of dialog are left open for the test to handle.
        if (box == nullptr) return;
        boxes_.append({box->windowTitle(), box->text()});
        box->accept();
      }) {}

bool MessageBoxAnswerer::waitForBoxes(int count, int timeoutMs) const {
  return QTest::qWaitFor([&] { return boxes_.size() >= count; }, timeoutMs);
}

void MessageBoxAnswerer::settle(int ms) const { QTest::qWait(ms); }
