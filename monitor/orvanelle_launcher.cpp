/*
 * Runs one Orvanelle process at a time and tells its owner how it ended. Start and Stop block the
 * caller while they wait. stopping_, cleared by Start and set by Stop, lets the ended signal tell
 * a requested end from any other.
 */
#include "monitor/orvanelle_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "monitor/ends_with_monitor.h"
#include "monitor/monitor_messages.h"

namespace monitor {
namespace {

constexpr int kStartWait = 5000;  // ms
constexpr int kEndWait = 5000;    // ms; Orvanelle closes its port and its lock file first

}  // namespace

OrvanelleLauncher::OrvanelleLauncher(QObject* parent)
    : QObject(parent), program_(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvanelle"))) {
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  process_.setStandardInputFile(QProcess::nullDevice());
  EndWithThisProcess(process_);
  connect(&process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    emit ended(stopping_, status, exitCode);
  });
}

// Runs while process_ still exists; QProcess's own destructor would kill the program without
// asking first.
OrvanelleLauncher::~OrvanelleLauncher() { Stop(); }

bool OrvanelleLauncher::Start(const QString& port, QString& error) {
  // An Orvanelle already running keeps the port it was started with.
  if (running()) return true;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ORVANELLE_PORT"), port);
  process_.setProcessEnvironment(environment);
  stopping_ = false;
  process_.start(program_, {});
  if (process_.waitForStarted(kStartWait)) return true;
  error = QString::fromStdString(QFileInfo::exists(program_)
                                     ? CannotStartOrvanelleMessage(program_.toStdString(),
                                                                   process_.errorString().toStdString())
                                     : OrvanelleMissingMessage(program_.toStdString()));
  return false;
}

void OrvanelleLauncher::Stop() {
  if (!running()) return;
  // Set before the wait, because finished is emitted from inside waitForFinished.
  stopping_ = true;
  process_.terminate();
  if (process_.waitForFinished(kEndWait)) return;
  process_.kill();
  process_.waitForFinished();
}

}  // namespace monitor
