/*
 * Reads a show with a message for each way that can fail, works out which file a save replaces and
 * what the new file beside it is called, and clears away such files once their writer has ended.
 * The saving itself is PendingSave's, whose platform code calls back into save_steps for the
 * target, the temporary name and the step reports. That name has one layout, which LeftOverPath
 * builds and RemoveLeftOvers takes apart, so the two must change together.
 */
#include "editor/show_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "editor/show_file_steps.h"
#include "sequence/load_messages.h"
#include "sequence/whole_file.h"

namespace editor {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Held inside a function so that it is built at first use, even when that comes from a static
// initialiser elsewhere.
std::function<void(const char*)>& StepObserver() {
  static std::function<void(const char*)> observer;
  return observer;
}

const QString kLeftOverSuffix = QStringLiteral(".saving");

}  // namespace

namespace save_steps {

void Step(const char* name) {
  if (StepObserver()) StepObserver()(name);
}

QString SaveTarget(const QString& path) {
  const QFileInfo file(path);
  if (!file.isSymLink()) return file.absoluteFilePath();
  const QString canonical = file.canonicalFilePath();
  // A link to a file not made yet: the save makes the file it names.
  return canonical.isEmpty() ? QFileInfo(file.symLinkTarget()).absoluteFilePath() : canonical;
}

// For /shows/chase.seq and process 4321 this gives /shows/.chase.seq.4321.saving. It stays in the
// target's folder because a rename cannot cross file systems.
QString LeftOverPath(const QString& target, qint64 pid) {
  const QFileInfo file(target);
  return file.dir().filePath(QLatin1Char('.') + file.fileName() + QLatin1Char('.') + QString::number(pid) +
                             kLeftOverSuffix);
}

}  // namespace save_steps

ReadResult ReadShowFile(const QString& path) {
  ReadResult result;
  const QFileInfo file(path);
  const std::string shownPath = Utf8(QDir::toNativeSeparators(path));
  const std::string name = Utf8(file.fileName());
  if (!file.exists()) {
    result.message = sequence::InFile(shownPath, sequence::CannotOpenText(sequence::kNoSuchFile));
    return result;
  }
  if (file.isDir()) {
    result.message = sequence::InFile(shownPath, sequence::CannotOpenText(sequence::kIsAFolder));
    return result;
  }
  if (!file.isFile()) {
    result.message = sequence::InFile(shownPath, sequence::CannotOpenText(sequence::kNotAnOrdinaryFile));
    return result;
  }
  const auto size = static_cast<std::uintmax_t>(file.size());
  if (size > sequence::kLargestFileBytes) {
    result.message = sequence::InFile(name, sequence::TooLargeText(size));
    return result;
  }
  std::string reason;
  if (!sequence::ReadWholeFile(file.filesystemFilePath(), size, result.bytes, reason)) {
    result.message = sequence::InFile(shownPath, sequence::CannotReadText(reason));
    result.bytes.clear();
    return result;
  }
  // The size was taken before the read and the file may have grown since, so the bytes in hand are
  // measured too.
  if (result.bytes.size() > sequence::kLargestFileBytes) {
    result.message = sequence::InFile(name, sequence::TooLargeText(result.bytes.size()));
    result.bytes.clear();
    return result;
  }
  result.read = true;
  return result;
}

std::string SaveShowFile(const QString& path, const std::string& bytes) {
  // When commit fails, the destructor of `save` removes the new file on the way out.
  PendingSave save(path, bytes);
  if (!save.failure().empty()) return save.failure();
  return save.commit();
}

namespace {

// Removes ".{name}.PID.saving" in `folder` for every PID that has ended;
// `name` empty for every name.
void RemoveLeftOvers(const QDir& folder, const QString& name) {
  const QString prefix = QLatin1Char('.') + name;
  const QFileInfoList found =
      folder.entryInfoList({prefix + QStringLiteral("*") + kLeftOverSuffix}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : found) {
    const QString left = file.fileName();
    const qsizetype end = left.size() - kLeftOverSuffix.size();
    // With the prefix ".chase.seq." (11 characters), ".chase.seq.4321.saving" has end 15 and dot
    // 10, the prefix's last character, so it is taken.
    const qsizetype dot = left.lastIndexOf(QLatin1Char('.'), end - 1);
    // ".chase.seq.bak.PID.saving" is chase.seq.bak's, not chase.seq's.
    if (name.isEmpty() ? dot < 2 : dot != prefix.size() - 1) continue;
    bool number = false;
    const qint64 pid = left.mid(dot + 1, end - dot - 1).toLongLong(&number);
    // Only a positive number can be one process: POSIX kill takes zero and negative values for
    // groups of them.
    if (!number || pid <= 0) continue;
    if (!save_steps::ProcessRunning(pid)) QFile::remove(file.absoluteFilePath());
  }
}

}  // namespace

void RemoveLeftOverSaves(const QString& path) {
  // Left-overs lie beside the file a link names, not beside the link.
  const QFileInfo target(save_steps::SaveTarget(path));
  RemoveLeftOvers(target.dir(), target.fileName() + QLatin1Char('.'));
}

void RemoveLeftOverSavesIn(const QString& folder) { RemoveLeftOvers(QDir(folder), {}); }

void SetSaveStepObserver(std::function<void(const char* step)> observer) { StepObserver() = std::move(observer); }

FileStamp StampOf(const QString& path) {
  const QFileInfo file(path);
  // Two stamps of a missing file compare equal, so a file that stays missing does not count as
  // changed.
  if (!file.exists()) return {};
  return {true, file.size(), file.lastModified().toMSecsSinceEpoch()};
}

}  // namespace editor
