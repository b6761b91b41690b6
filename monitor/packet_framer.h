#pragma once
// Finding the controller's packets in the bytes read off the line.
//
// A data byte may itself be 1, so the start byte alone cannot frame the
// stream; the line's pauses do. A 1 that follows an idle line (no byte for
// kIdleGap) starts a packet. Once in step, every packet follows the previous
// one: a 1 right after a packet's 13 bytes continues in step. Nothing is ever
// guessed:
//   - a byte other than 1 where a packet must start (after an idle line, or
//     right after a packet) begins a run of dropped bytes that lasts until the
//     next idle gap, the next point known to be a boundary;
//   - a packet that an idle gap cuts short is dropped whole.
// Each dropped run is reported once, with its bytes, when the idle gap that
// ends it is noticed: either when the next bytes arrive (after a look that
// found the line quiet for kIdleGap) or when the owner calls Idle(now) with
// the line quiet for kIdleGap. A reader that calls Idle each time it finds the
// line empty has a trailing cut-short packet reported without waiting for
// more bytes; pending() says whether anything waits for such a gap.
//
// Bytes are stamped when they are read, which can be later than they came.
// Each read comes with its window: the bytes came after `since`, when the
// reader last found the line empty, and by `at`, when it read them. On a real
// line bytes come no closer than the line's time per byte; on a
// pseudo-terminal they take no time, and the time per byte is 0. A read that
// holds more bytes than the line could carry since `since` was held up below
// the reader (a driver's or an adapter's buffer), and its bytes may have come
// any time after the byte read last. Within its window:
//   - if no idle gap can fit among the read's bytes, they are dated back from
//     the read's time by the time per byte (never before the byte read last)
//     and framed;
//   - if one can (a read held up longer than the gap, or a burst from below
//     after a pause), or if it cannot be told whether a gap came before the
//     first byte where that would change what is framed, nothing is guessed:
//     the read's bytes, with any part packet before them, are reported as
//     unsure, never as a packet, and so is everything up to the next idle gap
//     that is certain, the next point known to be a boundary.
//
// Plain C++: the framer is fed (time, bytes) and never touches a port.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sequence/frame_packet.h"

namespace monitor {

class PacketFramer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kIdleGap{2};
  // A dropped run keeps this many of its bytes to show; the count is whole.
  static constexpr std::size_t kShownDroppedBytes = 2 * sequence::kPacketSize;

  enum class Fault {
    kNoIdleYet,           // read before the line was first seen idle
    kNoStartAfterIdle,    // the first byte after an idle line was not 1
    kNoStartAfterPacket,  // the byte right after a packet was not 1
    kCutShort,            // an idle gap came before the packet's 13th byte
  };

  struct Dropped {
    Fault fault;
    Clock::time_point at;             // the latest the run's first byte can have come
    std::size_t count = 0;            // bytes dropped in all
    std::vector<std::uint8_t> bytes;  // the first kShownDroppedBytes of them
  };

  // Bytes that may or may not be packets: an idle gap may lie among them.
  struct Unsure {
    Clock::time_point at;             // the latest the run's first byte can have come
    std::size_t count = 0;            // bytes in all
    std::vector<std::uint8_t> bytes;  // the first kShownDroppedBytes of them
  };

  class Reporter {
   public:
    virtual ~Reporter() = default;
    // A whole packet; `at` is when its first byte was read.
    virtual void Packet(Clock::time_point at, const sequence::FramePacket& packet) = 0;
    // Bytes that could not be framed, once per run.
    virtual void Malformed(const Dropped& dropped) = 0;
    // Bytes that were not framed because the reads cannot tell where the
    // line's gaps were, once per run.
    virtual void Unsure(const Unsure& unsure) = 0;
  };

  // The line counts as quiet since `start`: a 1 read kIdleGap or more after
  // it starts a packet, while bytes that were already waiting (read sooner)
  // may be the tail of a packet sent before listening began.
  PacketFramer(Reporter& reporter, Clock::time_point start, Clock::duration byteTime = Clock::duration::zero());

  // Bytes read together at `at` that came after `since`, when the reader last
  // found the line empty; times never go backwards.
  void Feed(Clock::time_point since, Clock::time_point at, const std::uint8_t* data, std::size_t size);
  // Nothing more was read up to `now`: ends a cut-short packet or a dropped
  // run if the line has been quiet for kIdleGap by then.
  void Idle(Clock::time_point now);
  // True while a part packet, a dropped run or an unsure run waits for its end.
  bool pending() const {
    return state_ == State::kInPacket || state_ == State::kDropping || state_ == State::kUnsure;
  }
  // While pending(), the first time at which Idle ends what waits, the line
  // being quiet until then.
  Clock::time_point gapEndsAt() const { return last_ + kIdleGap; }

 private:
  enum class State { kNotYetIdle, kIdle, kInStep, kInPacket, kDropping, kUnsure };

  void EndAtGap();
  void Take(Clock::time_point at, std::uint8_t byte);
  void StartDropping(Fault fault, Clock::time_point at, std::uint8_t byte);
  void TakeUnsure(Clock::time_point at, const std::uint8_t* data, std::size_t size);
  static void Keep(std::vector<std::uint8_t>& shown, std::size_t& count, const std::uint8_t* data, std::size_t size);

  Reporter& reporter_;
  Clock::duration byteTime_;
  State state_ = State::kNotYetIdle;
  Clock::time_point last_;  // the latest the last byte can have come, or the start
  sequence::FramePacket packet_{};
  std::size_t filled_ = 0;
  Clock::time_point packetAt_{};
  Dropped dropped_{};
  Unsure unsure_{};
};

// The words for a fault, wherever dropped bytes are shown.
const char* FaultText(PacketFramer::Fault fault);

}  // namespace monitor
