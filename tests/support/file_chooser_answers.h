#pragma once
// Answers the windows' questions for a file in their place, as a user
// would in the dialog: each question takes the next answer, a file's name
// or a cancel, and is noted. A question no answer was given for fails the
// test and is cancelled.
//
// The platform's own dialog is driven, once per program, by
// RealFileDialogChoosing below.

#include <deque>
#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "program/dialog_file_chooser.h"
#include "program/file_chooser.h"

class QFileDialog;

class FileChooserAnswers : public program::FileChooser {
 public:
  FileChooserAnswers() : inUse_(*this) {}

  // `meanwhile` runs while the question is open, before it is answered.
  void thenChoose(const QString& path, std::function<void()> meanwhile = {}) {
    answers_.push_back({path, std::move(meanwhile)});
  }
  void thenCancel() { answers_.push_back({std::nullopt, {}}); }

  const QList<program::FileQuestion>& questions() const { return questions_; }
  bool allAnswered() const { return answers_.empty(); }

  std::optional<program::ChosenFile> choose(QWidget* owner, const program::FileQuestion& question) override;

 private:
  struct Answer {
    std::optional<QString> path;
    std::function<void()> meanwhile;
  };
  std::deque<Answer> answers_;
  QList<program::FileQuestion> questions_;
  program::FileChooserInUse inUse_;
};

// The platform's file dialog, as the windows ask it, in the toolkit's own
// form: `look` sees each dialog as it is about to show; once it runs,
// `whileOpen` runs in it, then `path` is chosen (an empty path cancels). The
// name is put in before the dialog shows, while its name box cannot have the
// focus that would keep it from taking it.
class RealFileDialogChoosing {
 public:
  explicit RealFileDialogChoosing(const QString& path, std::function<void(QFileDialog&)> look = {},
                                  std::function<void(QFileDialog&)> whileOpen = {});
  int dialogsShown() const { return shown_; }

 private:
  int shown_ = 0;
  program::DialogFileChooser chooser_;
  program::FileChooserInUse inUse_;
};
