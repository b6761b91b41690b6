#pragma once
// Load File's question for a file: no title, no folder, no filter, asked of
// the programs' file chooser (program/file_chooser.h).

#include <QString>

#include <filesystem>

class QWidget;

class CommonDialog {
 public:
  explicit CommonDialog(QWidget* owner) : owner_(owner) {}

  // Waits for the user's choice. A cancel is not an error: FileName keeps the
  // previous choice (empty if there never was one).
  void ShowOpen();

  // As the system writes paths (C:\Shows\chase.seq on Windows), for the path box.
  QString FileName;
  // The same file as the system names it (program/system_path.h).
  std::filesystem::path FilePath;

 private:
  QWidget* owner_;
};
