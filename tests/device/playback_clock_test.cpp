#include "device/playback_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <QTest>
#include <QTimer>

namespace device {
namespace {

using namespace std::chrono_literals;
using Clock = PlaybackClock::Clock;

// A clock whose ticks set `interval` and note when they were due and when they ran.
class PlaybackClockTest : public ::testing::Test {
 protected:
  PlaybackClockTest() : clock(timer) {
    QObject::connect(&clock, &PlaybackClock::tick, [this] {
      ticks.push_back({clock.deadline(), Clock::now()});
      if (onTick) onTick(ticks.size());
      clock.setInterval(interval);
    });
  }

  bool WaitForTicks(std::size_t count, int timeoutMs = 3000) {
    return QTest::qWaitFor([&] { return ticks.size() >= count; }, timeoutMs);
  }

  struct Tick {
    Clock::time_point due;
    Clock::time_point ran;
  };
  QTimer timer;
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
  // of three ticks in four.
  std::vector<Clock::duration> late;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i].ran, ticks[i].due) << "tick " << i << " ran early";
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

TEST_F(PlaybackClockTest, FallingBehindByMoreThanAFrameResynchronisesInsteadOfBursting) {
  interval = 10;
  Clock::time_point stallEnd{};
  onTick = [&](std::size_t n) {
    if (n == 3) {
      std::this_thread::sleep_for(60ms);  // as if the machine had been suspended
      stallEnd = Clock::now();
    }
  };
  clock.start();
  ASSERT_TRUE(WaitForTicks(8));
  // Tick 4 is due one interval after the stall, not five missed ticks at once.
  EXPECT_GE(ticks[3].due - stallEnd, 10ms);
  EXPECT_LT(ticks[3].due - stallEnd, 12ms);
  for (std::size_t i = 4; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].due - ticks[i - 1].due, 10ms);
}

TEST_F(PlaybackClockTest, ATickThatSaysNotBeforeMovesTheNextDeadlineAndTheScheduleGoesOnFromThere) {
  std::vector<Clock::time_point> asked;
  onTick = [&](std::size_t n) {
    if (n > 4) return;
    // Tick 4's limit comes before its interval is up, so it changes nothing.
    asked.push_back(Clock::now() + (n < 4 ? 30ms : 5ms));
    clock.notBefore(asked.back());
  };
  clock.start();
  ASSERT_TRUE(WaitForTicks(7));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(ticks[i].due, asked[i - 1]) << "tick " << i;
  for (std::size_t i = 4; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].due - ticks[i - 1].due, 20ms) << "tick " << i;
}

TEST_F(PlaybackClockTest, HoldsADelayLongerThanSixteenBitsForAllOfIt) {
  for (const int ms : {70000, 2147483647}) {
    SCOPED_TRACE(ms);
    ticks.clear();
    interval = ms;
    clock.setInterval(1);  // so the first tick, which sets the long delay, comes at once
    clock.start();
    ASSERT_TRUE(WaitForTicks(1));
    // The window's timer waits out all but the last moments of the delay.
    EXPECT_TRUE(timer.isActive());
    EXPECT_GT(timer.remainingTime(), ms - 1000);
    EXPECT_LE(timer.remainingTime(), ms);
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
