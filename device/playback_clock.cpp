#include "device/playback_clock.h"

#include <climits>

#include "device/steady_sleep.h"
#include "sequence/frame_packet.h"

namespace device {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The window's timer counts whole milliseconds and may wake up to one late.
// Arming it this far ahead of a deadline and sleeping out the rest puts ticks
// within a fraction of a millisecond of their deadlines, while the window's
// thread stays free for everything else.
constexpr auto kWakeAhead = microseconds(1500);
// Woken with more than this left, the timer is simply armed again.
constexpr auto kSleepAtMost = milliseconds(3);
// The shortest a frame can last: its packet's time on the controller's line.
const auto kShortestFrame = std::chrono::duration_cast<PlaybackClock::Clock::duration>(
    std::chrono::duration<double, std::milli>(sequence::kPacketSendMs));

}  // namespace

PlaybackClock::PlaybackClock(QTimer& timer, QObject* parent) : QObject(parent), timer_(timer) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &PlaybackClock::onTimeout);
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
  const auto left = deadline_ - Clock::now();
  const auto wake = std::chrono::duration_cast<milliseconds>(left - kWakeAhead);
  timer_.start(wake.count() > 0 ? static_cast<int>(std::min<milliseconds::rep>(wake.count(), INT_MAX)) : 0);
}

void PlaybackClock::onTimeout() {
  if (!enabled_ || ticking_) return;
  const auto left = deadline_ - Clock::now();
  if (left > kSleepAtMost) {
    arm();  // woke early: the timer's own granularity, or a long wait in pieces
    return;
  }
  SleepUntil(deadline_);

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
