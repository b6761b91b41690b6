/*
 * Filters the whole application's events while it lives and passes on each dialog window that
 * shows, so the application object must exist first.
 */
#include "tests/support/dialogs_as_they_show.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

DialogsAsTheyShow::DialogsAsTheyShow(std::function<void(QDialog&)> answer) : answer_(std::move(answer)) {
  QCoreApplication::instance()->installEventFilter(this);
}

DialogsAsTheyShow::~DialogsAsTheyShow() { QCoreApplication::instance()->removeEventFilter(this); }

bool DialogsAsTheyShow::eventFilter(QObject* watched, QEvent* event) {
  // The toolkit's own show, not the system's giving a minimised window back.
  if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (dialog == nullptr || !dialog->isWindow()) return false;
  // The event is never held back. A dialog gone or hidden before its turn is skipped, and calls
  // still queued are dropped with this object.
  QMetaObject::invokeMethod(
      this,
      [this, shown = QPointer<QDialog>(dialog)] {
        if (shown && shown->isVisible()) answer_(*shown);
      },
      Qt::QueuedConnection);
  return false;
}
