#pragma once
// The frame packet: the only thing ever sent to the light controller.
//
// A start byte of 1, then the frame's twelve data bytes, 96 lamps at one bit
// each. No length, no checksum, no escaping: a data byte may itself be 1.

#include <array>
#include <cstddef>
#include <cstdint>

namespace sequence {

inline constexpr std::uint8_t kStartOfFrame = 1;
inline constexpr std::size_t kStartSize = 1;
inline constexpr std::size_t kDataBytes = 12;
inline constexpr std::size_t kPacketSize = kStartSize + kDataBytes;
static_assert(kPacketSize == 13, "the controller expects 13-byte packets");

inline constexpr std::size_t kDigitsPerByte = 8;
inline constexpr std::size_t kLampCount = kDataBytes * kDigitsPerByte;  // 96

using FramePacket = std::array<std::uint8_t, kPacketSize>;

// How long a packet takes on a line of `baud` carrying `bitsPerByte` bits a
// byte (start, data, parity and stop bits).
constexpr double PacketSendMs(double baud, double bitsPerByte) {
  return static_cast<double>(kPacketSize) * bitsPerByte * 1000.0 / baud;
}

// The line runs at 19200 baud with a start and a stop bit around each byte,
// so a packet takes about 6.8 ms to send: a frame cannot be shorter than that.
inline constexpr int kLineBaud = 19200;
inline constexpr int kLineBitsPerByte = 10;
inline constexpr double kPacketSendMs = PacketSendMs(kLineBaud, kLineBitsPerByte);

}  // namespace sequence
