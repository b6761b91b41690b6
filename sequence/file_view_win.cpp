#include "sequence/file_view.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "sequence/load_messages.h"

namespace sequence {

FileView::~FileView() { delete[] data_; }

bool FileView::Open(const std::filesystem::path& path, std::string& reason) {
  errno = 0;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    reason = errno != 0 ? std::generic_category().message(errno) : kCannotBeOpened;
    return false;
  }
  const std::streamoff size = in.tellg();
  in.seekg(0);
  if (size > 0) {
    data_ = new char[static_cast<std::size_t>(size)];
    in.read(data_, static_cast<std::streamsize>(size));
    size_ = static_cast<std::size_t>(in.gcount());
  }
  if (size < 0 || in.bad()) {
    reason = errno != 0 ? std::generic_category().message(errno) : kReadingFailed;
    return false;
  }
  return true;
}

}  // namespace sequence
