#include "monitor/packet_framer.h"

#include <algorithm>

namespace monitor {

PacketFramer::PacketFramer(Reporter& reporter, Clock::time_point start, Clock::duration byteTime)
    : reporter_(reporter), byteTime_(byteTime), last_(start) {}

void PacketFramer::Feed(Clock::time_point since, Clock::time_point at, const std::uint8_t* data,
                        std::size_t size) {
  if (size == 0) return;
  // The line's time from the read's first byte to its last, at the closest they can come.
  const Clock::duration span = static_cast<Clock::rep>(size - 1) * byteTime_;
  Clock::time_point from = std::max(since, last_);
  if (at - from < span) from = last_;  // more than the line could carry since the reader looked: held up below
  if (from - last_ >= kIdleGap) EndAtGap();  // the line was seen quiet for a gap before these came

  const Clock::time_point latestFirst = std::max(last_, at - span);
  // The widest pause there can be between two of the read's bytes, the others back to back.
  const bool gapMayBeWithin = size >= 2 && (at - from) - (span - byteTime_) >= kIdleGap;
  // Whether the first byte follows a gap decides what it is only where a packet or a run is under way.
  const bool gapBeforeMatters =
      state_ == State::kNotYetIdle || state_ == State::kInPacket || state_ == State::kDropping;
  const bool gapMayBeBefore = latestFirst - last_ >= kIdleGap && from - last_ < kIdleGap;
  if (state_ == State::kUnsure || gapMayBeWithin || (gapMayBeBefore && gapBeforeMatters)) {
    TakeUnsure(latestFirst, data, size);
    last_ = at;
    return;
  }

  for (std::size_t i = 0; i < size; ++i) {
    // The latest this byte can have come, with the rest of the read behind it on the line.
    const auto came = std::max(last_, at - static_cast<Clock::rep>(size - 1 - i) * byteTime_);
    if (came - last_ >= kIdleGap) EndAtGap();
    last_ = came;
    Take(came, data[i]);
  }
}

void PacketFramer::Idle(Clock::time_point now) {
  if (now - last_ >= kIdleGap) EndAtGap();
}

void PacketFramer::EndAtGap() {
  if (state_ == State::kInPacket) {
    dropped_ = Dropped{Fault::kCutShort, packetAt_, filled_, {packet_.begin(), packet_.begin() + filled_}};
    state_ = State::kDropping;
  }
  if (state_ == State::kDropping) reporter_.Malformed(dropped_);
  if (state_ == State::kUnsure) reporter_.Unsure(unsure_);
  state_ = State::kIdle;
}

void PacketFramer::Take(Clock::time_point at, std::uint8_t byte) {
  switch (state_) {
    case State::kNotYetIdle:
      StartDropping(Fault::kNoIdleYet, at, byte);
      break;
    case State::kIdle:
    case State::kInStep:
      if (byte == sequence::kStartOfFrame) {
        packet_[0] = byte;
        filled_ = 1;
        packetAt_ = at;
        state_ = State::kInPacket;
      } else {
        StartDropping(state_ == State::kIdle ? Fault::kNoStartAfterIdle : Fault::kNoStartAfterPacket, at, byte);
      }
      break;
    case State::kInPacket:
      packet_[filled_++] = byte;
      if (filled_ == sequence::kPacketSize) {
        state_ = State::kInStep;
        reporter_.Packet(packetAt_, packet_);
      }
      break;
    case State::kDropping:
      Keep(dropped_.bytes, dropped_.count, &byte, 1);
      break;
    case State::kUnsure:
      Keep(unsure_.bytes, unsure_.count, &byte, 1);
      break;
  }
}

void PacketFramer::TakeUnsure(Clock::time_point at, const std::uint8_t* data, std::size_t size) {
  switch (state_) {
    case State::kUnsure:
      break;
    case State::kInPacket:
      // Whether the rest of that packet is among these bytes cannot be told either.
      unsure_ = Unsure{packetAt_, 0, {}};
      Keep(unsure_.bytes, unsure_.count, packet_.data(), filled_);
      break;
    case State::kDropping:
      // What was dropped so far was wrong for sure; only where its run ends is unknown.
      reporter_.Malformed(dropped_);
      unsure_ = Unsure{at, 0, {}};
      break;
    case State::kNotYetIdle:
    case State::kIdle:
    case State::kInStep:
      unsure_ = Unsure{at, 0, {}};
      break;
  }
  Keep(unsure_.bytes, unsure_.count, data, size);
  state_ = State::kUnsure;
}

void PacketFramer::Keep(std::vector<std::uint8_t>& shown, std::size_t& count, const std::uint8_t* data,
                        std::size_t size) {
  count += size;
  const std::size_t room = kShownDroppedBytes - std::min(kShownDroppedBytes, shown.size());
  shown.insert(shown.end(), data, data + std::min(room, size));
}

void PacketFramer::StartDropping(Fault fault, Clock::time_point at, std::uint8_t byte) {
  dropped_ = Dropped{fault, at, 1, {byte}};
  state_ = State::kDropping;
}

const char* FaultText(PacketFramer::Fault fault) {
  switch (fault) {
    case PacketFramer::Fault::kNoIdleYet:
      return "bytes were already on the line when listening began";
    case PacketFramer::Fault::kNoStartAfterIdle:
      return "the first byte after an idle line is not the start byte 1";
    case PacketFramer::Fault::kNoStartAfterPacket:
      return "the byte right after a packet is not the start byte 1";
    case PacketFramer::Fault::kCutShort:
      return "the packet was cut short by an idle line";
  }
  return "";
}

}  // namespace monitor
