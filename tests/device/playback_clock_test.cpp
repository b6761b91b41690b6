#include "device/playback_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "sequence/frame_packet.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using Clock = PlaybackClock::Clock;

// A clock whose ticks set `interval` and note when they were due and when they ran.
class PlaybackClockTest : public ::testing::Test {
 protected:
  PlaybackClockTest() {
    QObject::connect(&clock, &PlaybackClock::tick, [this] {
      ticks.push_back({clock.deadline(), Clock::now()});
      if (onTick) onTick(ticks.size());
      clock.setInterval(interval);
    });
  }

  // Runs the event loop itself: QTest::qWaitFor sleeps 10 ms between its
  // turns, and a tick due then would wait for it.
  bool WaitForTicks(std::size_t count, int timeoutMs = 3000) {
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    const auto watch = QObject::connect(&clock, &PlaybackClock::tick, &loop, [&] {
      if (ticks.size() >= count) loop.quit();
    }, Qt::QueuedConnection);
    if (ticks.size() < count) loop.exec();
    QObject::disconnect(watch);
    return ticks.size() >= count;
  }

  struct Tick {
    Clock::time_point due;
    Clock::time_point ran;
  };
  PlaybackClock clock;
  int interval = 20;
  std::function<void(std::size_t)> onTick;
  std::vector<Tick> ticks;
};

TEST_F(PlaybackClockTest, EachTickIsDueExactlyOneIntervalAfterThePrevious) {
  clock.start();
  ASSERT_TRUE(WaitForTicks(12));
  // A process starved of the processor runs some ticks late: the step is
  // checked after each tick that ran within one interval, and the lateness
  // of three ticks in four. A tick may come a little before its deadline,
  // making up for how late wake-ups come, but never by more than the lead.
  std::vector<Clock::duration> late;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i].ran, ticks[i].due - PlaybackClock::kLongestLead) << "tick " << i << " ran early";
    late.push_back(ticks[i].ran - ticks[i].due);
    if (i >= 2 && ticks[i - 1].ran - ticks[i - 1].due < 20ms) {
      EXPECT_EQ(ticks[i].due - ticks[i - 1].due, 20ms) << "tick " << i;
    }
  }
  std::sort(late.begin(), late.end());
  EXPECT_LT(late[late.size() * 3 / 4], 30ms);
}

TEST_F(PlaybackClockTest, TheFirstTickComesOneIntervalInForceAfterStart) {
  const auto before = Clock::now();
  clock.start();
  ASSERT_TRUE(WaitForTicks(1));
  EXPECT_GE(ticks[0].due - before, 1ms);  // the interval in force before any tick
  EXPECT_LT(ticks[0].due - before, 5ms);

  interval = 80;
  ASSERT_TRUE(WaitForTicks(2));
  clock.stop();
  const auto restart = Clock::now();
  clock.start();
  ASSERT_TRUE(WaitForTicks(3));
  EXPECT_GE(ticks[2].due - restart, 80ms);
  EXPECT_LT(ticks[2].due - restart, 85ms);
}

TEST_F(PlaybackClockTest, AZeroIntervalHoldsUntilTheNextStartWhichTicksOneMillisecondLater) {
  interval = 0;
  clock.start();
  ASSERT_TRUE(WaitForTicks(1));
  QTest::qWait(200);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_TRUE(clock.isEnabled());

  const auto restart = Clock::now();
  clock.start();
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_LT(ticks[1].due - restart, 5ms);
}

TEST_F(PlaybackClockTest, HoldStopsTheTicksButKeepsTheIntervalForTheNextStart) {
  interval = 60;
  onTick = [this](std::size_t n) {
    if (n == 2) clock.hold();
  };
  clock.start();
  ASSERT_TRUE(WaitForTicks(2));
  QTest::qWait(200);
  EXPECT_EQ(ticks.size(), 2u);

  const auto restart = Clock::now();
  clock.start();
  ASSERT_TRUE(WaitForTicks(3));
  EXPECT_GE(ticks[2].due - restart, 60ms);
}

// A tick that runs late, as on a machine busy with other work: the ticks
// after it come as soon as the line lets them (each says not before a
// packet's time from now, as the window's does) until the schedule is met
// again, and the show has lost nothing.
TEST_F(PlaybackClockTest, ALateTickIsCaughtUpOnNoFasterThanTheLineAndTheScheduleHolds) {
  interval = 10;
  const auto packetTime = std::chrono::microseconds(6771);
  onTick = [&](std::size_t n) {
    if (n == 3) std::this_thread::sleep_for(60ms);
    clock.notBefore(Clock::now() + packetTime);
  };
  clock.start();
  ASSERT_TRUE(WaitForTicks(40));
  clock.stop();
  const auto first = ticks[0].due;
  for (std::size_t i = 3; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i].ran - ticks[i - 1].ran, packetTime) << "tick " << i << " came faster than the line";
  }
  // 6 frames behind, gaining 3.2 ms a frame: met again well within 30 ticks.
  // A tick whose predecessor ran more than 3 ms late (a busy machine) may be
  // held up by the line's limit, so only the others are held to the schedule.
  int checked = 0;
  for (std::size_t i = 30; i < 40; ++i) {
    if (ticks[i - 1].ran - ticks[i - 1].due > 3ms) continue;
    ++checked;
    EXPECT_EQ(ticks[i].due - first, static_cast<int>(i) * 10ms) << "tick " << i << " is off the schedule";
  }
  EXPECT_GE(checked, 3) << "too few ticks ran in time to tell";
}

// After a stall longer than a catch-up could hide (a machine that slept),
// the clock starts a new schedule instead of bursting.
TEST_F(PlaybackClockTest, AStallOfMoreThanASecondStartsANewScheduleFromThen) {
  interval = 10;
  Clock::time_point stallEnd{};
  onTick = [&](std::size_t n) {
    if (n == 3) {
      std::this_thread::sleep_for(PlaybackClock::kResynchroniseAfter + 100ms);
      stallEnd = Clock::now();
    }
  };
  clock.start();
  ASSERT_TRUE(WaitForTicks(8, 5000));
  EXPECT_GE(ticks[3].due - stallEnd, 10ms);
  EXPECT_LT(ticks[3].due - stallEnd, 12ms);
  for (std::size_t i = 4; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].due - ticks[i - 1].due, 10ms);
}

TEST_F(PlaybackClockTest, ATickThatSaysNotBeforeDelaysTheNextTickButNotTheSchedule) {
  std::vector<Clock::time_point> asked;
  onTick = [&](std::size_t n) {
    if (n > 2) return;
    // Set against the schedule, not against when the tick ran, which a busy
    // machine makes late: the second limit comes before tick 2's time on the
    // schedule (40 ms), so it changes nothing.
    asked.push_back(ticks[0].due + (n == 1 ? 30ms : 35ms));
    clock.notBefore(asked.back());
  };
  clock.start();
  ASSERT_TRUE(WaitForTicks(6));
  EXPECT_EQ(ticks[1].due, asked[0]);
  EXPECT_GE(ticks[1].ran, asked[0]) << "the line was not yet free";
  for (std::size_t i = 2; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].due - ticks[0].due, static_cast<int>(i) * 20ms) << "tick " << i;
  }
}

// A frame shorter than its packet lasts as long as the packet: the schedule
// moves on by a packet's time, not by the shorter interval.
TEST_F(PlaybackClockTest, AFrameShorterThanAPacketLastsAPacketsTime) {
  interval = 2;
  clock.start();
  ASSERT_TRUE(WaitForTicks(10));
  const auto packetTime = std::chrono::duration<double, std::milli>(sequence::kPacketSendMs);
  for (std::size_t i = 2; i < ticks.size(); ++i) {
    const auto step = ticks[i].due - ticks[i - 1].due;
    EXPECT_GE(step, packetTime - 1us) << "tick " << i;
    EXPECT_LE(step, packetTime + 1us) << "tick " << i;
  }
}

TEST_F(PlaybackClockTest, HoldsADelayLongerThanSixteenBitsForAllOfIt) {
  for (const int ms : {70000, 2147483647}) {
    SCOPED_TRACE(ms);
    ticks.clear();
    interval = ms;
    clock.setInterval(1);  // so the first tick, which sets the long delay, comes at once
    clock.start();
    ASSERT_TRUE(WaitForTicks(1));
    // The next tick is due all of the delay after the first.
    EXPECT_EQ(clock.deadline() - ticks[0].due, std::chrono::milliseconds(ms));
    QTest::qWait(50);
    EXPECT_EQ(ticks.size(), 1u);
    clock.stop();
  }
}

TEST_F(PlaybackClockTest, StopMeansNoMoreTicks) {
  clock.start();
  ASSERT_TRUE(WaitForTicks(2));
  clock.stop();
  const std::size_t seen = ticks.size();
  QTest::qWait(100);
  EXPECT_EQ(ticks.size(), seen);
  EXPECT_FALSE(clock.isEnabled());
}

}  // namespace
}  // namespace device
