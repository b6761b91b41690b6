/*
 * Answers file questions either from a queue of prepared answers or by driving the toolkit's own
 * dialog through its event loop.
 */
#include "tests/support/file_chooser_answers.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>

std::optional<program::ChosenFile> FileChooserAnswers::choose(QWidget*, const program::FileQuestion& question) {
  questions_.append(question);
  if (answers_.empty()) {
    ADD_FAILURE() << "a file was asked for that the test had no answer for: " << question.title.toStdString();
    return std::nullopt;
  }
  // Taken off the queue before `meanwhile` runs, so a question asked from within it gets the next
  // answer.
  const Answer answer = answers_.front();
  answers_.pop_front();
  if (answer.meanwhile) answer.meanwhile();
  if (!answer.path) return std::nullopt;
  return program::ChosenFile{*answer.path, QFileInfo(*answer.path).filesystemFilePath()};
}

RealFileDialogChoosing::RealFileDialogChoosing(const QString& path, std::function<void(QFileDialog&)> look,
                                               std::function<void(QFileDialog&)> whileOpen)
    : chooser_([this, path, look = std::move(look), whileOpen = std::move(whileOpen)](QFileDialog& dialog) {
        ++shown_;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (look) look(dialog);
        if (!path.isEmpty()) dialog.selectFile(path);
        // Queued, so that it runs once the dialog's own loop is going; it is dropped if the dialog
        // is destroyed first.
        QMetaObject::invokeMethod(
            &dialog,
            [shown = &dialog, path, whileOpen] {
              QFileDialog& dialog = *shown;
              if (whileOpen) whileOpen(dialog);
              // The dialog's own accept, which looks for the file on disk.
              if (path.isEmpty()) {
                dialog.reject();
              } else {
                // QFileDialog's accept is protected; the virtual call through QDialog still
                // reaches it.
                static_cast<QDialog&>(dialog).accept();
              }
              // A refused name leaves the dialog open, which would block the test, so it is closed
              // and reported as a failure.
              if (dialog.isVisible()) {
                ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
                dialog.reject();
              }
            },
            Qt::QueuedConnection);
      }),
      inUse_(chooser_) {}
