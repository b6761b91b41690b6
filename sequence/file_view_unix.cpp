#include "sequence/file_view.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sequence {

FileView::~FileView() {
  if (data_ != nullptr) munmap(data_, size_);
}

bool FileView::Open(const std::filesystem::path& path, std::string& reason) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::generic_category().message(errno);
    return false;
  }
  struct stat status {};
  bool opened = fstat(fd, &status) == 0;
  if (opened && status.st_size > 0) {
    // Private and writable: the CRs a reader drops in place are dropped in
    // its own copy of those pages alone.
    void* const view = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE,
                            fd, 0);
    opened = view != MAP_FAILED;
    if (opened) {
      data_ = static_cast<char*>(view);
      size_ = static_cast<std::size_t>(status.st_size);
    }
  }
  if (!opened) reason = std::generic_category().message(errno);
  close(fd);
  return opened;
}

}  // namespace sequence
