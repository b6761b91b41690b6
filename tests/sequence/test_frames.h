#pragma once
// Building frames for the tests: lamp patterns from known byte values, so a
// test states the bytes it expects and the bit text is derived from them.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "sequence/frame_packet.h"
#include "sequence/frame_record.h"

namespace sequence::testing_frames {

inline std::string Bits(const std::vector<std::uint8_t>& bytes) {
  std::string bits;
  for (std::uint8_t b : bytes) bits += std::bitset<8>(b).to_string();
  return bits;
}

// Written out here rather than with MakeFrameRecord, which is under test.
inline std::string Record(const std::string& header, const std::string& a, const std::string& b,
                          const std::string& c) {
  const char sep = kFieldSeparator;
  return header + sep + a + sep + b + sep + c + sep;
}

// The start byte, then `data`, then zeros up to twelve data bytes.
inline FramePacket Packet(const std::vector<std::uint8_t>& data) {
  FramePacket packet{};
  packet[0] = 1;
  for (std::size_t i = 0; i < data.size() && i < kDataBytes; ++i) packet[kStartSize + i] = data[i];
  return packet;
}

}  // namespace sequence::testing_frames
