#include "monitor/packet_framer.h"

#include <algorithm>

namespace monitor {

PacketFramer::PacketFramer(Reporter& reporter, Clock::time_point start, Clock::duration byteTime)
    : reporter_(reporter), byteTime_(byteTime), last_(start) {}

void PacketFramer::Feed(Clock::time_point at, const std::uint8_t* data, std::size_t size) {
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
      ++dropped_.count;
      if (dropped_.bytes.size() < kShownDroppedBytes) dropped_.bytes.push_back(byte);
      break;
  }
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
