#pragma once
// The window's open-file dialog: no title, no folder, no filter.
//
// Listing a folder must not hold up the show, which plays on the same
// thread: the dialog looks up no file's type (which reads the start of every
// file whose name the system does not know), draws one icon for every file
// and one for every folder, and does not follow links to see where they lead.
// Where the system offers a dialog of its own, that one is shown.

#include <QString>

#include <filesystem>

class QWidget;

class CommonDialog {
 public:
  explicit CommonDialog(QWidget* owner) : owner_(owner) {}

  // Waits for the user's choice. A cancel is not an error: FileName keeps the
  // previous choice (empty if there never was one).
  void ShowOpen();

  QString FileName;
  // The same file as the system names it (ui/system_path.h).
  std::filesystem::path FilePath;

 private:
  QWidget* owner_;
};
