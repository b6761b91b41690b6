#pragma once
// What orvanelle-check says of the song a show names: where it is, what it
// is and how long, or why it cannot be played, and whether the show's loop
// ends with it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/sequence_parser.h"

struct SongFindings {
  std::vector<sequence::LoadWarning> warnings;  // at the song's line
  std::string summary;                          // "song: ... (MP3, 44100 Hz, stereo, 3:07.412)"; empty when unread
};

// `fileAsGiven` is the sequence file's name as the user gave it; `file` the path it opened.
SongFindings CheckSong(std::string_view fileAsGiven, const std::filesystem::path& file, const sequence::Sequence& show);
