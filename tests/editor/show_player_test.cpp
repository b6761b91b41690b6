/*
 * Plays short shows in real time with the preview alone and checks which frames appear, in what
 * order, when and with which lamps. A test builds a document, hands it to a ShowPlayer and
 * attaches a ShownFrames recorder before play, so that the first frame is not missed. It then
 * waits for a number of frames, stops and compares. The player may show more than were waited for,
 * so sequences are mostly compared by their first entries, and timing is judged by percentiles.
 * Changes during play are made from the recorder's onShown, which ties them to a known frame.
 */
#include "editor/show_player.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "device/line_settings.h"
#include "tests/editor/show_player_test_support.h"

namespace editor {
namespace {

using namespace editor::test;

// One digit for each of the 96 lamps, without the dots that other frames here put between groups
// of eight.
const std::string kDark(96, '0');
const std::string kLit(96, '1');

// Starting at frame 1 of four, nine frames go past the end twice, so both the start and the return
// to frame 0 are covered.
TEST(ShowPlayerTest, ShowsEveryFrameInTurnFromTheOneAskedForWithTheLampsItsPacketCarries) {
  // Data bytes of 1 look like the packet's start byte to a reader of the line.
  const std::vector<FrameText> frames = {
      {20, "10000000.00000001.00000000.11111111" + std::string(64, '0')},
      {20,
       "00000001.00000001.00000001.00000001.00000001.00000001.00000001.00000001.00000001.00000001."
       "00000001.00000001"},
      {20, kDark},
      {20, "01010101.10101010.11110000.00001111." + std::string(32, '1') + std::string(32, '0')},
  };
  const ShowDocument document = Document(frames);
  ShowPlayer player(document);
  ShownFrames shown(player);
  player.play(1);
  ASSERT_TRUE(shown.waitFor(9));
  player.stop();

  const std::vector<std::size_t> expected = {1, 2, 3, 0, 1, 2, 3, 0, 1};
  const auto played = shown.frames();
  EXPECT_EQ(std::vector<std::size_t>(played.begin(), played.begin() + 9), expected);
  // Goes over everything recorded, including frames beyond the nine, each against the text it was
  // made from.
  for (const auto& s : shown.all()) EXPECT_EQ(s.lamps, BytesOf(frames[s.frame].digits)) << "frame " << s.frame;
}

// Checks the gap between frames shown against the delay of the earlier one. Twenty-one frames give
// at least twenty gaps for each case.
TEST(ShowPlayerTest, FramesFollowEachOtherAfterTheirDelaysStretchedAtHalfAndQuarterSpeed) {
  struct Case {
    const char* name;
    std::vector<int> delays;
    int slowdown;
  };
  const Case cases[] = {
      {"full speed", {10, 30}, 1},
      {"half speed", {10, 30}, 2},
      {"quarter speed", {10, 30}, 4},
      // The controller cannot take a packet sooner than one packet time after the last.
      {"frames shorter than a packet", {3, 3}, 1},
      {"short frames at quarter speed", {3, 3}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShowDocument document = Document(Numbered(c.delays));
    ShowPlayer player(document);
    player.setSlowdown(c.slowdown);
    EXPECT_EQ(player.slowdown(), c.slowdown);
    ShownFrames shown(player);
    player.play(0);
    ASSERT_TRUE(shown.waitFor(21));
    player.stop();

    std::vector<double> errors;
    const auto& all = shown.all();
    for (std::size_t i = 1; i < all.size(); ++i) {
      ASSERT_EQ(all[i].frame, i % c.delays.size());
      // The delay is stretched first and the packet time is a floor under the result, not
      // stretched itself. {10, 30} at half speed gives 20 and 60 ms, while {3, 3} at full speed
      // gives the packet time.
      const double due = std::max<double>(c.delays[all[i - 1].frame] * c.slowdown, Ms(device::PacketTime()));
      errors.push_back(std::fabs(Ms(all[i].at - all[i - 1].at) - due));
    }
    // Half the gaps must be close, and one in ten may be far out, as a busy machine wakes the test
    // late now and then.
    EXPECT_LT(Percentile(errors, 0.5), 1.5);
    EXPECT_LT(Percentile(errors, 0.9), 8.0);
  }
}

// The loop is set before play, and whether the starting frame lies in it decides the whole run.
// From frame 3 with loop 1+2 the show runs through 1 and 2 and on to 3 without being caught.
TEST(ShowPlayerTest, ALoopRepeatsOnlyItsFramesWhenPlayedFromWithinIt) {
  struct Case {
    std::size_t first, count, from;
    std::vector<std::size_t> expected;
  };
  const Case cases[] = {
      {1, 2, 1, {1, 2, 1, 2, 1, 2}},
      {1, 2, 2, {2, 1, 2, 1, 2}},
      {1, 2, 3, {3, 4, 0, 1, 2, 3, 4, 0}},  // from outside the loop the whole show plays
      {0, 0, 3, {3, 4, 0, 1, 2, 3}},        // no loop
      {3, 10, 4, {4, 3, 4, 3}},             // a loop past the last frame ends with the show
  };
  const ShowDocument document = Document(Numbered({8, 8, 8, 8, 8}));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.first << "+" << c.count << " from " << c.from);
    ShowPlayer player(document);
    ShownFrames shown(player);
    // A count of 0 means no loop. A count past the end is cut there: 3+10 in five frames leaves 3
    // and 4, so playing from 4 gives 4, 3, 4, 3.
    player.setLoop(c.first, c.count);
    player.play(c.from);
    ASSERT_TRUE(shown.waitFor(c.expected.size()));
    player.stop();
    const auto frames = shown.frames();
    EXPECT_EQ(std::vector<std::size_t>(frames.begin(), frames.begin() + c.expected.size()), c.expected);
  }
}

// Unlike a loop set before play from outside it, one set during play catches the playhead when it
// arrives. It is set to frames 1 and 2 while frame 0 shows, giving 0, 1, 2, 1, 2, 1.
TEST(ShowPlayerTest, ALoopSetWhilePlayingTakesHoldOnceThePlayheadIsInIt) {
  const ShowDocument document = Document(Numbered({10, 10, 10, 10, 10}));
  ShowPlayer player(document);
  ShownFrames shown(player);
  shown.onShown = [&](const ShownFrames::Shown& s) {
    if (shown.all().size() == 1) player.setLoop(s.frame + 1, 2);
  };
  player.play(0);
  ASSERT_TRUE(shown.waitFor(6));
  player.stop();
  const auto frames = shown.frames();
  EXPECT_EQ(std::vector<std::size_t>(frames.begin(), frames.begin() + 6), (std::vector<std::size_t>{0, 1, 2, 1, 2, 1}));
}

TEST(ShowPlayerTest, AZeroDelayHoldsItsFrameUntilPlayedAgainAndStopEndsPlaying) {
  const ShowDocument document = Document(Numbered({20, 0, 20}));
  ShowPlayer player(document);
  QSignalSpy playing(&player, &ShowPlayer::playingChanged);
  ShownFrames shown(player);
  player.play(0);
  ASSERT_TRUE(shown.waitFor(2));
  // Ten times the other frames' delay, so a player that did not hold the frame would have moved
  // on.
  RunFor(200);
  EXPECT_EQ(shown.frames(), (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(player.isPlaying()) << "a held frame is still the show playing";

  shown.clear();
  // Playing again from another frame releases the hold; the show runs 2, 0 and is held at frame 1
  // once more.
  player.play(2);
  ASSERT_TRUE(shown.waitFor(3));
  RunFor(100);
  EXPECT_EQ(shown.frames(), (std::vector<std::size_t>{2, 0, 1}));

  player.stop();
  EXPECT_FALSE(player.isPlaying());
  // One signal from the first play and one from stop; play(2) came while the player was still
  // playing.
  ASSERT_EQ(playing.size(), 2) << "play while playing is no new start";
  EXPECT_TRUE(playing[0][0].toBool());
  EXPECT_FALSE(playing[1][0].toBool());

  // Stopped while a 20 ms frame was showing: nothing follows it.
  player.play(0);
  // The recorder still holds 2, 0 and 1, so the fourth entry is frame 0 of this new play.
  ASSERT_TRUE(shown.waitFor(4));
  player.stop();
  const std::size_t atStop = shown.all().size();
  RunFor(100);
  EXPECT_EQ(shown.all().size(), atStop);
}

// Each edit is told to the player as the window tells it; the frames are
// long enough for the window's next turn to hand them over before the next tick.
TEST(ShowPlayerTest, AnEditShowsAtTheNextTickAndFramesRemovedUnderThePlayheadMoveItToTheLastOneLeft) {
  ShowDocument document = Document(Numbered({60, 60, 60, 60}));
  ShowPlayer player(document);
  ShownFrames shown(player);
  FrameContent lit;
  lit.delayMs = 60;
  lit.lamps.fill(1);
  // The number of frames shown picks the moment, and since it only grows each edit is made once.
  // The document is changed first and the player told after, from the first changed frame on.
  shown.onShown = [&](const ShownFrames::Shown&) {
    if (shown.all().size() == 2) {
      document.Replace(2, 1, {lit});  // frame 1 showing: frame 2 is edited
      player.framesChanged(2);
    }
    if (shown.all().size() == 3) {
      document.Replace(2, 2, {});  // frame 2 showing: it and frame 3 go
      player.framesChanged(2);
    }
  };
  player.play(0);
  ASSERT_TRUE(shown.waitFor(7));
  player.stop();

  const auto& all = shown.all();
  const auto frames = shown.frames();
  // After the removal only frames 0 and 1 are left. The playhead was on 2, so the next tick shows
  // 1, the last one left, and the show goes on from 0.
  EXPECT_EQ(std::vector<std::size_t>(frames.begin(), frames.begin() + 7),
            (std::vector<std::size_t>{0, 1, 2, 1, 0, 1, 0}));
  EXPECT_EQ(all[2].lamps, BytesOf(kLit)) << "the edit was not shown";
  // The lamps depend on a frame's place and not on its delay, so a two-frame list with zero delays
  // gives the digits of frame 1.
  EXPECT_EQ(all[3].lamps, BytesOf(Numbered({0, 0})[1].digits));
}

TEST(ShowPlayerTest, ANewDocumentStopsThePlayAndForgetsTheLoop) {
  const ShowDocument first = Document(Numbered({10, 10, 10}));
  const ShowDocument second = Document({{10, kLit}, {10, kDark}});
  ShowPlayer player(first);
  ShownFrames shown(player);
  // A loop of one frame keeps repeating frame 2, so the second frame waited for shows that the
  // loop was in force.
  player.setLoop(2, 1);
  player.play(2);
  ASSERT_TRUE(shown.waitFor(2));
  player.setDocument(second);
  EXPECT_FALSE(player.isPlaying());

  shown.clear();
  // Starts on the last of the two new frames, so the next one has to be frame 0 if nothing of the
  // old loop is left.
  player.play(1);
  ASSERT_TRUE(shown.waitFor(3));
  player.stop();
  EXPECT_EQ(shown.frames()[0], 1u);
  EXPECT_EQ(shown.frames()[1], 0u) << "the old loop still held";
  EXPECT_EQ(shown.all()[1].lamps, BytesOf(kLit));
}

}  // namespace
}  // namespace editor
