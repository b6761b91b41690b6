#pragma once
// The window's open-file dialog: no title, no folder, no filter.

#include <QString>

class QWidget;

class CommonDialog {
 public:
  explicit CommonDialog(QWidget* owner) : owner_(owner) {}

  // Waits for the user's choice. A cancel is not an error: FileName keeps the
  // previous choice (empty if there never was one).
  void ShowOpen();

  QString FileName;

 private:
  QWidget* owner_;
};
