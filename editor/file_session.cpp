#include "editor/file_session.h"

#include <QFileInfo>
#include <utility>

#include "editor/editor_messages.h"

namespace editor {

FileSession::FileSession(std::function<std::string()> work, QObject* parent) : QObject(parent), work_(std::move(work)) {
  recoveryTimer_.setSingleShot(true);
  recoveryTimer_.setInterval(kRecoveryDelayMs);
  connect(&recoveryTimer_, &QTimer::timeout, this, &FileSession::writeRecovery);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileSession::fileEvent);
  recovery_.setShow({});
}

void FileSession::setShow(const QString& path) { setRestoredShow(path, StampOf(path)); }

void FileSession::setRestoredShow(const QString& path, const FileStamp& startedFrom) {
  if (!path_.isEmpty()) watcher_.removePath(path_);
  path_ = path;
  recoveryTimer_.stop();
  recovery_.setShow(path_);
  base_ = path_.isEmpty() ? FileStamp{} : startedFrom;
  seen_ = base_;
  changedOnDisk_ = false;
  if (path_.isEmpty()) return;
  RemoveLeftOverSaves(path_);
  watch();
  if (differsOnDisk()) {
    seen_ = StampOf(path_);
    changedOnDisk_ = seen_.exists;
  }
}

void FileSession::saved(const QString& path) {
  recoveryTimer_.stop();
  recovery_.remove();
  if (path != path_) {
    if (!path_.isEmpty()) watcher_.removePath(path_);
    path_ = path;
    recovery_.setShow(path_);
  }
  base_ = seen_ = StampOf(path_);
  changedOnDisk_ = false;
  watch();
}

bool FileSession::differsOnDisk() const { return !path_.isEmpty() && StampOf(path_) != base_; }

void FileSession::workChanged(bool unsaved) {
  unsaved_ = unsaved;
  if (!unsaved) {
    dropWork();
    return;
  }
  // Started by the first edit the copy lacks, and not again by the next:
  // steady editing must not keep putting the copy off.
  if (!recoveryTimer_.isActive()) recoveryTimer_.start();
}

void FileSession::keepWorkNow() {
  recoveryTimer_.stop();
  writeRecovery();
}

void FileSession::dropWork() {
  recoveryTimer_.stop();
  recovery_.remove();
}

void FileSession::writeRecovery() {
  if (!unsaved_) return;
  const std::string failure = recovery_.write(work_(), base_);
  // Told once for each new reason, not at every edit while it lasts.
  if (failure == recoveryFailure_) return;
  recoveryFailure_ = failure;
  emit recoveryStateChanged(failure.empty() ? std::string() : CannotWriteRecoveryMessage(failure));
}

void FileSession::watch() {
  // A file replaced by a save (its own or another program's) is a new file to watch.
  watcher_.removePath(path_);
  if (QFileInfo::exists(path_)) watcher_.addPath(path_);
}

void FileSession::fileEvent() {
  if (path_.isEmpty()) return;
  watch();
  const FileStamp now = StampOf(path_);
  if (now == seen_) return;  // this editor's own save
  seen_ = now;
  if (now.exists) changedOnDisk_ = true;
  emit changedByAnother(!now.exists);
}

}  // namespace editor
