#include <signal.h>

#include <cerrno>

#include <QDir>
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
    if (!QLockFile(path).getLockInfo(&pid, &host, &program) || host != QSysInfo::machineHostName() || pid <= 0 ||
        IsRunning(pid)) {
      return {OpenProblem::kInUse, {}};
    }
    return {OpenProblem::kStaleLock, path};
  }
  return {OpenProblem::kHeldAlone, {}};
}

}  // namespace device
