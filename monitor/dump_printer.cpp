/*
 * Turns the framer's reports into lines of text and writes them to the sink. Each report is timed
 * against an origin they share, formatted, and passed to Print, which writes nothing more once a
 * write has failed.
 */
#include "monitor/dump_printer.h"

#include "monitor/monitor_messages.h"
#include "text/number_text.h"

namespace monitor {
namespace {

using text::HexDigits;

// "<ms> <n> bytes <hex>[...]: <why>", the part a malformed and an unsure line share.
std::string RunText(long long ms, std::size_t count, const std::vector<std::uint8_t>& shown, const std::string& why) {
  std::string text = std::to_string(ms) + ' ' + std::to_string(count) + (count == 1 ? " byte " : " bytes ") +
                     HexDigits(shown.data(), shown.size());
  // `count` is the run's full length and `shown` the bytes kept of it: with 40 counted and 26
  // kept, the 26 are printed, then the dots.
  if (count > shown.size()) text += "...";
  return text + ": " + why;
}

}  // namespace

std::string PacketLine(long long ms, const sequence::FramePacket& packet) {
  return std::to_string(ms) + ' ' + HexDigits(packet.data(), packet.size());
}

std::string MalformedLine(long long ms, const PacketFramer::Dropped& dropped) {
  return "malformed " + RunText(ms, dropped.count, dropped.bytes, FaultText(dropped.fault));
}

std::string UnsureLine(long long ms, const PacketFramer::Unsure& unsure) {
  return "unsure " + RunText(ms, unsure.count, unsure.bytes, UnsureText());
}

bool DumpPrinter::Print(const std::string& line) {
  if (broken_) return false;
  std::string error;
  if (out_.Write(line + '\n', error)) return true;
  // Set before the callback, so a Print made from inside it returns false instead of writing
  // again.
  broken_ = true;
  failed_(error);
  return false;
}

void DumpPrinter::Packet(PacketFramer::Clock::time_point at, const sequence::FramePacket& packet) {
  Print(PacketLine(MillisecondsAt(at), packet));
}

void DumpPrinter::Malformed(const PacketFramer::Dropped& dropped) {
  Print(MalformedLine(MillisecondsAt(dropped.at), dropped));
}

void DumpPrinter::Unsure(const PacketFramer::Unsure& unsure) { Print(UnsureLine(MillisecondsAt(unsure.at), unsure)); }

long long DumpPrinter::MillisecondsAt(PacketFramer::Clock::time_point at) {
  // The first report of any kind sets the zero; lines given straight to Print do not.
  if (!origin_) origin_ = at;
  // The cast drops the fraction: 1.9 ms after the origin counts as 1.
  return std::chrono::duration_cast<std::chrono::milliseconds>(at - *origin_).count();
}

}  // namespace monitor
