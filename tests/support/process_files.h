#pragma once
// What a running process holds open, read from /proc.

#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Whether process `pid` has `path` open.
inline bool HasOpen(qint64 pid, const std::string& path) {
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (QFileInfo(fds.filePath(fd)).symLinkTarget() == QString::fromStdString(path)) return true;
  }
  return false;
}

// Whether process `pid` handles `signal` itself (its caught signals, as
// /proc tells them).
inline bool CatchesSignal(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}
