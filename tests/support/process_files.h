#pragma once
// What a running process holds open, read from /proc.

#include <string>

#include <QDir>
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
