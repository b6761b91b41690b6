#pragma once
// A file's bytes for a reader that goes through them once and keeps nothing
// of them: on Linux they are read where the system already holds the file,
// with nothing copied; on Windows they are read into memory.
//
// A change made through data() stays in the view: the file is never
// written. But the view can change under its reader: another program that
// cuts the file short while it is viewed turns reading past the new end into
// a fault (SIGBUS), not a read. A program that views files says so in words
// instead (orvanelle-check: app/cut_short_guard.h).

#include <cstddef>
#include <filesystem>
#include <string>

namespace sequence {

class FileView {
 public:
  FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  ~FileView();

  // False, with the system's reason, when the file cannot be opened or viewed.
  bool Open(const std::filesystem::path& path, std::string& reason);

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::string bytes_;  // the file, where it is read into memory rather than viewed
};

}  // namespace sequence
