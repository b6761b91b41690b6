#include "device/frame_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <optional>
#include <thread>

#include <QSignalSpy>

#include "device/heard_position.h"
#include "device/line_settings.h"
#include "device/serial_link.h"
#include "tests/device/frame_player_test_support.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using namespace device::test;

class FramePlayerTest : public ::testing::Test {
 protected:
  ControllerTerminal controller;
};

// Each load is aimed at the moment the old show's next frame is due, a
// little before or after it in turn, so the load and the tick meet. The
// old show may still send that frame, in turn, or not; never its first
// frame again, nor anything else out of turn.
TEST_F(FramePlayerTest, ALoadAimedAtADueTickNeverSendsAFrameOutOfTurn) {
  auto player = OpenPlayer(controller);
  SentLog sent(*player);
  const auto oldShow = MakeFrames('A', {10, 10, 10, 10});
  const auto newShow = MakeFrames('B', {10, 10, 10, 10});
  FramePlayer::Start fromOne;
  fromOne.from = fromOne.loopFirst = fromOne.origin = 1;
  fromOne.atOnce = true;

  constexpr int kLoads = 500;
  for (int load = 0; load < kLoads; ++load) {
    player->play(oldShow, fromOne);
    ASSERT_TRUE(sent.waitForLast('A', 1)) << "load " << load;
    const SentLog::Sent first = sent.last();
    // Frame 2 is due 10 ms after frame 1 was: aimed from 200 us before to 200 us after.
    const auto aim = first.due + 10ms + (load % 9 - 4) * 50us;
    std::this_thread::sleep_until(aim);
    player->play(newShow, 1);
    // The new show's first frame, one interval in force after the load.
    ASSERT_TRUE(sent.waitForLast('B', 1)) << "load " << load;
  }
  player->stop();
  ASSERT_TRUE(controller.waitForPackets(sent.count(), 3s));

  // In turn: the frame after the one before in the same show, or a show's
  // first frame after a load.
  const auto arrivals = controller.arrivals();
  int outOfTurn = 0, newFirsts = 0;
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    const auto& before = arrivals[i - 1].packet;
    const auto& packet = arrivals[i].packet;
    const bool next = ShowOf(packet) == ShowOf(before) && FrameOf(packet) == FrameOf(before) + 1;
    const bool loaded = ShowOf(packet) != ShowOf(before) && FrameOf(packet) == 1;
    if (!next && !loaded) {
      ++outOfTurn;
      ADD_FAILURE() << "packet " << i << ": " << ShowOf(before) << int(FrameOf(before)) << " then " << ShowOf(packet)
                    << int(FrameOf(packet));
    }
    if (ShowOf(packet) == 'B' && FrameOf(packet) == 1) ++newFirsts;
  }
  EXPECT_EQ(outOfTurn, 0);
  EXPECT_EQ(newFirsts, kLoads);
}

// The player's thread held up after frame 3 went out, as by a busy machine:
// frame 4 goes out late. Late by less than its delay, the schedule holds and
// frame 5 is on time; late by more, frame 4 goes out at once and every frame
// after it keeps its whole delay: never a burst.
TEST_F(FramePlayerTest, ALateTickKeepsTheScheduleOrStartsAFreshOneButNeverBursts) {
  struct Case {
    const char* name;
    std::chrono::milliseconds stall;  // from frame 3's send
    bool fresh;
  };
  const Case cases[] = {
      {"late by 30 ms", 130ms, false},
      {"late by 400 ms", 500ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller.clear();
    auto player = OpenPlayer(controller);
    SentLog sent(*player);
    sent.onSent = [&](std::size_t frame, const sequence::FramePacket&) {
      if (frame == 3 && sent.count() == 3) std::this_thread::sleep_for(c.stall);
    };
    player->play(MakeFrames('C', std::vector<int>(20, 100)), 1);
    ASSERT_TRUE(controller.waitForPackets(16, 5s));
    player->stop();
    const auto got = controller.arrivals();
    const auto at = [&](std::size_t frame) { return got[frame - 1].at; };
    for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(FrameOf(got[k].packet), k + 1) << "in turn";

    EXPECT_GE(at(4) - at(3), c.stall - 2ms);
    if (c.fresh) {
      for (std::size_t k = 5; k <= 16; ++k) EXPECT_GE(at(k) - at(k - 1), 98ms) << "frame " << k - 1 << " cut short";
    } else {
      // Moved, it would be 30 ms later.
      EXPECT_NEAR(Ms(at(5) - at(3)), 200, 10) << "the schedule moved";
      EXPECT_NEAR(Ms(at(16) - at(3)), 1300, 10) << "the schedule moved";
    }
  }
}

// Frames shorter than a packet each go out, in turn, a packet time apart.
TEST_F(FramePlayerTest, FramesShorterThanAPacketLastAPacketAndTheLineIsNeverOverrun) {
  auto player = OpenPlayer(controller);
  player->play(MakeFrames('D', {2, 2, 2, 2}), 1);
  ASSERT_TRUE(controller.waitForPackets(40, 3s));
  player->stop();
  const auto got = controller.arrivals();
  std::vector<double> gaps;
  for (std::size_t k = 1; k < 40; ++k) {
    EXPECT_EQ(FrameOf(got[k].packet), k % 4 + 1);
    gaps.push_back(Ms(got[k].at - got[k - 1].at));
  }
  std::sort(gaps.begin(), gaps.end());
  EXPECT_NEAR(gaps[gaps.size() / 2], Ms(PacketTime()), 0.3);
  EXPECT_GE(gaps[gaps.size() / 10], Ms(PacketTime()) - 0.5) << "packets came faster than the line carries them";
}

// A port call that does not come back (a driver that never answers) holds
// the player's thread, never its owner: the player is made, asked and
// played while the open hangs, and says so once it has taken too long.
TEST_F(FramePlayerTest, APortThatDoesNotAnswerHoldsOnlyThePlayersThreadAndIsToldOf) {
  controller.becomeTheProgramsPort();
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  std::atomic<bool> gaveUp{false};
  auto hang = [answered, &gaveUp](SerialLink& link) {
    link.setOpener([answered, &gaveUp](QSerialPort& port, QIODevice::OpenMode mode) {
      // Ten seconds, so a player that waited for this fails the test rather than hanging it.
      if (answered.wait_for(10s) != std::future_status::ready) gaveUp = true;
      return port.open(mode);
    });
  };
  FramePlayer player(FramePlayer::PortUse::kKeepTrying, hang);
  QSignalSpy failed(&player, &FramePlayer::failed);
  EXPECT_FALSE(player.portOpen());
  player.play(MakeFrames('E', {10, 10}), 1);
  EXPECT_TRUE(player.isPlaying());

  ASSERT_TRUE(failed.wait(static_cast<int>(std::chrono::milliseconds(FramePlayer::kPortCallTooLong + 3s).count())));
  EXPECT_EQ(failed.count(), 1);
  const QString said = failed.at(0).at(0).toString();
  EXPECT_TRUE(said.contains(controller.path())) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("has not answered for 3 seconds"))) << said.toStdString();
  EXPECT_FALSE(player.portOpen());

  answer.set_value();
  EXPECT_TRUE(RunUntil([&] { return player.portOpen(); }, 3000));
  EXPECT_TRUE(controller.waitForPackets(3, 2s)) << "the show did not play once the port answered";
  EXPECT_FALSE(gaveUp) << "something waited for the port's answer";
  EXPECT_EQ(failed.count(), 1);
}

// A song as its output would tell it: a function of the steady clock.
class FakeSong : public HeardPosition {
 public:
  using Position = std::function<std::optional<std::chrono::nanoseconds>(Clock::time_point)>;
  explicit FakeSong(Position position) : position_(std::move(position)) {}
  std::optional<std::chrono::nanoseconds> heardAt(Clock::time_point at) const override { return position_(at); }

 private:
  Position position_;
};

class FramePlayerSongTest : public FramePlayerTest {
 protected:
  // Plays `frames` from frame 1 with a song heard from 100 ms on
  // (songStart) as `position` says (the song's time since its start, to
  // its position).
  void PlayWithSong(FramePlayer& player, std::shared_ptr<const Frames> frames,
                    std::function<std::optional<std::chrono::nanoseconds>(Clock::duration)> position) {
    songStart = Clock::now() + 100ms;
    const auto start = songStart;
    player.setHeardPosition(std::make_shared<FakeSong>([start, position](Clock::time_point at) {
      return position(at - start);
    }));
    FramePlayer::Start fromOne;
    fromOne.from = fromOne.loopFirst = fromOne.origin = 1;
    fromOne.atOnce = true;
    player.play(std::move(frames), fromOne);
  }

  Clock::time_point songStart{};
};

// Each frame's packet is written a packet time before its moment in the
// song, round after round; the song runs a little fast, as a sound card's
// clock may, and the frames follow it without a skip.
TEST_F(FramePlayerSongTest, PacketsLandAPacketTimeBeforeTheirFramesMomentInTheSong) {
  auto player = OpenPlayer(controller);
  const std::vector<int> delays = {60, 40, 80, 20};  // a loop of 200 ms
  const std::vector<int> startsMs = {0, 60, 100, 180};
  constexpr double kRate = 1.002;
  PlayWithSong(*player, MakeFrames('S', delays), [&](Clock::duration since) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since * kRate);
  });
  ASSERT_TRUE(controller.waitForPackets(12, 3s));
  player->stop();
  const auto got = controller.arrivals();
  std::vector<double> off;
  for (std::size_t i = 0; i < 12; ++i) {
    ASSERT_EQ(FrameOf(got[i].packet), i % 4 + 1) << "packet " << i << ": a steady song skips nothing";
    const double songMs = 200.0 * static_cast<double>(i / 4) + startsMs[i % 4];
    const auto moment = songStart + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double, std::milli>(songMs / kRate));
    off.push_back(Ms(got[i].at - (moment - PacketTime())));
  }
  std::vector<double> sorted = off;
  for (double& v : sorted) v = std::fabs(v);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_LT(sorted[sorted.size() / 2], 1.0) << "median off the song";
  EXPECT_LT(sorted[sorted.size() * 3 / 4], 3.0);
}

// The song jumps 230 ms ahead while frame 3 shows: the frame it lands in goes
// out, the ones between are skipped, and the rest follow the song a frame at
// a time.
TEST_F(FramePlayerSongTest, AJumpInTheSongSkipsFramesWithoutABurst) {
  auto player = OpenPlayer(controller);
  PlayWithSong(*player, MakeFrames('J', std::vector<int>(10, 50)), [](Clock::duration since) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since + (since >= 120ms ? 230ms : 0ms));
  });
  ASSERT_TRUE(controller.waitForPackets(7, 3s));
  player->stop();
  const auto got = controller.arrivals();
  std::vector<int> frames;
  for (std::size_t i = 0; i < 7; ++i) frames.push_back(FrameOf(got[i].packet));
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 8, 9, 10, 1}));
  // Frame 8 lands 30 ms into its 50: it shows for the 20 left, the others for 50.
  EXPECT_NEAR(Ms(got[4].at - got[3].at), 20, 3);
  for (std::size_t i = 5; i < 7; ++i) EXPECT_NEAR(Ms(got[i].at - got[i - 1].at), 50, 3) << "packet " << i;
}

// The song stops within frame 4: frame 4 holds. Then its output goes away:
// the frames play on by the clock from there.
TEST_F(FramePlayerSongTest, ASongThatStopsHoldsItsFrameAndOneThatIsGonePlaysByTheClock) {
  auto player = OpenPlayer(controller);
  std::atomic<bool> gone{false};
  PlayWithSong(*player, MakeFrames('H', std::vector<int>(8, 50)),
               [&](Clock::duration since) -> std::optional<std::chrono::nanoseconds> {
                 if (gone) return std::nullopt;
                 return std::chrono::duration_cast<std::chrono::nanoseconds>(std::min<Clock::duration>(since, 170ms));
               });
  ASSERT_TRUE(controller.waitForPackets(4, 3s));
  // Held for half a second (five looks at the song): nothing more goes out.
  std::this_thread::sleep_until(songStart + 700ms);
  ASSERT_EQ(controller.packetCount(), 4u);
  EXPECT_EQ(FrameOf(controller.arrivals().back().packet), 4);

  gone = true;
  ASSERT_TRUE(controller.waitForPackets(7, 3s));
  player->stop();
  const auto got = controller.arrivals();
  EXPECT_EQ(FrameOf(got[4].packet), 5);
  EXPECT_EQ(FrameOf(got[5].packet), 6);
  EXPECT_NEAR(Ms(got[6].at - got[5].at), 50, 3) << "by the clock, each frame its delay";
}

}  // namespace
}  // namespace device
