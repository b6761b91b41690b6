#include "device/playback_clock.h"

#include <gtest/gtest.h>

#include "device/line_settings.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using Clock = PlaybackClock::Clock;

// A moment well away from the clock's epoch, so nothing is clamped at 0.
const Clock::time_point kT0 = Clock::time_point{} + 1000s;

// Sends the clock's coming frame `late` after its deadline, lasting `delayMs`,
// the line free a packet time after the send; gives the send's moment.
Clock::time_point SendLate(PlaybackClock& clock, Clock::duration late, int delayMs) {
  const auto sentAt = clock.deadline() + late;
  clock.sent(sentAt, delayMs, sentAt + PacketTime());
  return sentAt;
}

TEST(PlaybackClockTest, AStartTicksOneIntervalInForceLaterOrAtOnce) {
  PlaybackClock clock;
  EXPECT_FALSE(clock.ticking());
  clock.start(kT0);
  EXPECT_TRUE(clock.ticking());
  EXPECT_EQ(clock.deadline(), kT0 + 1ms);  // before any frame set another

  SendLate(clock, 0ms, 80);
  clock.stop();
  EXPECT_FALSE(clock.ticking());
  const auto restart = kT0 + 5s;
  clock.start(restart);
  EXPECT_EQ(clock.deadline(), restart + 80ms) << "the delay of the frame that played last";
  clock.start(restart, /*atOnce=*/true);
  EXPECT_EQ(clock.deadline(), restart);
}

TEST(PlaybackClockTest, OnTimeEachTickIsDueOneDelayAfterThePreviousWasDue) {
  PlaybackClock clock;
  clock.start(kT0);
  SendLate(clock, 0ms, 20);  // the first after a start
  const auto first = clock.deadline();
  // Wake-ups a little early or late, as they come, move nothing.
  const Clock::duration jitter[] = {300us, -200us, 1ms, 0us, 2ms, -400us, 700us};
  for (std::size_t i = 0; i < std::size(jitter); ++i) {
    SendLate(clock, jitter[i], 20);
    EXPECT_EQ(clock.deadline(), first + (static_cast<int>(i) + 1) * 20ms) << "tick " << i;
  }
}

// A late tick: held to the schedule while it is late by less than its
// frame's delay, a fresh schedule from its send once it is later.
TEST(PlaybackClockTest, ALateTickKeepsTheScheduleOrStartsAFreshOneButNeverBursts) {
  struct Case {
    const char* name;
    int delayMs;
    Clock::duration late;
    bool fresh;  // the next tick is due a whole delay after the send
  };
  const Case cases[] = {
      {"a little late", 100, 3ms, false},
      {"late by nearly the delay", 100, 99ms, false},
      {"late by the delay", 100, 100ms, true},
      {"a stall of half a second", 100, 500ms, true},
      {"a machine that slept", 40, 90s, true},
      {"a short frame late by more than its packet", 2, 8ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackClock clock;
    clock.start(kT0);
    SendLate(clock, 0ms, c.delayMs);
    SendLate(clock, 0ms, c.delayMs);
    const auto due = clock.deadline();
    const auto sentAt = SendLate(clock, c.late, c.delayMs);
    const auto interval = std::max<Clock::duration>(std::chrono::milliseconds(c.delayMs), PacketTime());
    EXPECT_EQ(clock.deadline(), std::max((c.fresh ? sentAt : due) + interval, sentAt + PacketTime()));
    // Never sooner than a packet after the late one, nor a frame shown longer than its delay past the send.
    EXPECT_GE(clock.deadline() - sentAt, PacketTime());
    EXPECT_LE(clock.deadline() - sentAt, interval);
  }
}

// However late the first packet after a start goes out, its frame keeps its
// whole delay: the schedule starts from that packet.
TEST(PlaybackClockTest, TheFirstFrameAfterAStartKeepsItsWholeDelay) {
  for (const Clock::duration late : {0ms, 10ms, 39ms, 200ms}) {
    PlaybackClock clock;
    SendLate(clock, 0ms, 300);  // a show playing
    clock.start(kT0);
    const auto sentAt = SendLate(clock, late, 40);
    EXPECT_EQ(clock.deadline(), sentAt + 40ms) << "late by " << late.count();
    SendLate(clock, 5ms, 40);
    EXPECT_EQ(clock.deadline(), sentAt + 80ms) << "then the schedule holds";
  }
}

TEST(PlaybackClockTest, AFrameShorterThanAPacketLastsAPacketAndTheLineIsNeverOverrun) {
  PlaybackClock clock;
  clock.start(kT0);
  SendLate(clock, 0ms, 2);
  const auto first = clock.deadline();
  for (int i = 1; i <= 5; ++i) {
    SendLate(clock, 0ms, 2);
    EXPECT_EQ(clock.deadline(), first + i * PacketTime()) << "tick " << i;
  }
  // A line still busy past the schedule (a packet that waited): the next tick waits for it.
  const auto sentAt = clock.deadline();
  clock.sent(sentAt, 20, sentAt + 25ms);
  EXPECT_EQ(clock.deadline(), sentAt + 25ms);
  EXPECT_EQ(clock.wakeAt(), sentAt + 25ms);
}

TEST(PlaybackClockTest, AZeroDelayHoldsAndLongDelaysAreHeldWhole) {
  PlaybackClock clock;
  clock.start(kT0);
  SendLate(clock, 0ms, 0);
  EXPECT_FALSE(clock.ticking());
  for (const int ms : {70000, 2147483647}) {
    clock.start(kT0, /*atOnce=*/true);
    const auto sentAt = SendLate(clock, 0ms, ms);
    EXPECT_EQ(clock.deadline() - sentAt, std::chrono::milliseconds(ms));
  }
}

TEST(PlaybackClockTest, TheWakeUpComesAsEarlyAsWakeUpsHaveBeenLateUpToTheLongestLead) {
  PlaybackClock clock;
  clock.start(kT0);
  SendLate(clock, 0ms, 20);
  EXPECT_EQ(clock.wakeAt(), clock.deadline());
  // Mostly 120 us late, once held up by a busy machine: the median is learnt.
  for (const Clock::duration late : {120us, 130us, 5000us, 110us, 120us}) {
    clock.learnWakeUp(kT0, kT0 + late);
  }
  EXPECT_EQ(clock.deadline() - clock.wakeAt(), 120us);
  for (int i = 0; i < 9; ++i) clock.learnWakeUp(kT0, kT0 + 3ms);
  EXPECT_EQ(clock.deadline() - clock.wakeAt(), PlaybackClock::kLongestLead);
}

}  // namespace
}  // namespace device
