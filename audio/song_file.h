#pragma once
// A song's file opened for reading by its path as the system names it; how
// a path becomes an open file and how far a file can seek differ by system.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace audio {

struct OpenedSongFile {
  std::FILE* file = nullptr;  // null when it cannot be opened
  std::string what;           // then why, in audio/song_messages.h's words
};

OpenedSongFile OpenSongFile(const std::filesystem::path& path);

// fseek and ftell past 2 GiB; -1 when the system refuses.
std::int64_t SeekSongFile(std::FILE* file, std::int64_t offset, int whence);
std::int64_t SongFilePosition(std::FILE* file);

}  // namespace audio
