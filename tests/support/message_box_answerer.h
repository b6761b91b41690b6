#pragma once
// Answers the program's message boxes as a user would, noting what they said.

#include <QList>
#include <QString>

#include "tests/support/dialogs_as_they_show.h"

class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();

  struct Box {
    QString title;
    QString text;
  };
  const QList<Box>& boxes() const { return boxes_; }
  // Waits, running the event loop, until `count` boxes have been answered.
  bool waitForBoxes(int count, int timeoutMs = 5000) const;
  // Runs the event loop for a while so that any pending box shows and is answered.
  void settle(int ms = 200) const;

 private:
  QList<Box> boxes_;
  DialogsAsTheyShow shown_;
};
