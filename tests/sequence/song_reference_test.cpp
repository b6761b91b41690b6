// A sequence file names its song in one comment line of one form, before its
// first frame; the line is listed as any comment is.
#include "sequence/song_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sequence/sequence_parser.h"
#include "tests/sequence/test_frames.h"

namespace sequence {
namespace {

namespace fs = std::filesystem;

const std::string kFrame = "@100\n" + testing_frames::Bits({1, 2, 3, 4}) + "\n" + testing_frames::Bits({5, 6, 7, 8}) +
                           "\n" + testing_frames::Bits({9, 10, 11, 12}) + "\n\n";

TEST(SongReference, OneCommentLineBeforeTheFirstFrameNamesTheSong) {
  const struct {
    const char* name;
    std::string file;
    std::string path;  // empty: no song
    std::size_t line;
    // Rows that leave this out still check that nothing was reported, so a wrong spelling or a
    // missing file name counts as a plain comment and not as an ignored song line.
    std::vector<std::pair<std::size_t, bool>> ignored = {};  // song lines naming none: line, after a frame
  } cases[] = {
      {"first line", "# music: Carol of the Bells.mp3\n" + kFrame, "Carol of the Bells.mp3", 1},
      {"among comments, blanks around", "# chase\n#\tmusic:  songs/carol.ogg \t\r\n# by me\n" + kFrame,
       "songs/carol.ogg", 2},
      {"after blank and ignored lines", "\nnotes\n# music: a.wav\n" + kFrame, "a.wav", 3},
      {"the first of two", "# music: one.mp3\n# music: two.mp3\n" + kFrame, "one.mp3", 1, {{2, false}}},
      {"after the first frame", kFrame + "# music: late.mp3\n" + kFrame, "", 0, {{6, true}}},
      {"before and after", "# music: one.mp3\n" + kFrame + "# music: two.mp3\n", "one.mp3", 1, {{7, true}}},
      {"another spelling", "# Music: carol.mp3\n" + kFrame, "", 0},
      {"another word", "# musical: carol.mp3\n" + kFrame, "", 0},
      {"no file", "# music:   \n" + kFrame, "", 0},
      {"a comment of a comment", "## music: carol.mp3\n" + kFrame, "", 0},
      {"no frames at all", "# music: carol.mp3\n", "carol.mp3", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = ParseSequence(c.file, {});
    // The assertion ends the whole test, not just this case, because std::get below would throw on
    // the other alternative.
    ASSERT_TRUE(std::holds_alternative<Sequence>(parsed));
    const Sequence& show = std::get<Sequence>(parsed);
    std::vector<std::pair<std::size_t, bool>> ignored;
    for (const IgnoredSongLine& line : show.ignoredSongLines) ignored.emplace_back(line.line, line.afterAFrame);
    EXPECT_EQ(ignored, c.ignored);
    // Rows without a song stop here, since show.song holds nothing to look into; their line number
    // of 0 is not compared.
    if (c.path.empty()) {
      EXPECT_FALSE(show.song.has_value());
      continue;
    }
    ASSERT_TRUE(show.song.has_value());
    EXPECT_EQ(show.song->path, c.path);
    EXPECT_EQ(show.song->line, c.line);
    EXPECT_NE(show.listing().find(c.path), std::string::npos) << "listed like any comment";
  }
}

TEST(SongReference, IsFoundBesideTheSequenceFileUnlessAbsolute) {
  const fs::path folder = fs::temp_directory_path() / "shows";
  const fs::path absolute = fs::temp_directory_path() / "music" / "carol.mp3";
  const SongReference relative{"music/carol.mp3", 1};
  const SongReference whole{absolute.u8string(), 1};

  EXPECT_EQ(SongPath(folder / "xmas.seq", relative), folder / "music/carol.mp3");
  EXPECT_EQ(SongPath(folder / "xmas.seq", whole), absolute);
  // A bare file name has no folder part, so the song's path comes back with nothing put before it.
  EXPECT_EQ(SongPath("xmas.seq", relative), fs::path("music/carol.mp3"));

  // These compare text, so separators must match exactly, whereas the fs::path checks above
  // compare element by element.
  EXPECT_EQ(SongPathAsGiven("shows/xmas.seq", relative), "shows/music/carol.mp3");
  EXPECT_EQ(SongPathAsGiven("xmas.seq", relative), "music/carol.mp3");
  EXPECT_EQ(SongPathAsGiven("shows/xmas.seq", whole), absolute.u8string());
}

}  // namespace
}  // namespace sequence
