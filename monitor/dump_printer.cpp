#include "monitor/dump_printer.h"

namespace monitor {
namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace

std::string PacketLine(long long ms, const sequence::FramePacket& packet) {
  return std::to_string(ms) + ' ' + Hex(packet.data(), packet.size());
}

std::string MalformedLine(long long ms, const PacketFramer::Dropped& dropped) {
  std::string line = "malformed " + std::to_string(ms) + ' ' + std::to_string(dropped.count) +
                     (dropped.count == 1 ? " byte " : " bytes ") + Hex(dropped.bytes.data(), dropped.bytes.size());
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
