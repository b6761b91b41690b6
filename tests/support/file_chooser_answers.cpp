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
  const std::optional<QString> answer = answers_.front();
  answers_.pop_front();
  if (!answer) return std::nullopt;
  return program::ChosenFile{*answer, QFileInfo(*answer).filesystemFilePath()};
}

RealFileDialogChoosing::RealFileDialogChoosing(const QString& path, std::function<void(QFileDialog&)> look)
    : chooser_([this, path, look = std::move(look)](QFileDialog& dialog) {
        ++shown_;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (look) look(dialog);
        if (path.isEmpty()) {
          QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
          return;
        }
        dialog.selectFile(path);
        QMetaObject::invokeMethod(&dialog, &QDialog::accept, Qt::QueuedConnection);  // the dialog's own accept, which checks the file
      }),
      inUse_(chooser_) {}
