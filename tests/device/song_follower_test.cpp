/*
 * Checks how song positions map to frames and what a follower tells its caller to do at a given
 * moment. The tests turn a short list of delays into a SongFollower and ask either for the frame
 * at a position or for a step, which says whether to send, which frame, and how long to wait. The
 * table test asks for single steps, while the last test feeds each answer back in as the next
 * question, so an error in a wait or a frame carries on to later looks.
 */
#include "device/song_follower.h"

#include <gtest/gtest.h>

#include "device/line_settings.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using Duration = SongFollower::Duration;

// Frames from 1, as the loader leaves them.
std::vector<sequence::EncodedFrame> Frames(const std::vector<int>& delaysMs) {
  // Entry 0 is a filler, so the first delay given becomes frame 1.
  std::vector<sequence::EncodedFrame> frames(1);
  for (const int delay : delaysMs) frames.push_back({delay, {}});
  return frames;
}

TEST(SongFollowerTest, FramesLieOnTheSongEndToEndEachAtLeastAPacketLong) {
  const SongFollower song(Frames({100, 2, 50}), 1);
  ASSERT_TRUE(song.playable());
  // The 2 ms frame is stretched to a packet's time: 100 + PacketTime() + 50, so frame 3 starts at
  // 100 ms + PacketTime().
  EXPECT_EQ(song.loopLength(), 150ms + PacketTime());
  EXPECT_EQ(song.frameAt(0ms), 1u);
  EXPECT_EQ(song.frameAt(100ms), 2u);
  EXPECT_EQ(song.frameAt(100ms + PacketTime()), 3u);
  EXPECT_EQ(song.frameAt(song.loopLength() + 1ms), 1u) << "past the loop counts from its start again";
  EXPECT_EQ(song.frameAt(-1ms), 3u);
  EXPECT_FALSE(SongFollower(Frames({100, 0, 50}), 1).playable()) << "a frame that holds has no length";
  EXPECT_FALSE(SongFollower(Frames({}), 1).playable());
}

// Four frames of 100 ms, a loop of 400 ms: frame k starts at (k - 1) * 100 ms.
TEST(SongFollowerTest, InTurnNudgedHeldOrSkippedToWhereTheSongIs) {
  // In each row position + wait is the end of the frame in the answer: 296 + 104 = 400, the end of
  // frame 4; 795 + 105 = 900, the end of frame 1 in the third round.
  struct Case {
    const char* name;
    std::size_t showing;
    Duration position;
    bool send;
    std::size_t frame;
    Duration wait;
  };
  const Case cases[] = {
      {"on time", 1, 100ms, true, 2, 100ms},
      {"early by less than a nudge", 1, 90ms, true, 2, 110ms},
      {"early by more than a nudge", 1, 80ms, false, 1, 20ms},
      {"a song stopped within the frame showing", 2, 150ms, false, 2, 50ms},
      {"the frame showing sent a nudge early", 2, 95ms, false, 2, 105ms},
      {"late, within the next frame", 1, 170ms, true, 2, 30ms},
      {"behind by more: the frames past are skipped", 1, 250ms, true, 3, 50ms},
      {"landing with less than a packet left", 1, 296ms, true, 4, 104ms},
      {"the song jumped back", 3, 20ms, true, 1, 80ms},
      {"round the loop", 4, 400ms, true, 1, 100ms},
      {"round the loop again", 4, 795ms, true, 1, 105ms},
      {"before the song's start", 4, -50ms, false, 4, 50ms},
      {"a fresh start at the song's start", 4, 0ms, true, 1, 100ms},
  };
  const SongFollower song(Frames({100, 100, 100, 100}), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SongFollower::Step step = song.look(c.showing, c.position);
    EXPECT_EQ(step.send, c.send);
    EXPECT_EQ(step.frame, c.frame);
    EXPECT_EQ(step.wait, c.wait);
  }
}

// A steady song looked at on each frame's moment, give or take a wake-up's
// lateness, plays every frame in turn; short frames are nudged by half
// their length at most, so none is taken twice or skipped.
TEST(SongFollowerTest, ASteadySongNeverSkipsAFrameEvenShortOnes) {
  for (const auto& delays : {std::vector<int>{10, 10, 10, 10, 10}, std::vector<int>{100, 7, 30, 15, 8, 250}}) {
    const SongFollower song(Frames(delays), 1);
    std::size_t showing = song.before(1);
    Duration position = 0ms;
    bool fresh = true;
    std::vector<std::size_t> sent;
    for (int look = 0; look < 200 && sent.size() < 3 * delays.size(); ++look) {
      // The remainder gives -400, 0 and 400 us in turn. As the wait is counted from the shifted
      // moment but added to the unshifted one, the shifts carry over, and looks fall from 800 us
      // early to 400 us late.
      const Duration jitter = (look % 3 - 1) * 400us;
      const SongFollower::Step step = song.look(showing, position + jitter, fresh);
      if (step.send) {
        sent.push_back(step.frame);
        showing = step.frame;
        fresh = false;
      }
      position += step.wait;
    }
    ASSERT_EQ(sent.size(), 3 * delays.size());
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], i % delays.size() + 1) << "send " << i;
  }
}

}  // namespace
}  // namespace device
