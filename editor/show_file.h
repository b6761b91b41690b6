#pragma once
// A show's file on disk: read whole, saved atomically, and stamped so that a
// change made by another program is noticed.

#include <QString>
#include <cstdint>
#include <string>

namespace editor {

struct ReadResult {
  bool read = false;
  std::string bytes;
  std::string message;  // when not read: the loader's words, the file named
};

// The file's bytes, or why they cannot be had, as the player says it.
ReadResult ReadShowFile(const QString& path);

// Writes `bytes` to a file beside `path` and puts it in its place, so the
// old file stays whole unless the new one was written entirely. Empty when
// saved; otherwise why not, in UTF-8.
std::string SaveShowFile(const QString& path, const std::string& bytes);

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
