#pragma once
// Hands every dialog to an answer the moment it shows, while this lives.
//
// A dialog run with exec() shows, then runs its own event loop: the answer
// is queued when it shows and runs first thing in that loop, so a box is
// answered by the dialog's own events, never found by looking for it now
// and then.

#include <functional>

#include <QObject>

class QDialog;

class DialogsAsTheyShow : public QObject {
 public:
  explicit DialogsAsTheyShow(std::function<void(QDialog&)> answer);
  ~DialogsAsTheyShow() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(QDialog&)> answer_;
};
