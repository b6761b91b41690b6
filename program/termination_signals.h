#pragma once
// The system asking the program to end, brought to the window's thread as
// received(), so the program can end the way closing its window ends it,
// with the port closed (and on Unix its lock file removed).
//
// Unix: SIGTERM (a logout, a shutdown, kill), SIGINT (Ctrl+C where it was
// started) and SIGHUP (that terminal closed). A signal handler may do next to
// nothing, so it only writes the signal's number to a pipe, which the event
// loop reads. SIGPIPE is ignored: a message to a standard error whose
// reader has gone is dropped, and the show goes on.
// Windows: the session ending (a logoff or a shutdown), reported as SIGTERM
// would be, before the system ends the program. A window program there has
// no console: the Command Prompt it was started from, its Ctrl+C and its
// closing, are nothing to it (app/parent_console.h).
//
// One object per program; while it lives it owns those events.

#include <memory>

#include <QObject>

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives the events back their default handling.
  ~TerminationSignals() override;

 signals:
  // The number the signal has on Unix: 15, 2 or 1.
  void received(int signal);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
