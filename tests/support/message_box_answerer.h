#pragma once
// Answers the program's message boxes as a user would, noting what they said.

#include <QObject>
#include <QStringList>
#include <QTimer>

class MessageBoxAnswerer : public QObject {
  Q_OBJECT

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
  void answer();
  QTimer poll_;
  QList<Box> boxes_;
};
