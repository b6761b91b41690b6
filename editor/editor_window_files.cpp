// The window's files: opening, saving, the questions before work is
// dropped, the recovery copy and the file changed by another program.
#include <QCloseEvent>
#include <QDir>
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
#include "program/file_chooser.h"

namespace editor {

void EditorWindow::start(const QString& path) {
  if (path.isEmpty()) {
    offerRecovery({});
    return;
  }
  if (openFile(path)) return;
  // The file is gone or no longer opens, but the work kept for it is still offered.
  offerRecovery(QFileInfo(path).absoluteFilePath());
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
  offerRecovery(session_.path());
  return true;
}

void EditorWindow::adopt(ShowDocument document, const QString& path) {
  player_->stop();
  undo_.clear();
  document_ = std::move(document);
  grid_->setDocument(&document_);
  grid_->framesChanged(0);
  grid_->lampNamesChanged();
  lampGroupsChanged();
  player_->setDocument(document_);
  loopAction_->setChecked(false);  // the loop was the old show's
  session_.setShow(path);
  changedStateShown();
  if (song_) song_->showChanged();
}

void EditorWindow::offerRecovery(const QString& showPath) {
  const std::vector<QString> left = RecoveryFile::leftFor(showPath);
  if (left.empty()) return;
  // The latest first; others stay for the next start.
  const QString& copyPath = left.front();
  const std::string name = Utf8(showPath.isEmpty() ? FromUtf8(kUntitledName) : QFileInfo(showPath).fileName());
  RecoveredWork work = RecoveryFile::read(copyPath);
  std::optional<ShowDocument> restored;
  if (work.damage.empty() && work.showPath != showPath && QFileInfo(work.showPath) != QFileInfo(showPath)) {
    work.damage = "it was made for " + Utf8(QDir::toNativeSeparators(work.showPath));
  }
  if (work.damage.empty()) {
    auto opened = ShowDocument::Open(std::move(work.bytes), {name, decimalSeparator()});
    if (auto* error = std::get_if<sequence::LoadError>(&opened)) {
      work.damage = "the player would refuse what it holds (" + error->message + ")";
    } else {
      restored = std::move(std::get<ShowDocument>(opened));
    }
  }
  if (!restored) {
    const QString aside = RecoveryFile::keepAside(copyPath);
    report(DamagedRecoveryMessage(name, work.damage, Utf8(QFileInfo(aside).fileName()),
                                  Utf8(QDir::toNativeSeparators(QFileInfo(aside).path()))));
    return;
  }

  QMessageBox box(QMessageBox::Question, FromUtf8(kWindowName), FromUtf8(RecoveryQuestion(name)), QMessageBox::NoButton,
                  this);
  QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QMessageBox::Discard);
  box.setDefaultButton(restore);
  box.exec();
  // A box closed unanswered (the program asked to end meanwhile) keeps the copy for next time.
  if (box.clickedButton() == discard) RecoveryFile::discard(copyPath);
  if (box.clickedButton() != restore) return;

  player_->stop();
  undo_.clear();
  document_ = std::move(*restored);
  grid_->setDocument(&document_);
  grid_->framesChanged(0);
  grid_->lampNamesChanged();
  player_->setDocument(document_);
  loopAction_->setChecked(false);
  session_.setRestoredShow(showPath, work.disk);
  // Restored work is unsaved work, though no step has been taken yet.
  undo_.resetClean();
  changedStateShown();
  session_.keepWorkNow();
  RecoveryFile::discard(copyPath);
  // The file changed since the work started from it: as for an open show.
  if (session_.changedOnDisk()) report(ChangedOnDiskUnsavedMessage(name));
}

void EditorWindow::newShow() {
  if (!keepOrDropWork()) return;
  adopt(ShowDocument(), {});
}

void EditorWindow::openShow() {
  if (!keepOrDropWork()) return;
  const QString start = session_.path().isEmpty() ? QDir::currentPath() : QFileInfo(session_.path()).path();
  const std::optional<program::ChosenFile> chosen = program::FileChooser::inUse().choose(
      this, {program::FileQuestion::Purpose::kOpen, QStringLiteral("Open show"), start, QString::fromUtf8(kFileFilter)});
  if (chosen) openFile(chosen->name);
}

bool EditorWindow::save() {
  if (session_.path().isEmpty()) return saveAs();
  return saveTo(session_.path());
}

bool EditorWindow::saveAs() {
  const QString suggested =
      session_.path().isEmpty() ? QDir::current().filePath(QString::fromUtf8(kSuggestedName)) : session_.path();
  const std::optional<program::ChosenFile> chosen = program::FileChooser::inUse().choose(
      this, {program::FileQuestion::Purpose::kSave, QStringLiteral("Save show as"), suggested,
             QString::fromUtf8(kFileFilter)});
  if (!chosen) return false;
  return saveTo(QFileInfo(chosen->name).absoluteFilePath());
}

bool EditorWindow::saveTo(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  if (path == session_.path() && StampOf(path).exists && (session_.changedOnDisk() || session_.differsOnDisk())) {
    if (ask(OverwriteChangedQuestion(Utf8(name)), QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) !=
        QMessageBox::Yes) {
      return false;
    }
  }
  std::string bytes = document_.Save();
  PendingSave pending(path, bytes);
  if (!pending.failure().empty()) {
    report(CannotSaveMessage(Utf8(name), pending.failure()));
    return false;
  }
  // What the new file cannot keep of the old is said before it replaces it.
  if (!pending.losses().empty() &&
      ask(SaveLosesQuestion(Utf8(name), pending.losses()), QMessageBox::Save | QMessageBox::Cancel,
          QMessageBox::Cancel) != QMessageBox::Save) {
    return false;
  }
  const std::string failure = pending.commit();
  if (!failure.empty()) {
    report(CannotSaveMessage(Utf8(name), failure));
    return false;
  }
  // A show with no unsaved step is already what it was opened or last saved
  // as: only one with edits has new bytes to take as its original.
  if (!undo_.isClean()) document_.MarkSaved(std::move(bytes));
  // The copy of the work as it was named goes with the unsaved state.
  undo_.setClean();
  const bool moved = path != session_.path();
  session_.saved(path);
  if (moved && song_) song_->songChanged();  // a song named relative to the show is found from its new folder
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
      session_.dropWork();
      return true;
    default:
      return false;
  }
}

void EditorWindow::fileChangedOnDisk(bool gone) {
  // A file taken away leaves nothing to overwrite: the next save writes it again.
  if (gone || askingAboutDisk_) return;
  askingAboutDisk_ = true;
  const std::string name = Utf8(shownName());
  if (!hasUnsavedChanges()) {
    if (ask(ChangedOnDiskReloadQuestion(name), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
        QMessageBox::Yes) {
      askingAboutDisk_ = false;
      if (openFile(session_.path())) return;
    }
  } else {
    report(ChangedOnDiskUnsavedMessage(name));
  }
  askingAboutDisk_ = false;
}

void EditorWindow::changedStateShown() {
  // The toolkit makes the title from the file's path and the program's
  // name, in the platform's own form, with its own modified marker.
  const QString& path = session_.path();
  setWindowFilePath(path.isEmpty() ? FromUtf8(kUntitledName) : path);
  setWindowModified(hasUnsavedChanges());
  rememberRecent(path);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (closingForSystem_) {
    session_.keepWorkNow();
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
