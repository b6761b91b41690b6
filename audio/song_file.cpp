/*
 * Tells missing files, folders and devices apart by status before opening, so that each gets its
 * own words.
 */
#include "audio/song_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "audio/song_messages.h"

namespace audio {

std::FILE* OpenSystemFile(const std::filesystem::path& path);  // song_file_<system>.cpp

OpenedSongFile OpenSongFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return {nullptr, kSongNotFound};
  if (status.type() == std::filesystem::file_type::directory) return {nullptr, kSongIsAFolder};
  // When the status itself cannot be read, the open goes ahead and supplies the reason.
  if (!error && status.type() != std::filesystem::file_type::regular) return {nullptr, kSongNotAFile};
  // A failed open need not set errno; clearing it keeps an older error from being reported.
  errno = 0;
  std::FILE* file = OpenSystemFile(path);
  if (file == nullptr) {
    const int code = errno;
    return {nullptr, SongCannotOpenText(code != 0 ? std::strerror(code) : "the system gave no reason")};
  }
  return {file, {}};
}

}  // namespace audio
