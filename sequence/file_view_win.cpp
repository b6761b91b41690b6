/*
 * Fills the view by reading the whole file into bytes_, which owns the memory that data_ points
 * to.
 */
#include "sequence/file_view.h"

#include <system_error>

#include "sequence/whole_file.h"

namespace sequence {

FileView::~FileView() = default;

bool FileView::Open(const std::filesystem::path& path, std::string& reason) {
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  // A failed size query only passes 0; ReadWholeFile decides whether opening succeeds.
  if (!ReadWholeFile(path, sizeError ? 0 : size, bytes_, reason)) return false;
  data_ = bytes_.data();
  size_ = bytes_.size();
  return true;
}

}  // namespace sequence
