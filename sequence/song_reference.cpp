/*
 * Takes the song's path out of a comment line, then joins a relative one to the sequence file's
 * folder, either as a filesystem path or as text for messages.
 */
#include "sequence/song_reference.h"

#include "sequence/blanks.h"

namespace sequence {

// song_path_<system>.cpp: a path as a file's text writes it, and the characters that end a folder's name.
std::filesystem::path PathFromFileText(std::string_view text);
extern const char* const kPathSeparators;

namespace {

constexpr std::string_view kSongMark = "music:";

}  // namespace

std::optional<std::string_view> SongNamedBy(std::string_view commentLine) {
  if (commentLine.empty() || commentLine.front() != '#') return std::nullopt;
  const std::string_view text = TrimBlanks(commentLine.substr(1));
  // The mark must match exactly, case included: "# Music: a.mp3" names no song. A text shorter
  // than the mark just compares unequal.
  if (text.substr(0, kSongMark.size()) != kSongMark) return std::nullopt;
  const std::string_view path = TrimBlanks(text.substr(kSongMark.size()));
  if (path.empty()) return std::nullopt;
  return path;
}

std::filesystem::path SongPath(const std::filesystem::path& sequenceFile, const SongReference& song) {
  const std::filesystem::path written = PathFromFileText(song.path);
  if (written.is_absolute()) return written;
  return sequenceFile.parent_path() / written;
}

std::string SongPathAsGiven(std::string_view sequenceFileAsGiven, const SongReference& song) {
  if (PathFromFileText(song.path).is_absolute()) return song.path;
  const std::size_t slash = sequenceFileAsGiven.find_last_of(kPathSeparators);
  if (slash == std::string_view::npos) return song.path;
  // The separator is kept: in "shows/a.seq" slash is 5, so "shows/" goes before "b.mp3".
  return std::string(sequenceFileAsGiven.substr(0, slash + 1)) + song.path;
}

}  // namespace sequence
