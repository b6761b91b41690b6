#include "editor/show_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "sequence/load_messages.h"
#include "sequence/whole_file.h"

namespace editor {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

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
  if (result.bytes.size() > sequence::kLargestFileBytes) {
    result.message = sequence::InFile(name, sequence::TooLargeText(result.bytes.size()));
    result.bytes.clear();
    return result;
  }
  result.read = true;
  return result;
}

std::string SaveShowFile(const QString& path, const std::string& bytes) {
  const QFileInfo file(path);
  if (!file.dir().exists()) return "its folder " + Utf8(QDir::toNativeSeparators(file.path())) + " is gone";
  if (file.isDir()) return sequence::kIsAFolder;
  QSaveFile out(path);
  // Unbuffered, so a write the disk takes only in part is seen as it happens:
  // a buffered one can be committed cut short.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Utf8(out.errorString());
  const char* data = bytes.data();
  qint64 left = static_cast<qint64>(bytes.size());
  while (left > 0) {
    const qint64 written = out.write(data, left);
    if (written <= 0) {
      const std::string reason = Utf8(out.errorString());
      out.cancelWriting();
      return reason;
    }
    data += written;
    left -= written;
  }
  if (!out.commit()) return Utf8(out.errorString());
  return {};
}

FileStamp StampOf(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) return {};
  return {true, file.size(), file.lastModified().toMSecsSinceEpoch()};
}

}  // namespace editor
