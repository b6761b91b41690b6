#include "editor/recovery_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "editor/show_file.h"

namespace editor {
namespace {

const QString kUntitledPrefix = QStringLiteral("untitled-");
const QString kSuffix = QStringLiteral(".seq");
const QString kLockSuffix = QStringLiteral(".lock");

// The same file reached by another path (a link, "..") has the same copy.
QString AbsolutePath(const QString& showPath) {
  const QFileInfo file(showPath);
  const QString canonical = file.canonicalFilePath();
  return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

QString CopyPathFor(const QString& showPath) {
  const QByteArray hash =
      QCryptographicHash::hash(AbsolutePath(showPath).toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QDir(RecoveryFile::folder()).filePath(QString::fromLatin1(hash) + kSuffix);
}

QString UntitledCopyPath() {
  return QDir(RecoveryFile::folder())
      .filePath(kUntitledPrefix + QString::number(QCoreApplication::applicationPid()) + kSuffix);
}

QString LockPathOf(const QString& copyPath) { return copyPath + kLockSuffix; }

}  // namespace

RecoveryFile::RecoveryFile() = default;
RecoveryFile::~RecoveryFile() = default;

QString RecoveryFile::folder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("recovery"));
}

void RecoveryFile::setShow(const QString& showPath) {
  path_ = showPath.isEmpty() ? UntitledCopyPath() : CopyPathFor(showPath);
  // A show saved under a name has no untitled copy any more: the lock that
  // guarded one goes now, not when the editor ends, which a kill never does.
  if (untitledLock_ && !QFileInfo(path_).fileName().startsWith(kUntitledPrefix)) untitledLock_.reset();
}

std::string RecoveryFile::write(const std::string& bytes) {
  if (!QDir().mkpath(folder()))
    return "the folder " + QDir::toNativeSeparators(folder()).toStdString() + " cannot be made";
  if (QFileInfo(path_).fileName().startsWith(kUntitledPrefix) && !untitledLock_) {
    untitledLock_ = std::make_unique<QLockFile>(LockPathOf(path_));
    untitledLock_->setStaleLockTime(0);
    if (!untitledLock_->tryLock(0)) untitledLock_.reset();  // then a later start may offer it early: no harm
  }
  return SaveShowFile(path_, bytes);
}

void RecoveryFile::remove() {
  if (path_.isEmpty()) return;
  QFile::remove(path_);
  if (QFileInfo(path_).fileName().startsWith(kUntitledPrefix)) untitledLock_.reset();
}

std::optional<QString> RecoveryFile::leftFor(const QString& showPath) {
  const QString copy = CopyPathFor(showPath);
  if (!QFileInfo(copy).isFile()) return std::nullopt;
  return copy;
}

std::optional<QString> RecoveryFile::leftUntitled() {
  const QFileInfoList copies =
      QDir(folder()).entryInfoList({kUntitledPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Time);
  for (const QFileInfo& copy : copies) {
    if (copy.absoluteFilePath() == UntitledCopyPath()) continue;
    // The lock is free once the editor that held it has ended, however it ended.
    QLockFile lock(LockPathOf(copy.absoluteFilePath()));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    lock.unlock();
    return copy.absoluteFilePath();
  }
  return std::nullopt;
}

void RecoveryFile::discard(const QString& copyPath) {
  QFile::remove(copyPath);
  QFile::remove(LockPathOf(copyPath));
}

}  // namespace editor
