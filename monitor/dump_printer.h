#pragma once
// The monitor's --dump output: one line per packet or run of bytes, for
// scripts and tests to read.
//
//   <ms> <26 hex digits>                              a packet
//   malformed <ms> <n> bytes <hex>: <what is wrong>   bytes that could not be framed
//   unsure <ms> <n> bytes <hex>: <why>                bytes not framed: a gap may lie among them
//
// <ms> counts whole milliseconds from the first report's time (the first
// packet's, unless other bytes came before it). A run of more than
// PacketFramer::kShownDroppedBytes shows that many bytes, then "...".
//
// Each line goes out whole, in one write, and is checked: the first line that
// cannot be written ends the dump, so no line is lost unsaid or joined to
// another.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/packet_framer.h"

namespace monitor {

std::string PacketLine(long long ms, const sequence::FramePacket& packet);
std::string MalformedLine(long long ms, const PacketFramer::Dropped& dropped);
std::string UnsureLine(long long ms, const PacketFramer::Unsure& unsure);

// Where the lines go.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Puts `line`, its newline included, out whole; false, with the system's
  // reason in `error`, when it could not.
  virtual bool Write(const std::string& line, std::string& error) = 0;
};

class DumpPrinter : public PacketFramer::Reporter {
 public:
  // `failed` is called once, with the reason, for the first line that cannot
  // be written; nothing is written after it.
  DumpPrinter(LineSink& out, std::function<void(const std::string& reason)> failed)
      : out_(out), failed_(std::move(failed)) {}

  // A line of the program's own, such as the terminal's path; false once the
  // output has failed.
  bool Print(const std::string& line);

  void Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) override;
  void Malformed(const PacketFramer::Dropped& dropped) override;
  void Unsure(const PacketFramer::Unsure& unsure) override;

 private:
  long long MillisecondsAt(PacketFramer::Clock::time_point at);

  LineSink& out_;
  std::function<void(const std::string&)> failed_;
  bool broken_ = false;
  std::optional<PacketFramer::Clock::time_point> origin_;
};

}  // namespace monitor
