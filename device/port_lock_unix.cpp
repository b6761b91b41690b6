#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include "device/port_messages.h"

namespace device {
namespace {

// Where the serial-port library keeps a port's lock file, in the order it
// looks: it takes the first of these folders it may read that holds the
// port's lock or that it may write to.
QStringList LockFolders() {
  return {QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"),
          QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
          QStringLiteral("/tmp"),             QStringLiteral("/var/tmp"),
          QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
          QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3.
QString LockName(const QString& device) {
  QString name = device;
  if (name.startsWith(QLatin1String("/dev/"))) name.remove(0, 5);
  return QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

bool IsRunning(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// The program a process runs, as the system names it ("orvanelle"); empty
// where it does not tell.
QString ProgramOf(qint64 pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

// Another process of this user that has `device` open, as "name (process
// 12)": its open files are listed under /proc, where the system keeps them
// (Linux). Other users' processes cannot be looked into, nor can a system
// without /proc: then nothing is known.
QString ProcessHolding(const QString& device) {
  const QString target = QFileInfo(device).canonicalFilePath();
  if (target.isEmpty()) return {};
  const QString self = QString::number(::getpid());
  const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : processes) {
    bool numeric = false;
    pid.toLongLong(&numeric);
    if (!numeric || pid == self) continue;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
      if (QFileInfo(fds.filePath(fd)).symLinkTarget() != target) continue;
      QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
      const QString name =
          comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
      return QStringLiteral("%1 (process %2)").arg(name.isEmpty() ? QStringLiteral("a program") : name, pid);
    }
  }
  return {};
}

}  // namespace

OpenProblem PortHolder(const QString& device) {
  const QString name = LockName(device);
  for (const QString& folder : LockFolders()) {
    const QFileInfo where(folder);
    const QString path = QDir(folder).filePath(name);
    const bool exists = QFileInfo::exists(path);
    if (!where.isReadable() || !(exists || where.isWritable())) continue;
    if (!exists) break;  // the library's lock would be here, and there is none
    qint64 pid = 0;
    QString host, program;
    // A lock from another machine (a shared folder) or one that cannot be
    // read is taken at its word.
    if (!QLockFile(path).getLockInfo(&pid, &host, &program) || host != QSysInfo::machineHostName() || pid <= 0) {
      return {OpenProblem::kInUse, {}, {}};
    }
    if (IsRunning(pid)) return {OpenProblem::kInUse, {}, ProgramOf(pid)};
    return {OpenProblem::kStaleLock, path, {}};
  }
  return {OpenProblem::kHeldAlone, {}, ProcessHolding(device)};
}

}  // namespace device
