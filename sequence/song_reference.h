#pragma once
// The song a sequence file is set to, named in one comment line among the
// comments before its first frame:
//
//   # music: Carol of the Bells.mp3
//
// "#", blanks if any, "music:", blanks, then the song's file to the end of
// the line, blanks at its end left out: a path relative to the sequence
// file's folder, or an absolute one. The first such line names the song; it
// is listed like any comment, and a file without one plays as ever.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sequence {

struct SongReference {
  std::string path;      // as written: UTF-8, or the system's encoding
  std::size_t line = 0;  // the comment's line, from 1
};

// A song line that names no song: one after the first, or one after a frame.
struct IgnoredSongLine {
  std::size_t line = 0;
  bool afterAFrame = false;
};

// The path a comment line (starting with '#') names a song by, if it is a song's line.
std::optional<std::string_view> SongNamedBy(std::string_view commentLine);

// Where the song is, the sequence file's folder taken for a relative path.
std::filesystem::path SongPath(const std::filesystem::path& sequenceFile, const SongReference& song);

// The same as a message shows it: `sequenceFileAsGiven` is the sequence
// file's name as the user gave it (UTF-8), and its folder stands before a
// relative path as written, so every system shows the same words.
std::string SongPathAsGiven(std::string_view sequenceFileAsGiven, const SongReference& song);

}  // namespace sequence
