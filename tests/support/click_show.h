#pragma once
// A show set to a click track: `frames` frames of `delayMs` each, frame k
// (from 0) lighting lamp k alone, and a music comment naming the song, so
// each frame's packet tells which frame it is and each click falls on a
// frame's start.

#include <optional>
#include <string>

#include "sequence/frame_packet.h"

inline std::string ClickShow(int frames, int delayMs, const std::string& song) {
  std::string text = "# A lamp a click\n# music: " + song + "\n";
  for (int k = 0; k < frames; ++k) {
    std::string lamps(32, '0');
    lamps[static_cast<std::size_t>(k % 32)] = '1';
    text += "@" + std::to_string(delayMs) + "\n" + lamps + "\n" + std::string(32, '0') + "\n" + std::string(32, '0') + "\n\n";
  }
  return text;
}

// Which frame of a ClickShow a packet is (its lamp), if it is one.
inline std::optional<int> ClickShowFrame(const sequence::FramePacket& packet) {
  for (int byte = 1; byte <= 4; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      if (packet[static_cast<std::size_t>(byte)] & (0x80 >> bit)) return (byte - 1) * 8 + bit;
    }
  }
  return std::nullopt;
}
