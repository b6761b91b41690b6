#pragma once
// The copy of unsaved work that outlives a crash or a kill: the show as it
// would be saved, so the copy is itself a sequence file, in the system's
// application-data folder ("recovery" under it).
//
// A show with a file has one copy, named from a hash of the file's absolute
// path, so the editor started on that file finds it again. A show never
// saved has one copy per editor process; while the process runs it holds a
// lock beside its copy, so a later start offers only copies whose editor has
// ended.

#include <memory>
#include <optional>
#include <string>

#include <QLockFile>
#include <QString>

namespace editor {

class RecoveryFile {
 public:
  RecoveryFile();
  ~RecoveryFile();

  // The show now being edited: its file's path, empty for a show never saved.
  // The copy of the show before is left where it is.
  void setShow(const QString& showPath);

  // Puts `bytes` in the copy's place atomically. Empty when written;
  // otherwise why not, in UTF-8.
  std::string write(const std::string& bytes);
  // The work was saved or discarded.
  void remove();
  QString path() const { return path_; }

  // A copy left for the show at `showPath` by an editor that did not save it.
  static std::optional<QString> leftFor(const QString& showPath);
  // A copy of a show never saved, left by an editor that has ended: the
  // latest such.
  static std::optional<QString> leftUntitled();
  // Removes a copy found by leftFor or leftUntitled.
  static void discard(const QString& copyPath);

  static QString folder();

 private:
  QString path_;
  std::unique_ptr<QLockFile> untitledLock_;  // held while this editor's untitled copy may exist
};

}  // namespace editor
