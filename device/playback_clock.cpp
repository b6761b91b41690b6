/*
 * Keeps one absolute deadline and moves it on from tick to tick. start() or dueAt() sets it,
 * sent() carries it forward after each frame, and wakeAt() takes off the lead that learnWakeUp()
 * measures. The end of the last packet on the line is a lower bound throughout.
 */
#include "device/playback_clock.h"

#include <algorithm>

#include "device/line_settings.h"

namespace device {

using std::chrono::milliseconds;

PlaybackClock::PlaybackClock() = default;

void PlaybackClock::start(Clock::time_point now, bool atOnce) {
  ticking_ = true;
  fresh_ = true;
  deadline_ = atOnce ? now : now + milliseconds(intervalMs_ > 0 ? intervalMs_ : 1);
  // A restart can come while the previous packet is still going out, so even an immediate tick
  // waits for the line.
  deadline_ = std::max(deadline_, lineFree_);
}

PlaybackClock::Clock::time_point PlaybackClock::wakeAt() const { return std::max(deadline_ - lead_, lineFree_); }

void PlaybackClock::sent(Clock::time_point sentAt, int delayMs, Clock::time_point lineFree) {
  intervalMs_ = std::max(delayMs, 0);
  lineFree_ = lineFree;
  const bool fresh = fresh_;
  fresh_ = false;
  if (intervalMs_ == 0) {
    ticking_ = false;
    return;
  }
  const Clock::duration interval = std::max<Clock::duration>(milliseconds(intervalMs_), PacketTime());
  const Clock::duration late = sentAt - deadline_;
  // With a 40 ms interval due at 100, a frame sent at 110 puts the next tick at 140; one sent at
  // 145 is 45 late, so the next is at 185.
  const Clock::time_point from = fresh || late >= interval ? sentAt : deadline_;
  deadline_ = std::max(from + interval, lineFree);
}

void PlaybackClock::dueAt(Clock::time_point at, Clock::time_point lineFree) {
  ticking_ = true;
  fresh_ = false;
  lineFree_ = lineFree;
  deadline_ = std::max(at, lineFree);
}

// The lead is the median lateness of the last few wake-ups: it settles
// within a few ticks, and a wake-up held up by a busy machine does not move it.
void PlaybackClock::learnWakeUp(Clock::time_point asked, Clock::time_point woke) {
  recentLateness_[learnt_++ % recentLateness_.size()] =
      std::clamp<Clock::duration>(woke - asked, Clock::duration::zero(), kLongestLead);
  // nth_element reorders its range, so it works on a copy: the ring must keep its order for the
  // oldest entry to be the one overwritten.
  std::array<Clock::duration, kRecentWakeUps> sorted = recentLateness_;
  const std::size_t count = std::min(learnt_, sorted.size());
  std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
  lead_ = sorted[count / 2];
}

}  // namespace device
