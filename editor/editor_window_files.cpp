// The window's files: opening, saving, the questions before work is
// dropped, the recovery copy and the file changed by another program.
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <cstdio>
#include <utility>

#include "editor/editor_messages.h"
#include "editor/editor_window.h"
#include "editor/song_controls.h"
#include "editor/qt_text.h"
#include "editor/show_player.h"

namespace editor {
namespace {

// The preview, and the controller, play on while a folder is listed: no link
// is followed and no folder's own icon looked up to list it.
constexpr QFileDialog::Options kQuickListing =
    QFileDialog::DontResolveSymlinks | QFileDialog::DontUseCustomDirectoryIcons;

}  // namespace

void EditorWindow::start(const QString& path) {
  if (path.isEmpty()) {
    if (const std::optional<QString> left = RecoveryFile::leftUntitled()) offerRecovery(*left, {});
    return;
  }
  if (openFile(path)) return;
  // The file is gone or no longer opens, but the work kept for it is still offered.
  if (const std::optional<QString> left = RecoveryFile::leftFor(path)) {
    offerRecovery(*left, QFileInfo(path).absoluteFilePath());
  }
}

bool EditorWindow::openFile(const QString& path) {
  ReadResult read = ReadShowFile(path);
  if (!read.read) {
    report(read.message);
    return false;
  }
  const QFileInfo file(path);
  auto opened = ShowDocument::Open(std::move(read.bytes), {Utf8(file.fileName()), decimalSeparator()});
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) {
    report(error->message);
    return false;
  }
  adopt(std::move(std::get<ShowDocument>(opened)), file.absoluteFilePath());
  if (const std::optional<QString> left = RecoveryFile::leftFor(path_)) offerRecovery(*left, path_);
  return true;
}

void EditorWindow::adopt(ShowDocument document, const QString& path) {
  player_->stop();
  undo_.clear();
  document_ = std::move(document);
  grid_->setDocument(&document_);
  grid_->framesChanged(0);
  grid_->lampNamesChanged();
  player_->setDocument(document_);
  loopAction_->setChecked(false);  // the loop was the old show's
  if (!path_.isEmpty()) watcher_.removePath(path_);
  path_ = path;
  recovery_.setShow(path_);
  changedOnDisk_ = false;
  if (!path_.isEmpty()) {
    stamp_ = StampOf(path_);
    watch(path_);
  } else {
    stamp_ = {};
  }
  changedStateShown();
  if (song_) song_->showChanged();
}

void EditorWindow::offerRecovery(const QString& copyPath, const QString& showPath) {
  const std::string name = Utf8(showPath.isEmpty() ? FromUtf8(kUntitledName) : QFileInfo(showPath).fileName());
  QMessageBox box(QMessageBox::Question, FromUtf8(kWindowName), FromUtf8(RecoveryQuestion(name)), QMessageBox::NoButton,
                  this);
  QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QMessageBox::Discard);
  box.setDefaultButton(restore);
  box.exec();
  // A box closed unanswered (the program asked to end meanwhile) keeps the copy for next time.
  if (box.clickedButton() == discard) RecoveryFile::discard(copyPath);
  if (box.clickedButton() != restore) return;
  ReadResult read = ReadShowFile(copyPath);
  if (!read.read) {
    report(read.message);
    return;
  }
  auto opened = ShowDocument::Open(std::move(read.bytes), {name, decimalSeparator()});
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) {
    report(error->message);
    return;
  }
  adopt(std::move(std::get<ShowDocument>(opened)), showPath);
  // Restored work is unsaved work, though no step has been taken yet.
  undo_.resetClean();
  changedStateShown();
  writeRecovery();
  if (copyPath != recovery_.path()) RecoveryFile::discard(copyPath);
}

void EditorWindow::newShow() {
  if (!keepOrDropWork()) return;
  adopt(ShowDocument(), {});
}

void EditorWindow::openShow() {
  if (!keepOrDropWork()) return;
  const QString start = path_.isEmpty() ? QDir::currentPath() : QFileInfo(path_).path();
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open show"), start,
                                                    QString::fromUtf8(kFileFilter), nullptr, kQuickListing);
  if (!path.isEmpty()) openFile(path);
}

bool EditorWindow::save() {
  if (path_.isEmpty()) return saveAs();
  return saveTo(path_);
}

bool EditorWindow::saveAs() {
  const QString suggested = path_.isEmpty() ? QDir::current().filePath(QString::fromUtf8(kSuggestedName)) : path_;
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save show as"), suggested,
                                                    QString::fromUtf8(kFileFilter), nullptr, kQuickListing);
  if (path.isEmpty()) return false;
  return saveTo(QFileInfo(path).absoluteFilePath());
}

bool EditorWindow::saveTo(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const FileStamp onDisk = StampOf(path);
  if (path == path_ && onDisk.exists && (changedOnDisk_ || onDisk != stamp_)) {
    if (ask(OverwriteChangedQuestion(Utf8(name)), QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) !=
        QMessageBox::Yes) {
      return false;
    }
  }
  const std::string failure = SaveShowFile(path, document_.Save());
  if (!failure.empty()) {
    report(CannotSaveMessage(Utf8(name), failure));
    return false;
  }
  // A show with no unsaved step is already what it was opened or last saved
  // as: only one with edits has new bytes to take as its original.
  if (!undo_.isClean()) document_.MarkSaved();
  // The copy of the work as it was named goes with the unsaved state.
  undo_.setClean();
  recovery_.remove();
  if (path_ != path) {
    if (!path_.isEmpty()) watcher_.removePath(path_);
    path_ = path;
    recovery_.setShow(path_);
    if (song_) song_->songChanged();  // a song named relative to the show is found from its new folder
    recovery_.remove();
  }
  stamp_ = StampOf(path_);
  changedOnDisk_ = false;
  watch(path_);
  changedStateShown();
  return true;
}

bool EditorWindow::keepOrDropWork() {
  if (!hasUnsavedChanges()) return true;
  switch (ask(UnsavedChangesQuestion(Utf8(shownName())), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
              QMessageBox::Save)) {
    case QMessageBox::Save:
      return save();
    case QMessageBox::Discard:
      recoveryTimer_.stop();
      recovery_.remove();
      return true;
    default:
      return false;
  }
}

void EditorWindow::writeRecovery() {
  if (!hasUnsavedChanges()) return;
  const std::string failure = recovery_.write(document_.Save());
  // Told once for each new reason, not at every edit while it lasts.
  if (failure == recoveryFailure_) return;
  recoveryFailure_ = failure;
  if (failure.empty()) {
    statusBar()->clearMessage();
    return;
  }
  const std::string message = CannotWriteRecoveryMessage(failure);
  std::fprintf(stderr, "%s: %s\n", kProgramName, FromUtf8(message).toLocal8Bit().constData());
  std::fflush(stderr);
  statusBar()->showMessage(FromUtf8(message));
}

void EditorWindow::watch(const QString& path) {
  // A file replaced by a save (its own or another program's) is a new file to watch.
  watcher_.removePath(path);
  if (QFileInfo::exists(path)) watcher_.addPath(path);
}

void EditorWindow::fileChangedOnDisk() {
  if (path_.isEmpty() || askingAboutDisk_) return;
  watch(path_);
  const FileStamp now = StampOf(path_);
  if (now == stamp_) return;  // this window's own save
  stamp_ = now;
  // A file taken away leaves nothing to overwrite: the next save writes it again.
  if (!now.exists) return;
  askingAboutDisk_ = true;
  const std::string name = Utf8(shownName());
  if (!hasUnsavedChanges()) {
    if (ask(ChangedOnDiskReloadQuestion(name), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
        QMessageBox::Yes) {
      askingAboutDisk_ = false;
      if (openFile(path_)) return;
    }
    changedOnDisk_ = true;
  } else {
    changedOnDisk_ = true;
    report(ChangedOnDiskUnsavedMessage(name));
  }
  askingAboutDisk_ = false;
}

void EditorWindow::changedStateShown() {
  // The toolkit makes the title from the file's path and the program's
  // name, in the platform's own form, with its own modified marker.
  setWindowFilePath(path_.isEmpty() ? FromUtf8(kUntitledName) : path_);
  setWindowModified(hasUnsavedChanges());
  rememberRecent(path_);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (closingForSystem_) {
    recoveryTimer_.stop();
    writeRecovery();
  } else if (!keepOrDropWork()) {
    event->ignore();
    return;
  }
  player_->stop();
  player_->setSendingToController(false);
  event->accept();
}

void EditorWindow::closeForSystem() {
  closingForSystem_ = true;
  close();
}

}  // namespace editor
