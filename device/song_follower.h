#pragma once
// Which frame a song's position as heard calls for, and when to look again.
//
// The show's frames lie on the song end to end from its frame `origin` at
// position 0, each for its length: its delay, but never less than a packet
// time (as the clock plays it), so the song's loop is the show's. A
// position past the loop's end counts from its start again.
//
// Each time the player's thread looks, with the frame showing and the song's
// position (asked one packet time ahead, so a packet is written that much
// before its moment):
//  - the song is at the frame after the one showing, or within kNudge
//    before it: that frame goes out, in turn; small differences between song
//    and clock are taken up by when the next look comes, so a steady show
//    never skips;
//  - the song is still on the frame showing (or up to kNudge before it):
//    the frame holds, and the next look comes when the next frame's moment
//    should;
//  - the song is anywhere else (the lamps fell behind, the song jumped):
//    the frame the song is at goes out and the frames between are skipped,
//    never played out one after another; a frame with less than a packet
//    time left gives way to the one after it.
// A position before the song's start holds the frame showing until then.
// Never more than kAskAgain between looks (the player's), so a song that
// stops holds its frame, and one that jumps is followed within that.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sequence/frame_encoder.h"

namespace device {

class SongFollower {
 public:
  using Duration = std::chrono::nanoseconds;
  // How far before its moment a frame may go out, rather than holding the
  // frame showing for a moment more.
  static constexpr std::chrono::milliseconds kNudge{15};
  // The longest between two looks at the song.
  static constexpr std::chrono::milliseconds kAskAgain{100};

  SongFollower() = default;
  // The frames [origin, end) of `frames` as the song's show.
  SongFollower(const std::vector<sequence::EncodedFrame>& frames, std::size_t origin);

  // False when there is nothing to follow: no frames, or one that holds
  // (delay 0), whose length no song can tell.
  bool playable() const { return playable_; }
  Duration loopLength() const { return loop_; }
  std::size_t origin() const { return origin_; }
  std::size_t end() const { return origin_ + starts_.size(); }
  // The frame whose span holds `position` (taken round the loop).
  std::size_t frameAt(Duration position) const;
  // The frame after `frame` on the song's round.
  std::size_t after(std::size_t frame) const { return frame + 1 < end() ? frame + 1 : origin_; }
  std::size_t before(std::size_t frame) const { return frame > origin_ ? frame - 1 : end() - 1; }

  struct Step {
    bool send = false;
    std::size_t frame = 0;  // the frame to send
    Duration wait{};        // song time until the next look should come
  };
  // `showing` is the frame on the lamps (for a fresh start, the one before
  // the frame to start from, and `fresh`), `position` the song's as heard.
  Step look(std::size_t showing, Duration position, bool fresh = false) const;

 private:
  Duration start(std::size_t frame) const { return starts_[frame - origin_]; }
  Duration length(std::size_t frame) const;
  Duration Round(Duration d) const;  // into [0, loop)

  std::size_t origin_ = 0;
  std::vector<Duration> starts_;  // frame origin_ + k starts at starts_[k]
  Duration loop_{};
  bool playable_ = false;
};

}  // namespace device
