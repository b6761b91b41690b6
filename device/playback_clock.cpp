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
  timer_.start(deadline_);
}

void PlaybackClock::stop() {
  enabled_ = false;
  timer_.stop();
  fineTimers_.reset();
}

void PlaybackClock::setInterval(int milliseconds) { intervalMs_ = milliseconds < 0 ? 0 : milliseconds; }

void PlaybackClock::onDeadline() {
  if (!enabled_ || ticking_) return;
  ticking_ = true;
  emit tick();
  ticking_ = false;
  if (!enabled_ || held_ || intervalMs_ == 0) return;

  const auto now = Clock::now();
  const Clock::duration interval = std::max<Clock::duration>(milliseconds(intervalMs_), kShortestFrame);
  scheduled_ = now - scheduled_ > kResynchroniseAfter ? now + interval : scheduled_ + interval;
  applyNotBefore();
  timer_.start(deadline_);
}

}  // namespace device
