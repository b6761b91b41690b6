#include "monitor/dump_printer.h"

#include "sequence/number_text.h"

namespace monitor {

using sequence::HexDigits;

std::string PacketLine(long long ms, const sequence::FramePacket& packet) {
  return std::to_string(ms) + ' ' + HexDigits(packet.data(), packet.size());
}

std::string MalformedLine(long long ms, const PacketFramer::Dropped& dropped) {
  std::string line = "malformed " + std::to_string(ms) + ' ' + std::to_string(dropped.count) +
                     (dropped.count == 1 ? " byte " : " bytes ") + HexDigits(dropped.bytes.data(), dropped.bytes.size());
  if (dropped.count > dropped.bytes.size()) line += "...";
  return line + ": " + FaultText(dropped.fault);
}

void DumpPrinter::Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) {
  Print(PacketLine(MillisecondsAt(at), packet));
}

void DumpPrinter::Malformed(const PacketFramer::Dropped& dropped) {
  Print(MalformedLine(MillisecondsAt(dropped.at), dropped));
}

long long DumpPrinter::MillisecondsAt(PacketFramer::Clock::time_point at) {
  if (!origin_) origin_ = at;
  return std::chrono::duration_cast<std::chrono::milliseconds>(at - *origin_).count();
}

void DumpPrinter::Print(const std::string& line) {
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace monitor
