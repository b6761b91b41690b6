#include "audio/song_file.h"

namespace audio {

// Windows names files in UTF-16: the narrow fopen would read the name in the ANSI code page.
std::FILE* OpenSystemFile(const std::filesystem::path& path) { return _wfopen(path.c_str(), L"rb"); }

std::int64_t SeekSongFile(std::FILE* file, std::int64_t offset, int whence) {
  if (_fseeki64(file, offset, whence) != 0) return -1;
  return SongFilePosition(file);
}

std::int64_t SongFilePosition(std::FILE* file) { return _ftelli64(file); }

}  // namespace audio
