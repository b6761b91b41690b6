/*
 * Keeps unsaved work in a checked copy on disk and finds such copies again at a later start. While
 * editing, setShow picks a fresh copy name, write takes the lock beside it and then puts the copy
 * in place, and remove drops both; setShow must come before write, as path_ is empty until then.
 * At a start, leftFor lists copies whose lock is free, read checks one against its header, and
 * discard or keepAside takes it off the list.
 */
#include "editor/recovery_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "sequence/load_messages.h"
#include "sequence/whole_file.h"

namespace editor {
namespace {

const QString kSuffix = QStringLiteral(".recovery");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kDamagedSuffix = QStringLiteral(".damaged");
constexpr std::string_view kFirstLine = "Orvanelle recovery copy 1";
// Room for the header's lines: a path may be long, and is percent-encoded.
constexpr std::uintmax_t kLongestHeader = 64 * 1024;

// The same file reached by another path (a link, "..") has the same copies.
QString AbsolutePath(const QString& showPath) {
  if (showPath.isEmpty()) return {};
  const QFileInfo file(showPath);
  const QString canonical = file.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist, so such a path is only made
  // absolute.
  return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

QString KeyOf(const QString& showPath) {
  if (showPath.isEmpty()) return QStringLiteral("untitled");
  return QString::fromLatin1(
      QCryptographicHash::hash(AbsolutePath(showPath).toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

QString LockPathOf(const QString& copyPath) { return copyPath + kLockSuffix; }

// This run of this editor: its process and a token, as a process number
// comes back after the editor that had it has gone.
const QString& RunName() {
  static const QString name = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                              QString::number(QRandomGenerator::system()->generate64(), 36);
  return name;
}

// A name of its own for each show's copy in this run: one process may hold
// several windows.
QString NewCopyName(const QString& key) {
  static int made = 0;
  // For example, the first copy of process 4711 with token k3f9, for a new show, is
  // untitled-4711-k3f9-1.recovery.
  return key + QLatin1Char('-') + RunName() + QLatin1Char('-') + QString::number(++made) + kSuffix;
}

QByteArray Hash(std::string_view bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Sha256)
      .toHex();
}

std::string Header(const QString& showPath, const FileStamp& disk, std::string_view bytes) {
  std::string header(kFirstLine);
  // Percent-encoding turns a line feed in the path into %0A, so a path cannot break the header's
  // lines.
  header += "\nshow " + QUrl::toPercentEncoding(showPath).toStdString();
  header += "\ndisk " + std::to_string(disk.exists ? 1 : 0) + ' ' + std::to_string(disk.size) + ' ' +
            std::to_string(disk.modifiedMs);
  header += "\nbytes " + std::to_string(bytes.size());
  header += "\nsha256 " + Hash(bytes).toStdString() + "\n\n";
  return header;
}

// The line after `name ` at `at`, moving `at` past it.
bool Field(std::string_view text, std::size_t& at, std::string_view name, std::string_view& value) {
  const std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) return false;
  const std::string_view line = text.substr(at, end - at);
  at = end + 1;
  // The space is required, but the value may be empty, as it is after "show " for a new show.
  if (line.size() < name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ') return false;
  value = line.substr(name.size() + 1);
  return true;
}

bool Number(std::string_view text, std::int64_t& value) {
  bool ok = false;
  value = QByteArray(text.data(), static_cast<qsizetype>(text.size())).toLongLong(&ok);
  return ok;
}

}  // namespace

RecoveryFile::RecoveryFile() = default;

RecoveryFile::~RecoveryFile() = default;  // the lock goes; the copy stays for the next start

QString RecoveryFile::folder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("recovery"));
}

void RecoveryFile::setShow(const QString& showPath) {
  // Goes first, while path_ and lock_ still belong to the show before; a new path_ would leave
  // that copy behind.
  remove();
  showPath_ = AbsolutePath(showPath);
  path_ = QDir(folder()).filePath(NewCopyName(KeyOf(showPath_)));
}

std::string RecoveryFile::write(const std::string& bytes, const FileStamp& disk) {
  if (!QDir().mkpath(folder())) {
    return "the folder " + QDir::toNativeSeparators(folder()).toStdString() + " cannot be made";
  }
  // Taken at the first write and kept for later ones; after remove, the next write takes it again.
  if (!lock_) {
    auto lock = std::make_unique<QLockFile>(LockPathOf(path_));
    // Zero means age alone never makes a lock stale; by default, one held over 30 seconds could be
    // taken from a running editor.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
      return "its lock " + QDir::toNativeSeparators(LockPathOf(path_)).toStdString() + " cannot be made";
    }
    lock_ = std::move(lock);
  }
  std::string copy = Header(showPath_, disk, bytes);
  copy += bytes;
  return SaveShowFile(path_, copy);
}

void RecoveryFile::remove() {
  if (path_.isEmpty()) return;
  // The copy goes before its lock: the other way round, another start could find it unlocked and
  // offer it. path_ stays, so a later write uses the same name.
  QFile::remove(path_);
  lock_.reset();  // unlocking removes the lock file
}

std::vector<QString> RecoveryFile::leftFor(const QString& showPath) {
  RemoveLeftOverSavesIn(folder());
  // The pattern ends in .recovery, so lock files and copies kept aside do not match.
  QFileInfoList copies =
      QDir(folder()).entryInfoList({KeyOf(showPath) + QStringLiteral("-*") + kSuffix}, QDir::Files, QDir::Time);
  std::vector<QString> left;
  for (const QFileInfo& copy : copies) {
    // The lock is free once the editor that held it has ended; a copy of
    // this process's own is held.
    QLockFile lock(LockPathOf(copy.absoluteFilePath()));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    lock.unlock();
    left.push_back(copy.absoluteFilePath());
  }
  return left;
}

RecoveredWork RecoveryFile::read(const QString& copyPath) {
  RecoveredWork work;
  // A show as large as the loader takes, and the header before it.
  const QFileInfo file(copyPath);
  std::string whole;
  std::string reason;
  if (!file.isFile() || static_cast<std::uintmax_t>(file.size()) > sequence::kLargestFileBytes + kLongestHeader) {
    work.damage = "it is not a file of a recovery copy's size";
    return work;
  }
  if (!sequence::ReadWholeFile(file.filesystemFilePath(), static_cast<std::uintmax_t>(file.size()), whole, reason)) {
    work.damage = "it cannot be read (" + reason + ")";
    return work;
  }
  const std::string_view text(whole);
  std::size_t at = text.find('\n');
  std::string_view show, disk, size, hash;
  // The fields are read in the order Header writes them, each call moving at past one line; the
  // last test wants the empty line before the bytes.
  if (at == std::string_view::npos || text.substr(0, at) != kFirstLine || !Field(text, ++at, "show", show) ||
      !Field(text, at, "disk", disk) || !Field(text, at, "bytes", size) || !Field(text, at, "sha256", hash) ||
      text.substr(at, 1) != "\n") {
    work.damage = text.empty() ? "it is empty" : "it does not start as a recovery copy does";
    return work;
  }
  ++at;
  work.showPath = QUrl::fromPercentEncoding(QByteArray(show.data(), static_cast<qsizetype>(show.size())));
  const QList<QByteArray> stamp = QByteArray(disk.data(), static_cast<qsizetype>(disk.size())).split(' ');
  std::int64_t exists = 0, length = 0;
  // Numbers go straight into work.disk, so it may be partly filled when damage is set. A negative
  // length is refused here because the size check below casts it to unsigned.
  if (stamp.size() != 3 || !Number(stamp[0].toStdString(), exists) || !Number(stamp[1].toStdString(), work.disk.size) ||
      !Number(stamp[2].toStdString(), work.disk.modifiedMs) || !Number(size, length) || length < 0) {
    work.damage = "its header is damaged";
    return work;
  }
  work.disk.exists = exists == 1;
  const std::string_view body = text.substr(at);
  // If the header says 500 bytes and 480 follow, the copy was cut short; too many are refused as
  // well.
  if (static_cast<std::uint64_t>(length) != body.size()) {
    work.damage = "it holds " + std::to_string(body.size()) + " bytes of the show's " + std::to_string(length);
    return work;
  }
  if (Hash(body) != QByteArray(hash.data(), static_cast<qsizetype>(hash.size()))) {
    work.damage = "its bytes do not match their check";
    return work;
  }
  // Set only after the checks pass, so a damaged copy gives no bytes, though showPath may be
  // filled.
  work.bytes.assign(body);
  return work;
}

void RecoveryFile::discard(const QString& copyPath) {
  QFile::remove(copyPath);
  QFile::remove(LockPathOf(copyPath));
}

QString RecoveryFile::keepAside(const QString& copyPath) {
  QString aside = copyPath;
  // The chop goes by length, so copyPath has to end in .recovery: x.recovery becomes x.damaged.
  aside.chop(kSuffix.size());
  aside += kDamagedSuffix;
  // QFile::rename does not replace an existing file, so an earlier one of that name must go first.
  QFile::remove(aside);
  // When the move fails the copy keeps its name, and leftFor can list it again.
  if (!QFile::rename(copyPath, aside)) return copyPath;
  QFile::remove(LockPathOf(copyPath));
  return aside;
}

}  // namespace editor
