#include "device/frame_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <QSignalSpy>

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

}  // namespace
}  // namespace device
