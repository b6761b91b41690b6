#pragma once
// The monitor's --dump output: one line per packet or dropped run, for
// scripts and tests to read.
//
//   <ms> <26 hex digits>                          a packet
//   malformed <ms> <n> bytes <hex>: <what is wrong>   bytes that could not be framed
//
// <ms> counts whole milliseconds from the first line's time (the first
// packet's, unless dropped bytes came before it). A run of more than
// PacketFramer::kShownDroppedBytes shows that many bytes, then "...".

#include <cstdio>
#include <optional>
#include <string>

#include "monitor/packet_framer.h"

namespace monitor {

std::string PacketLine(long long ms, const sequence::FramePacket& packet);
std::string MalformedLine(long long ms, const PacketFramer::Dropped& dropped);

// Prints each line to `out` and flushes it at once.
class DumpPrinter : public PacketFramer::Reporter {
 public:
  explicit DumpPrinter(std::FILE* out) : out_(out) {}

  void Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) override;
  void Malformed(const PacketFramer::Dropped& dropped) override;

 private:
  long long MillisecondsAt(PacketFramer::Clock::time_point at);
  void Print(const std::string& line);

  std::FILE* out_;
  std::optional<PacketFramer::Clock::time_point> origin_;
};

}  // namespace monitor
