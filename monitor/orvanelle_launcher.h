#pragma once
// Orvanelle started from the monitor's window, playing into the monitor's own
// terminal: the `orvanelle` program installed beside the monitor, run
// directly (no shell) with ORVANELLE_PORT naming the terminal, its messages
// going where the monitor's go.
//
// Stop(), and destroying this, ask Orvanelle to end as the system does at a
// logout, so it closes its window and releases the port; only if it has not
// ended within a few seconds is it killed. A monitor that ends without either
// takes Orvanelle with it (see ends_with_monitor.h).

#include <QObject>
#include <QProcess>
#include <QString>

namespace monitor {

class OrvanelleLauncher : public QObject {
  Q_OBJECT

 public:
  explicit OrvanelleLauncher(QObject* parent = nullptr);
  ~OrvanelleLauncher() override;

  // The program Start runs; beside the monitor's own executable unless told otherwise.
  void setProgram(const QString& program) { program_ = program; }
  const QString& program() const { return program_; }

  // Starts Orvanelle on `port`; false, with the reason in the window's words
  // in `error`, when it cannot be started.
  bool Start(const QString& port, QString& error);
  bool running() const { return process_.state() != QProcess::NotRunning; }
  qint64 processId() const { return process_.processId(); }
  void Stop();

 signals:
  // Orvanelle has ended: `asked` when Stop ended it, otherwise by itself
  // (NormalExit: it was closed) or not (CrashExit).
  void ended(bool asked, QProcess::ExitStatus status, int exitCode);

 private:
  QString program_;
  QProcess process_;
  bool stopping_ = false;
};

}  // namespace monitor
