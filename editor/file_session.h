#pragma once
// The editor's hold on its show's file: which file it is, the file as the
// editor last read or wrote it, whether another program has changed it
// since, and the recovery copy of unsaved work with the timer that writes
// it. The window asks the questions; this keeps the state they are asked
// about.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

#include "editor/recovery_file.h"
#include "editor/show_file.h"

namespace editor {

class FileSession : public QObject {
  Q_OBJECT

 public:
  // Unsaved work is in the recovery copy at most this long after the first
  // edit that is not yet in it, however the edits go on.
  static constexpr int kRecoveryDelayMs = 2000;

  // `work` gives the show's bytes as they would be saved.
  explicit FileSession(std::function<std::string()> work, QObject* parent = nullptr);

  const QString& path() const { return path_; }  // empty for a show never saved
  // The show is now the file at `path` as it is on disk, or a show never
  // saved; this editor's recovery copy of the show before goes.
  void setShow(const QString& path);
  // The same for work restored from a copy made when the file was as
  // `startedFrom` says: if it is no longer so, another program changed it.
  void setRestoredShow(const QString& path, const FileStamp& startedFrom);
  // The show was saved to `path`: it is the show's file now, as it is.
  void saved(const QString& path);

  // Another program wrote the file since this editor read or wrote it.
  bool changedOnDisk() const { return changedOnDisk_; }
  void setChangedOnDisk() { changedOnDisk_ = true; }
  // The file on disk is no longer as this editor last read or wrote it.
  bool differsOnDisk() const;

  // Told after each step, whether the work is now unsaved.
  void workChanged(bool unsaved);
  // Writes the copy now: the program is asked to end.
  void keepWorkNow();
  // The work was saved or discarded: its copy goes.
  void dropWork();
  QString recoveryPath() const { return recovery_.path(); }

 signals:
  // Another program changed the file, or took it away (`gone`).
  void changedByAnother(bool gone);
  // The recovery copy could not be written, for a new reason (`message`),
  // or could be again (empty).
  void recoveryStateChanged(const std::string& message);

 private:
  void writeRecovery();
  void watch();
  void fileEvent();

  std::function<std::string()> work_;
  QString path_;
  FileStamp base_;  // the file as the work started from it: opened, restored or saved
  FileStamp seen_;  // the file as last seen, so one change is told once
  bool changedOnDisk_ = false;
  bool unsaved_ = false;
  std::string recoveryFailure_;
  RecoveryFile recovery_;
  QTimer recoveryTimer_;
  QFileSystemWatcher watcher_;
};

}  // namespace editor
