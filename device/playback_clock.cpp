#include "device/playback_clock.h"

#include "sequence/frame_packet.h"

namespace device {
namespace {

using std::chrono::milliseconds;

// The shortest a frame can last: its packet's time on the controller's line.
const auto kShortestFrame = std::chrono::duration_cast<PlaybackClock::Clock::duration>(
    std::chrono::duration<double, std::milli>(sequence::kPacketSendMs));

}  // namespace

PlaybackClock::PlaybackClock(QObject* parent) : QObject(parent) {
  connect(&timer_, &DeadlineTimer::reached, this, &PlaybackClock::onDeadline);
}

void PlaybackClock::start() {
  enabled_ = true;
  if (!fineTimers_) fineTimers_.emplace();
  held_ = false;
  scheduled_ = Clock::now() + milliseconds(intervalMs_ > 0 ? intervalMs_ : 1);
  applyNotBefore();
  arm();
}

void PlaybackClock::stop() {
  enabled_ = false;
  timer_.stop();
  fineTimers_.reset();
}

void PlaybackClock::setInterval(int milliseconds) { intervalMs_ = milliseconds < 0 ? 0 : milliseconds; }

void PlaybackClock::arm() {
  const auto now = Clock::now();
  const auto ask = std::max(deadline_ - lead_, notBefore_);
  // A moment already past says nothing about how late wake-ups come.
  asked_ = ask > now ? ask : Clock::time_point{};
  timer_.start(ask);
}

// The lead is the median lateness of the last few wake-ups: it settles
// within a few ticks, and a wake-up held up by a busy machine does not move it.
void PlaybackClock::learnWakeUp(Clock::time_point woke) {
  if (asked_ == Clock::time_point{}) return;
  recentLateness_[learnt_++ % recentLateness_.size()] =
      std::clamp<Clock::duration>(woke - asked_, Clock::duration::zero(), kLongestLead);
  std::array<Clock::duration, kRecentWakeUps> sorted = recentLateness_;
  const std::size_t count = std::min(learnt_, sorted.size());
  std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
  lead_ = sorted[count / 2];
}

void PlaybackClock::onDeadline() {
  if (!enabled_ || ticking_) return;
  learnWakeUp(Clock::now());
  ticking_ = true;
  emit tick();
  ticking_ = false;
  if (!enabled_ || held_ || intervalMs_ == 0) return;

  const auto now = Clock::now();
  const Clock::duration interval = std::max<Clock::duration>(milliseconds(intervalMs_), kShortestFrame);
  scheduled_ = now - scheduled_ > kResynchroniseAfter ? now + interval : scheduled_ + interval;
  applyNotBefore();
  arm();
}

}  // namespace device
