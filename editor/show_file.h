#pragma once
// A show's file on disk: read whole, saved atomically, and stamped so that a
// change made by another program is noticed.
//
// A save writes the new bytes whole into a file beside the show, named
// ".NAME.PID.saving" so that it says what it is, gives it the show's mode,
// owner and group, syncs it to the disk, puts it in the show's place with
// one rename, and syncs the folder, so a power cut after the save keeps the
// new show. A kill at any moment leaves the old file or the new one whole;
// the only thing it can leave beside it is that named file, which the next
// start on the show removes once the editor that wrote it has ended (its
// work is still in its recovery copy). A save through a symbolic link
// writes the file the link names, and the link stays.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace editor {

struct ReadResult {
  bool read = false;
  std::string bytes;
  std::string message;  // when not read: the loader's words, the file named
};

// The file's bytes, or why they cannot be had, as the player says it.
ReadResult ReadShowFile(const QString& path);

// A save in two steps: the new file written whole beside the show, then put
// in its place. Between them the caller may ask the user about what the new
// file cannot keep of the old one.
class PendingSave {
 public:
  // Writes `bytes` beside `path` (or beside the file a link at `path` names).
  PendingSave(const QString& path, const std::string& bytes);
  ~PendingSave();  // a save never put in place leaves nothing behind
  PendingSave(const PendingSave&) = delete;
  PendingSave& operator=(const PendingSave&) = delete;

  // Why the new file could not be written, in UTF-8; empty when it was.
  const std::string& failure() const { return failure_; }
  // What the new file does not keep of the old one, each as the words
  // after "saving it ": "makes it belong to you, not to nobody",
  // "splits it from its 2 other names, which keep the old show". Empty
  // when it keeps everything.
  const std::vector<std::string>& losses() const { return losses_; }
  // Puts the new file in the show's place. Empty when done; otherwise why
  // not, and the old file is as it was.
  std::string commit();

  struct Handle;

 private:
  std::string failure_;
  std::vector<std::string> losses_;
  Handle* handle_ = nullptr;  // the platform's part of the save
};

// Both steps at once, whatever the new file does not keep. Empty when
// saved; otherwise why not, in UTF-8.
std::string SaveShowFile(const QString& path, const std::string& bytes);

// Removes what saves of the show at `path` left beside it when they were
// killed, once the editor that made each has ended.
void RemoveLeftOverSaves(const QString& path);
// The same for every file in `folder`.
void RemoveLeftOverSavesIn(const QString& folder);

// Called before each of the save's system calls with its name ("open",
// "write", "fsync", "rename", ...), so a test can stop the process at any
// step of a save. Nothing is called when unset.
void SetSaveStepObserver(std::function<void(const char* step)> observer);

// What tells one version of a file from another without reading it.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modifiedMs = 0;
  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.size == b.size && a.modifiedMs == b.modifiedMs;
  }
  friend bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }
};
FileStamp StampOf(const QString& path);

}  // namespace editor
