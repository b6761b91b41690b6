// Timing marks in the show document, and frames laid on them and on the song.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "editor/frames_from_marks.h"
#include "editor/show_document.h"
#include "editor/song_marks.h"
#include "sequence/sequence_parser.h"
#include "tests/editor/odd_files.h"

namespace editor {
namespace {

using Marks = std::vector<std::int64_t>;
const sequence::ParseOptions kOptions{"show.seq", "."};

// A refusal is recorded without ending the test, and an empty document is returned so that the
// caller still has something to work on. A fatal assertion cannot be used in a function that
// returns a value.
ShowDocument OpenOrFail(const std::string& bytes) {
  auto opened = ShowDocument::Open(bytes, kOptions);
  if (const auto* error = std::get_if<sequence::LoadError>(&opened)) {
    ADD_FAILURE() << "refused: " << error->message;
    return ShowDocument();
  }
  return std::move(std::get<ShowDocument>(opened));
}

// Only the first of the three data lines varies; the other two are dark. The blank line at the end
// belongs to the frame's text, so joined frames can be compared with a saved file byte for byte.
std::string Frame(int delay, const std::string& data = testing_files::kSome) {
  return "@" + std::to_string(delay) + "\n" + data + "\n" + testing_files::kDark + "\n" + testing_files::kDark + "\n\n";
}

// A show of frames with these delays, lamps differing frame to frame.
ShowDocument ShowOf(const std::vector<int>& delays, const std::string& top = "") {
  std::string bytes = top;
  for (std::size_t i = 0; i < delays.size(); ++i) {
    // Neighbouring frames get different lamps, so an edit that mixed up two adjacent frames would
    // show in a comparison of lamps.
    bytes += Frame(delays[i], i % 2 ? testing_files::kLit : testing_files::kSome);
  }
  return OpenOrFail(bytes);
}

TEST(SongMarks, LinesOfOneSpellingAreReadAtTheTopAndUntouchedFilesSaveByteForByte) {
  const std::string top =
      "# my show\r\n"
      "# mark: 0:00.250\r\n"
      "# mark: 1:02.005\n"
      "# mark: 125:59.999\n"
      "# mark: 0:01.500\n"  // out of order: read in order
      "# mark: 0:60.000\n"  // not one of these: seconds past 59
      "# mark: 00:01.000\n" // minutes with a leading zero
      "# mark: 0:1.000\n"
      "# mark: 0:01.00\n"
      "#mark: 0:02.000\n"
      "# mark: 0:03.000 and words\n"
      "\xEF\xBB\xBF# mark: 0:04.000\n";
  // The mark line between the two frames lies below the top, so 9000 is not among the expected
  // marks, yet the line has to survive saving.
  const std::string bytes = top + Frame(100) + "# mark: 0:09.000\n" + Frame(200);
  const ShowDocument document = OpenOrFail(bytes);
  EXPECT_EQ(document.marks(), (Marks{250, 1500, 62005, 125 * 60000 + 59999}));
  EXPECT_EQ(document.Save(), bytes);
  // Minutes run on past 59 instead of turning into hours: 7261042 ms is 121 minutes and 1042 ms,
  // written as 121:01.042.
  for (const std::int64_t ms : {0, 999, 60000, 3599999, 7261042}) {
    EXPECT_EQ(ReadMarkLine(MarkLine(ms)), ms) << MarkLine(ms);
  }
}

// Each case checks the written bytes, that reopening them gives the same marks, and that the
// snapshot SetMarks returned brings the original bytes back. The marks 2000 and 500 are given out
// of order to show that they are written sorted.
TEST(SongMarks, AreWrittenWhereTheFirstStoodOrAfterTheTopAndUndoByteForByte) {
  struct Case {
    const char* name;
    std::string top;
    Marks marks;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"the first marks after the top's last line", "# show\n# lamp 1: a\n", {2000, 500},
       "# show\n# lamp 1: a\n# mark: 0:00.500\n# mark: 0:02.000\n"},
      {"in a file that starts with its first frame", "", {61000}, "# mark: 1:01.000\n"},
      {"all of them rewritten in the first one's place, ending as it does", "# a\r\n# mark: 0:01.000\r\n# b\r\n# mark: 0:03.000\r\n",
       {1000, 2000, 3000}, "# a\r\n# mark: 0:01.000\r\n# mark: 0:02.000\r\n# mark: 0:03.000\r\n# b\r\n"},
      {"all taken away", "# a\n# mark: 0:01.000\n# b\n", {}, "# a\n# b\n"},
      {"below the line of a byte-order mark", "\xEF\xBB\xBF# show\n", {5}, "\xEF\xBB\xBF# show\n# mark: 0:00.005\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDocument document = OpenOrFail(c.top + Frame(100));
    const ShowDocument::Snapshot snapshot = document.SetMarks(c.marks);
    EXPECT_EQ(document.Save(), c.written + Frame(100));
    const ShowDocument reopened = OpenOrFail(document.Save());
    EXPECT_EQ(reopened.marks(), document.marks());
    document.Restore(snapshot);
    EXPECT_EQ(document.Save(), c.top + Frame(100));
  }
  // A file of comments alone, its last line without an end.
  ShowDocument bare = OpenOrFail("# only words");
  // Marks are put in order, the repeated 7 is kept once and the negative one is dropped. The
  // comment line also has to gain a line end first, or the first mark would run on from its words.
  bare.SetMarks({7, 7, -3, 1});
  EXPECT_EQ(bare.marks(), (Marks{1, 7}));
  EXPECT_EQ(bare.Save(), "# only words\n# mark: 0:00.001\n# mark: 0:00.007\n");
}

// Removing the first frame leaves the comment that followed it above the first remaining frame,
// which makes it part of the top. The marks therefore change through a frame edit alone, and
// restoring the snapshot has to take them back too.
TEST(SongMarks, LinesThatMoveToTheTopAsAFrameGoesAreMarksUntilUndone) {
  const std::string bytes = Frame(100) + "# mark: 0:04.000\n" + Frame(200);
  ShowDocument document = OpenOrFail(bytes);
  EXPECT_TRUE(document.marks().empty());
  const ShowDocument::Snapshot snapshot = document.Replace(0, 1, {});
  EXPECT_EQ(document.marks(), (Marks{4000}));
  document.Restore(snapshot);
  EXPECT_TRUE(document.marks().empty());
  EXPECT_EQ(document.Save(), bytes);
}

// The spelling "#music:old.wav", without spaces, counts as naming the song and is rewritten in the
// usual form. When two lines name a song, the first one counts and the second is left alone.
TEST(SongLine, NamesTheSongAsThePlayerReadsItAndUndoesByteForByte) {
  struct Case {
    const char* name;
    std::string top;
    std::string song;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"a new line at the very top, ending as the first", "# show\r\n# mark: 0:01.000\r\n", "music/carol.mp3",
       "# music: music/carol.mp3\r\n# show\r\n# mark: 0:01.000\r\n"},
      {"in a file that starts with its first frame", "", "/songs/a b.ogg", "# music: /songs/a b.ogg\n"},
      {"the first line naming a song changes in its place", "# a\n#music:old.wav\n# music: second.wav\n", "new.flac",
       "# a\n# music: new.flac\n# music: second.wav\n"},
      {"taken away", "# a\r\n# music: old.wav\r\n# b\r\n", "", "# a\r\n# b\r\n"},
      {"below the line of a byte-order mark", "\xEF\xBB\xBF# show\n", "x.mp3", "\xEF\xBB\xBF# show\n# music: x.mp3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDocument document = OpenOrFail(c.top + Frame(100));
    const ShowDocument::Snapshot snapshot = document.SetSong(c.song);
    EXPECT_EQ(document.Save(), c.written + Frame(100));
    // The saved bytes also go through the sequence parser, so the document and the parser have to
    // agree on the song. An empty name removes the line, and then both must report no song at all.
    auto parsed = sequence::ParseSequence(document.Save(), kOptions);
    ASSERT_TRUE(std::holds_alternative<sequence::Sequence>(parsed));
    const auto& heard = std::get<sequence::Sequence>(parsed).song;
    if (c.song.empty()) {
      EXPECT_FALSE(heard);
      EXPECT_FALSE(document.song());
    } else {
      ASSERT_TRUE(heard);
      EXPECT_EQ(heard->path, c.song);
      EXPECT_EQ(document.song(), c.song);
    }
    document.Restore(snapshot);
    EXPECT_EQ(document.Save(), c.top + Frame(100));
  }
}

// A frame's new delay is the distance from its start to the next mark after it. In the second case
// the range starts at 250, so marks 300 and 420 give 50 and 120; the mark at 999 goes unused
// because the range holds only two frames.
TEST(FramesOnMarks, EachFrameRunsFromOneMarkToTheNextAndKeepsItsLamps) {
  struct Case {
    const char* name;
    std::vector<int> delays;
    Marks marks;
    std::size_t first, count;
    std::vector<int> expected;  // every frame's delay afterwards
  };
  const std::vector<Case> cases = {
      {"a range from the start", {100, 100, 100, 100}, {333, 667, 1000}, 0, 3, {333, 334, 333, 100}},
      {"a range starting mid show keeps its start", {250, 100, 100, 100}, {300, 420, 999}, 1, 2, {250, 50, 120, 100}},
      {"a mark on the range's start is not a boundary", {250, 100, 100}, {250, 400, 600}, 1, 2, {250, 150, 200}},
      {"frames past the last mark keep their delays", {100, 100, 100, 100}, {150, 275}, 0, 4, {150, 125, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDocument document = ShowOf(c.delays);
    document.SetMarks(c.marks);
    const auto lamps0 = document.frame(c.first).lamps;
    // FramesOnMarks only works out the edit; the document changes when the edit is passed to
    // Replace. The assertion comes first because an edit may be absent.
    const auto edit = FramesOnMarks(document, c.first, c.count);
    ASSERT_TRUE(edit);
    document.Replace(edit->first, edit->removeCount, edit->inserted);
    std::vector<int> delays;
    for (std::size_t i = 0; i < document.frameCount(); ++i) delays.push_back(document.delay(i));
    EXPECT_EQ(delays, c.expected);
    EXPECT_EQ(document.frame(c.first).lamps, lamps0);
  }
  // The second frame starts at 100 and the only mark is at 50, so nothing could end the frame and
  // no edit is made.
  ShowDocument none = ShowOf({100, 100});
  none.SetMarks({50});
  EXPECT_FALSE(FramesOnMarks(none, 1, 1)) << "no mark after the frame's start";
}

TEST(FramesOnMarks, BoundariesStayOnTheMarksOverAThousandFramesOfUnevenBeats) {
  // Beats of 60000/137 ms each, rounded to the millisecond as marks are.
  Marks marks;
  // Adding half the divisor before the whole-number division rounds to the nearest: k = 1 gives
  // 60068 / 137 = 438. Repeating that rounded beat a thousand times would end at 438000, while the
  // last mark is 437956, so delays have to come from differences between marks.
  for (int k = 1; k <= 1000; ++k) marks.push_back((k * 60000 + 137 / 2) / 137);
  ShowDocument document = ShowOf(std::vector<int>(1000, 100));
  document.SetMarks(marks);
  const auto edit = FramesOnMarks(document, 0, 1000);
  ASSERT_TRUE(edit);
  document.Replace(edit->first, edit->removeCount, edit->inserted);
  // At the last i this asks for the start of frame 1000, one past the last, which is where the
  // show ends.
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(document.startMs(i + 1), marks[i]) << "frame " << i;
  // As the player reads it back.
  EXPECT_EQ(OpenOrFail(document.Save()).lengthMs(), marks.back());
}

// With four frames of 400 and a song of 1000, the third starts at 800 and is cut to 200, and the
// fourth is removed. With three of 500, the third would start exactly at 1000 and is removed
// rather than kept with no time. A show that is too short gets the missing time on its last frame:
// 1000 - 100 = 900.
TEST(FitToSong, MakesTheShowExactlyAsLongAsTheSong) {
  struct Case {
    const char* name;
    std::vector<int> delays;
    std::int64_t songMs;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"a shorter show holds its last frame longer", {100, 200}, 1000, {100, 900}},
      {"a longer one is cut in the frame playing at the song's end", {400, 400, 400, 400}, 1000, {400, 400, 200}},
      {"a frame starting where the song ends goes", {500, 500, 500}, 1000, {500, 500}},
      {"a song shorter than the first frame", {800, 100}, 300, {300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDocument document = ShowOf(c.delays);
    const auto edit = FitToSong(document, c.songMs);
    ASSERT_TRUE(edit);
    document.Replace(edit->first, edit->removeCount, edit->inserted);
    std::vector<int> delays;
    for (std::size_t i = 0; i < document.frameCount(); ++i) delays.push_back(document.delay(i));
    EXPECT_EQ(delays, c.expected);
    EXPECT_EQ(document.lengthMs(), c.songMs);
  }
  // No edit is returned when the lengths already match, so a caller has to test the result before
  // using it.
  EXPECT_FALSE(FitToSong(ShowOf({500, 500}), 1000)) << "already as long";
  // Lengths round to the nearest millisecond: at 44100 samples a second, 22 extra samples last
  // about 0.499 ms and are dropped, while 23 last about 0.522 ms and add one.
  EXPECT_EQ(SongLengthMs(44100 * 3 + 22, 44100), 3000);
  EXPECT_EQ(SongLengthMs(44100 * 3 + 23, 44100), 3001);
}

}  // namespace
}  // namespace editor
