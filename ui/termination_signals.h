#pragma once
// The system asking the program to end: SIGTERM (a logout, a shutdown, kill),
// SIGINT (Ctrl+C where it was started) and SIGHUP (that terminal closed).
//
// They arrive as received() on the window's thread, so the program can end
// the way closing its window ends it, with the port closed and its lock file
// removed. A signal handler may do next to nothing, so it only writes the
// signal's number to a pipe; a QSocketNotifier on the other end of the pipe
// brings it into the event loop.
//
// One object per program; while it lives it owns those three signals. Where
// there are no such signals (Windows) it never emits.

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives the signals back their default handling.
  ~TerminationSignals() override;

 signals:
  void received(int signal);

 private:
  void onReadable();

  QSocketNotifier* notifier_ = nullptr;
};
