#include "sequence/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "sequence/fresh_memory.h"
#include "sequence/load_messages.h"

namespace sequence {
namespace {

std::string SystemReason() { return std::generic_category().message(errno); }

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t expectedSize, std::string& bytes,
                   std::string& reason) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = errno != 0 ? SystemReason() : kCannotBeOpened;
    return false;
  }
  // The size looked up is read straight into the text, in one go; a file
  // that has grown since is read on a piece at a time.
  const auto expected = static_cast<std::size_t>(std::min(expectedSize, kLargestFileBytes));
  // Ordinary pages: asking for large ones made the kernel clear them when
  // first touched, which took longer, and far less evenly, than the faults
  // they spared (bench_listing, first packet of 100 MB and 256 MB files).
  // They are all asked for at once, before the text is filled.
  bytes.reserve(expected);
  MakeReadyForWriting(bytes.data(), expected);
  bytes.resize(expected);
  in.read(bytes.data(), static_cast<std::streamsize>(expected));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  char buffer[1 << 16];
  // A file can grow while it is read: it is still held to the same limit.
  while (in && (in.read(buffer, sizeof buffer) || in.gcount() > 0) && bytes.size() <= kLargestFileBytes) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    reason = errno != 0 ? SystemReason() : kReadingFailed;
    return false;
  }
  return true;
}

}  // namespace sequence
