#pragma once
// The copy of unsaved work that outlives a crash or a kill, in the system's
// application-data folder ("recovery" under it).
//
// Each running editor has a copy of its own, named from a hash of its
// show's absolute path ("untitled" for a show never saved), its process and
// a token of its own start, and holds a lock beside it while it runs. So two
// editors on one show never write, offer or remove each other's copy, and a
// later start offers only copies whose editor has ended, however it ended.
//
// A copy is a short header, then the show as it would be saved:
//
//   Orvanelle recovery copy 1
//   show <the show's absolute path, percent-encoded; empty for a new show>
//   disk <1 if the file existed, its size and its time of change in ms>
//   bytes <how many follow the empty line>
//   sha256 <their hash>
//   (an empty line, then the bytes)
//
// "disk" is the file as the work started from it, so a restore can tell
// whether another program changed it since. A copy whose header, size or
// hash does not hold is damaged: it is never restored, and is kept aside
// under a name ending ".damaged", which no start offers again.

#include <memory>
#include <string>
#include <vector>

#include <QLockFile>
#include <QString>

#include "editor/show_file.h"

namespace editor {

// What a copy holds, read back.
struct RecoveredWork {
  std::string damage;  // empty when whole; otherwise what is wrong with it
  QString showPath;    // empty for a show never saved
  FileStamp disk;
  std::string bytes;
};

class RecoveryFile {
 public:
  RecoveryFile();
  ~RecoveryFile();

  // The show now being edited: its file's path, empty for a show never
  // saved. This editor's copy of the show before goes.
  void setShow(const QString& showPath);

  // Puts `bytes`, with what identifies them, in the copy's place
  // atomically; `disk` is the show's file as the work started from it.
  // Empty when written; otherwise why not, in UTF-8.
  std::string write(const std::string& bytes, const FileStamp& disk);
  // The work was saved or discarded.
  void remove();
  QString path() const { return path_; }

  // Copies left for the show at `showPath` (empty: shows never saved) by
  // editors that have ended, the latest first.
  static std::vector<QString> leftFor(const QString& showPath);
  static RecoveredWork read(const QString& copyPath);
  // Removes a copy found by leftFor.
  static void discard(const QString& copyPath);
  // Moves a damaged copy aside, where no start offers it; its new path.
  static QString keepAside(const QString& copyPath);

  static QString folder();

 private:
  QString showPath_;
  QString path_;
  std::unique_ptr<QLockFile> lock_;  // held while this editor's copy may exist
};

}  // namespace editor
