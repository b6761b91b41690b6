#include "sequence/fresh_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace sequence {

void MakeReadyForWriting(char* data, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0 || size < static_cast<std::size_t>(pageSize)) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  // Only whole pages of the buffer: what shares a page with it is left alone.
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  // An older kernel refuses the request; the pages then come as they are touched.
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace sequence
