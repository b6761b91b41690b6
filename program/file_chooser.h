#pragma once
// How a window asks the user for a file's name: the player's Load File, the
// editor's Open and Save As all ask the one chooser in use, which is the
// platform's file dialog (program/dialog_file_chooser.h) unless another has
// been put in its place, as a test puts its own answers.

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

namespace program {

struct FileQuestion {
  enum class Purpose { kOpen, kSave };
  Purpose purpose = Purpose::kOpen;
  QString title;   // empty: the platform's own
  QString start;   // the folder to start in, or for a save the file to suggest; empty: where the last one left off
  QString filter;  // name filters, ";;" between them, the first offered first; empty: every file
};

struct ChosenFile {
  QString name;  // as the toolkit writes paths, '/' between folders
  // The same file as the system names it (program/system_path.h).
  std::filesystem::path systemPath;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Waits for the user's choice; nothing when they cancel.
  virtual std::optional<ChosenFile> choose(QWidget* owner, const FileQuestion& question) = 0;

  // The chooser the windows ask.
  static FileChooser& inUse();
};

// Puts `chooser` in the place of the one in use for as long as it lives.
class FileChooserInUse {
 public:
  explicit FileChooserInUse(FileChooser& chooser);
  ~FileChooserInUse();
  FileChooserInUse(const FileChooserInUse&) = delete;
  FileChooserInUse& operator=(const FileChooserInUse&) = delete;

 private:
  FileChooser* previous_;
};

}  // namespace program
