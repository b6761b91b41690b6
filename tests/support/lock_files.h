#pragma once
// The port lock files a program holds.

#include <QDir>
#include <QFile>
#include <QStringList>

// Where the serial port library may keep a port's lock file, named LCK..<port>.
inline const char* const kLockFolders[] = {"/var/lock",       "/run/lock",         "/etc/locks", "/var/spool/locks",
                                           "/var/spool/uucp", "/var/lock/lockdev", "/tmp",       "/var/tmp"};

// The lock files that name `pid` as their holder on their first line.
inline QStringList LockFilesHeldBy(qint64 pid) {
  QStringList held;
  for (const char* folder : kLockFolders) {
    const QDir dir{QString::fromLatin1(folder)};
    for (const QString& name : dir.entryList({QStringLiteral("LCK..*")}, QDir::Files | QDir::Hidden)) {
      QFile file(dir.filePath(name));
      if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == QByteArray::number(pid)) {
        held.append(file.fileName());
      }
    }
  }
  return held;
}
