/*
 * Gives the song readers Unix file access through off_t calls; fseeko reports only success, so the
 * position reached is asked of ftello.
 */
#include <sys/types.h>

#include "audio/song_file.h"

namespace audio {

std::FILE* OpenSystemFile(const std::filesystem::path& path) { return std::fopen(path.c_str(), "rb"); }

std::int64_t SeekSongFile(std::FILE* file, std::int64_t offset, int whence) {
  if (fseeko(file, static_cast<off_t>(offset), whence) != 0) return -1;
  return SongFilePosition(file);
}

std::int64_t SongFilePosition(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

}  // namespace audio
