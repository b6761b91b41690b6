#include "device/song_follower.h"

#include <algorithm>

#include "device/line_settings.h"

namespace device {

using std::chrono::milliseconds;

SongFollower::SongFollower(const std::vector<sequence::EncodedFrame>& frames, std::size_t origin) : origin_(origin) {
  if (origin >= frames.size()) return;
  const Duration packet = std::chrono::duration_cast<Duration>(PacketTime());
  starts_.reserve(frames.size() - origin);
  Duration at{};
  playable_ = true;
  for (std::size_t i = origin; i < frames.size(); ++i) {
    if (frames[i].delayMs <= 0) playable_ = false;
    starts_.push_back(at);
    at += std::max<Duration>(milliseconds(frames[i].delayMs), packet);
  }
  loop_ = at;
}

SongFollower::Duration SongFollower::length(std::size_t frame) const {
  const std::size_t k = frame - origin_;
  return (k + 1 < starts_.size() ? starts_[k + 1] : loop_) - starts_[k];
}

SongFollower::Duration SongFollower::Round(Duration d) const {
  d %= loop_;
  return d < Duration::zero() ? d + loop_ : d;
}

std::size_t SongFollower::frameAt(Duration position) const {
  const Duration at = Round(position);
  const auto found = std::upper_bound(starts_.begin(), starts_.end(), at);
  return origin_ + static_cast<std::size_t>(found - starts_.begin()) - 1;
}

SongFollower::Step SongFollower::look(std::size_t showing, Duration position, bool fresh) const {
  const Duration packet = std::chrono::duration_cast<Duration>(PacketTime());
  // Song time from `position` on to frame `f`'s moment, in (0, loop].
  auto until = [&](std::size_t f) {
    const Duration d = Round(start(f) - position);
    return d == Duration::zero() ? loop_ : d;
  };
  const std::size_t due = after(showing);
  // Before the song's start (an offset that makes it heard later): the
  // frame showing holds until then.
  if (position < Duration::zero()) return {false, showing, -position};
  // A round of one frame has nothing to change once it shows.
  if (due == showing) return {fresh, due, until(due)};
  const Duration into = Round(position - start(showing));
  const Duration showingLength = length(showing);
  // Short frames are nudged by half their length at most, so no position
  // is taken both for a frame's end and for the next one's start.
  const Duration nudge = std::min<Duration>({kNudge, showingLength / 2, length(due) / 2});

  // Just before the frame showing, or still on it: it holds.
  if (into >= loop_ - nudge || into < showingLength - nudge) return {false, showing, until(due)};
  // In turn: at the next frame, a nudge before it, or anywhere within it.
  if (into < showingLength + length(due)) return {true, due, until(after(due))};
  // Elsewhere: the frame the song is at, unless it has less than a packet left.
  std::size_t frame = frameAt(position);
  if (until(after(frame)) < packet) frame = after(frame);
  return {true, frame, until(after(frame))};
}

}  // namespace device
