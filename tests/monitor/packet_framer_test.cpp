/*
 * Plays scripted reads of a serial line into a packet framer and compares what it reports with
 * what is expected, all as text. Each scripted read becomes one Feed or Idle call at an exact time
 * after a fixed start, so nothing sleeps or depends on the real clock. The recorder turns the
 * framer's callbacks into lines through the same helpers that write the expected lines, so one
 * comparison of two vectors checks kind, time, content and order together.
 */
#include "monitor/packet_framer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "monitor/dump_printer.h"

namespace {

using monitor::PacketFramer;
using Clock = PacketFramer::Clock;
using Fault = PacketFramer::Fault;
using Bytes = std::vector<std::uint8_t>;
using sequence::FramePacket;

// A fixed origin, not the current time, so that the times in the reports are the same on every
// run.
const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);

Clock::time_point At(double ms) {
  return kStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

// The third byte equals the start byte and the fourth is 0x00, so cutting the packet after three
// bytes leaves a rest that cannot pass for a packet's start.
const FramePacket kA = {1, 0x80, 0x01, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
const FramePacket kOnes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // every data byte a start byte
const FramePacket kB = {1, 0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0x03};

// The range is half open: Of(kA, 0, 4), Of(kA, 4, 10) and Of(kA, 10) give 4, 6 and 3 bytes,
// together the whole packet of 13.
Bytes Of(const FramePacket& packet, std::size_t from = 0, std::size_t to = sequence::kPacketSize) {
  return Bytes(packet.begin() + from, packet.begin() + to);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Rounds to whole microseconds, since expected times come from floating-point sums and recorded
// ones from clock ticks: 5 - 2 * 0.521 ms reads 3958us on both sides. Truncating could make them
// differ by one.
std::string Packet(double ms, const FramePacket& packet) {
  return "packet " + std::to_string(std::lround(ms * 1000)) + "us " + monitor::PacketLine(0, packet).substr(2);
}

// The count is that of the whole dropped run, which may be longer than the bytes kept from it.
std::string Dropped(double ms, std::size_t count, Fault fault) {
  return "malformed " + std::to_string(std::lround(ms * 1000)) + "us " + std::to_string(count) +
         " bytes: " + monitor::FaultText(fault);
}

// An unsure run as reported: its count, and its bytes as far as they are kept.
std::string Unsure(double ms, std::size_t count, const Bytes& bytes) {
  std::string hex;
  for (std::size_t i = 0; i < std::min(bytes.size(), PacketFramer::kShownDroppedBytes); ++i) {
    // Two hex digits and the terminating zero; a byte never needs more.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    hex += digits;
  }
  return "unsure " + std::to_string(std::lround(ms * 1000)) + "us " + std::to_string(count) + " bytes " + hex;
}
// For a run given in full: the count is taken before the text is cut to the bytes that are kept.
std::string Unsure(double ms, const Bytes& bytes) { return Unsure(ms, bytes.size(), bytes); }

// Its methods Packet and Unsure hide the free functions of the same names, so the calls to those
// need the leading "::". Dropped is not hidden and needs none.
class Recorder : public PacketFramer::Reporter {
 public:
  void Packet(Clock::time_point at, const FramePacket& packet) override { events.push_back(::Packet(Ms(at), packet)); }
  void Malformed(const PacketFramer::Dropped& dropped) override {
    // Checked here because the text shows only the count: the kept bytes must be the whole run, or
    // exactly the limit when the run is longer.
    EXPECT_EQ(dropped.bytes.size(), std::min(dropped.count, PacketFramer::kShownDroppedBytes));
    events.push_back(Dropped(Ms(dropped.at), dropped.count, dropped.fault));
  }
  void Unsure(const PacketFramer::Unsure& unsure) override {
    EXPECT_EQ(unsure.bytes.size(), std::min(unsure.count, PacketFramer::kShownDroppedBytes));
    events.push_back(::Unsure(Ms(unsure.at), unsure.count, unsure.bytes));
  }
  std::vector<std::string> events;

 private:
  // Undoes At, so that recorded times are milliseconds after kStart like those in the cases.
  static double Ms(Clock::time_point at) { return std::chrono::duration<double, std::milli>(at - kStart).count(); }
};

// A read of `bytes` at `ms`, by a reader that last found the line empty
// `heldMs` before; no bytes means the reader found the line quiet up to then.
struct Read {
  double ms;
  Bytes bytes;
  // With ms 30 and heldMs 20 the framer is told that the line was last found empty at 10 ms and
  // read at 30 ms. Zero makes both times the same.
  double heldMs = 0;
};

struct Case {
  const char* name;
  std::vector<Read> reads;
  std::vector<std::string> expected;
  // The time one byte takes on the line. At zero, all bytes of a read carry the read's own time;
  // at 521us, the first of 20 bytes read at 30 ms came 19 byte times earlier, at 20.101 ms.
  std::chrono::microseconds byteTime{0};
};

// Nothing flushes the framer at the end of a case, so a case that expects an unfinished run to be
// reported must have a later read, often an empty one, to close it.
TEST(PacketFramerTest, FramesByIdleGapsAndReportsWhatCannotBeFramed) {
  // A packet carries the time of its first byte, not of its last: the one split over reads at 5,
  // 5.5 and 6 ms is reported at 5 ms. After a wrong byte the rest of the run is dropped with it,
  // even a good packet, hence 1 + 13 = 14 bytes.
  const Case cases[] = {
      {"a packet after the line was quiet", {{5, Of(kA)}}, {Packet(5, kA)}},
      {"data bytes equal to 1", {{5, Of(kOnes)}, {20, Of(kA)}}, {Packet(5, kOnes), Packet(20, kA)}},
      {"packets back to back with no gap, in one read",
       {{5, Join({Of(kA), Of(kOnes), Of(kB)})}},
       {Packet(5, kA), Packet(5, kOnes), Packet(5, kB)}},
      {"packets back to back over reads closer than the gap",
       {{5, Of(kA)}, {6, Of(kOnes)}, {7.5, Of(kB)}},
       {Packet(5, kA), Packet(6, kOnes), Packet(7.5, kB)}},
      {"one packet split over several reads",
       {{5, Of(kA, 0, 4)}, {5.5, Of(kA, 4, 10)}, {6, Of(kA, 10)}},
       {Packet(5, kA)}},
      {"a packet cut short, noticed when the next one comes",
       {{5, Of(kA, 0, 6)}, {20, Of(kB)}},
       {Dropped(5, 6, Fault::kCutShort), Packet(20, kB)}},
      {"a packet cut short at the end, noticed once the line has been quiet long enough",
       {{5, Of(kOnes, 0, 6)}, {6.5, {}}, {7, {}}, {9, {}}},
       {Dropped(5, 6, Fault::kCutShort)}},
      {"noise before the first packet",
       {{5, {0xFF, 0x00, 0x01}}, {20, Of(kA)}},
       {Dropped(5, 3, Fault::kNoStartAfterIdle), Packet(20, kA)}},
      {"noise right before a packet takes the packet with it",
       {{5, Join({{0xFF}, Of(kA)})}, {20, Of(kA)}},
       {Dropped(5, 14, Fault::kNoStartAfterIdle), Packet(20, kA)}},
      {"a wrong byte where the next packet should start drops all up to the gap",
       {{5, Join({Of(kA), {0x00}, Of(kB)})}, {30, Of(kA)}},
       {Packet(5, kA), Dropped(5, 14, Fault::kNoStartAfterPacket), Packet(30, kA)}},
      {"the tail of a packet already waiting when listening began",
       {{0.5, Join({Of(kB, 5), Of(kA)})}, {20, Of(kB)}},
       {Dropped(0.5, 21, Fault::kNoIdleYet), Packet(20, kB)}},
      {"a late read on a real line holds bytes that came without a gap",
       {{5, Of(kA, 0, 3), 1.5}, {9, Of(kA, 3)}},
       {Packet(5 - 2 * 0.521, kA)},  // its first byte came two byte times before the first read
       std::chrono::microseconds(521)},
      {"the same reads from a pseudo-terminal hold a gap",
       {{5, Of(kA, 0, 3)}, {9, Of(kA, 3)}, {20, {}}},
       {Dropped(5, 3, Fault::kCutShort), Dropped(9, 10, Fault::kNoStartAfterIdle)}},
      // A reader held up longer than a gap cannot tell where the gaps were: it frames nothing until one is certain.
      {"a held-up read: a packet cut short, an idle gap and a good packet, read together",
       {{30, Join({Of(kA, 0, 7), Of(kB)}), 20}, {31, Of(kA)}, {40, {}}, {60, Of(kB)}},
       {Unsure(30, Join({Of(kA, 0, 7), Of(kB), Of(kA)})), Packet(60, kB)}},
      {"the same held-up read on a real line",
       {{30, Join({Of(kA, 0, 7), Of(kB)}), 20}, {40, {}}},
       {Unsure(30 - 19 * 0.521, Join({Of(kA, 0, 7), Of(kB)}))},
       std::chrono::microseconds(521)},
      {"a read held up less than a gap is framed",
       {{5, Join({Of(kA), Of(kOnes)}), 1.5}},
       {Packet(5, kA), Packet(5, kOnes)}},
      {"a part packet the line was then seen quiet after is cut short, held-up read or not",
       {{5, Of(kA, 0, 4)}, {30, Of(kB), 20}, {40, {}}},
       {Dropped(5, 4, Fault::kCutShort), Unsure(30, Of(kB))}},
      {"a held-up read takes the part packet before it along",
       {{5, Of(kA, 0, 4)}, {30, Join({Of(kA, 4), Of(kB)}), 24}, {40, {}}},
       {Unsure(5, Join({Of(kA), Of(kB)}))}},
      {"a held-up read ends a dropped run where it began",
       {{5, {0xFF}}, {30, Of(kB), 20}, {40, {}}},
       {Dropped(5, 1, Fault::kNoStartAfterIdle), Unsure(30, Of(kB))}},
      {"whether a gap came before a read cannot be told, inside a packet",
       {{5, Of(kA, 0, 6)}, {8, Of(kA, 6), 1.5}, {20, {}}},
       {Unsure(5, Of(kA))}},
      {"nor after a packet, where it changes nothing",
       {{5, Of(kA)}, {8, Of(kB), 1.5}},
       {Packet(5, kA), Packet(8, kB)}},
      {"a real port handing over a packet in one burst after a pause",
       {{10, {}}, {20, Of(kA)}, {30, {}}},
       {Unsure(20 - 12 * 0.521, Of(kA))},
       std::chrono::microseconds(521)},
      // A named pseudo-terminal, or a virtual null-modem pair, takes no line time: what arrives together came so.
      {"a line taking no time hands over each packet whole, on its own, at the show's pace",
       {{10, {}}, {20, Of(kA), 0.5}, {30, Of(kOnes), 0.5}, {40, Of(kB), 0.5}, {50, {}}},
       {Packet(20, kA), Packet(30, kOnes), Packet(40, kB)}},
      {"the same line read late: two packets and the gap between them, read together",
       {{20, Join({Of(kA), Of(kB)}), 15}, {40, {}}},
       {Unsure(20, Join({Of(kA), Of(kB)}))}},
      {"the same line read late, a packet's halves with a gap between them",
       {{5, {}}, {20, Of(kA), 15}, {40, {}}},
       {Unsure(20, Of(kA))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    // A new framer for each case, so no half-read packet carries over. The recorder is declared
    // first and so outlives the framer that reports to it.
    PacketFramer framer(recorder, kStart, c.byteTime);
    for (const Read& read : c.reads) {
      if (read.bytes.empty()) {
        framer.Idle(At(read.ms));
      } else {
        // The first time is when the line was last found empty, the second when the bytes were
        // read; the span between them is what may hide a gap.
        framer.Feed(At(read.ms - read.heldMs), At(read.ms), read.bytes.data(), read.bytes.size());
      }
    }
    EXPECT_EQ(recorder.events, c.expected);
  }
}

// Follows one framer through waiting, done and waiting again: 5 bytes leave a part, the other 8
// complete the 13.
TEST(PacketFramerTest, AWaitingPartIsPendingUntilTheGapEndsIt) {
  Recorder recorder;
  PacketFramer framer(recorder, kStart);
  const Bytes head = Of(kA, 0, 5);
  framer.Feed(At(5), At(5), head.data(), head.size());
  EXPECT_TRUE(framer.pending());
  const Bytes rest = Of(kA, 5);
  framer.Feed(At(6), At(6), rest.data(), rest.size());
  EXPECT_FALSE(framer.pending()) << "a whole packet waits for nothing";
  // Comes 0.5 ms after the packet, too soon for a gap, so it stands where a start byte is due and
  // the fault is kNoStartAfterPacket, not kNoStartAfterIdle.
  const Bytes noise = {0x7F};
  framer.Feed(At(6.5), At(6.5), noise.data(), noise.size());
  EXPECT_TRUE(framer.pending());
  // 2.5 ms of quiet is long enough to end the run, which reports the stray byte and leaves nothing
  // pending.
  framer.Idle(At(9));
  EXPECT_FALSE(framer.pending());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{Packet(5, kA), Dropped(6.5, 1, Fault::kNoStartAfterPacket)}));
}

}  // namespace
