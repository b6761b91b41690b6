/*
 * Pins down the exact text of the monitor's dump lines, how printing stops once a write fails, and
 * how command-line arguments become options or a refusal. The line tests call the formatting
 * functions directly with hand-made packets and byte runs. In the printer test, reports go through
 * a DumpPrinter to a sink that starts refusing lines, and the sink's reason comes back through the
 * printer's callback. The option test runs a table of argument lists through one parser, whose
 * result is a variant. Expected texts are written out in full, so any change of wording or spacing
 * shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/dump_printer.h"
#include "monitor/monitor_options.h"

namespace {

using monitor::PacketFramer;

TEST(DumpLinesTest, PacketsAndDroppedRunsReadAsTheyCame) {
  // The time stays decimal, while each byte becomes two lowercase hex digits with leading zeros
  // kept, so 13 bytes give 26 digits: 0x0A ends the line as 0a.
  EXPECT_EQ(monitor::PacketLine(1234, {1, 0x80, 0x01, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x0A}),
            "1234 01800100ff000000000000000a");

  // The count is given apart from the stored bytes, and a count of 1 must read "byte", not
  // "bytes".
  PacketFramer::Dropped one{PacketFramer::Fault::kNoStartAfterIdle, {}, 1, {0xFE}};
  EXPECT_EQ(monitor::MalformedLine(7, one),
            "malformed 7 1 byte fe: the first byte after an idle line is not the start byte 1");

  PacketFramer::Dropped cut{PacketFramer::Fault::kCutShort, {}, 3, {0x01, 0x02, 0x03}};
  EXPECT_EQ(monitor::MalformedLine(0, cut), "malformed 0 3 bytes 010203: the packet was cut short by an idle line");

  // A long run shows its first bytes and counts them all.
  PacketFramer::Dropped run{PacketFramer::Fault::kNoStartAfterPacket,
                            {},
                            500,
                            std::vector<std::uint8_t>(PacketFramer::kShownDroppedBytes, 0xAA)};
  // Only the stored bytes are shown: 52 digits are 26 bytes of 0xAA, and the dots stand for the
  // rest of the 500.
  EXPECT_EQ(monitor::MalformedLine(40, run), "malformed 40 500 bytes " + std::string(52, 'a') +
                                                 "...: the byte right after a packet is not the start byte 1");

  // Unsure runs read as dropped ones, on a line of their own kind.
  PacketFramer::Unsure unsure{{}, 3, {0x01, 0x80, 0x01}};
  EXPECT_EQ(monitor::UnsureLine(9, unsure),
            "unsure 9 3 bytes 018001: read together after a hold-up, so an idle gap may lie among them or just before "
            "them");
}

// Takes lines until it is told to fail, then fails every write.
class FailingSink : public monitor::LineSink {
 public:
  explicit FailingSink(std::size_t lines) : left_(lines) {}
  bool Write(const std::string& line, std::string& error) override {
    // Counted before the refusal, so a failed write is a try too; only lines that were taken reach
    // the written text.
    ++tries;
    if (left_ == 0) {
      error = "No space left on device";
      return false;
    }
    --left_;
    written += line;
    return true;
  }
  std::string written;
  int tries = 0;

 private:
  std::size_t left_;
};

TEST(DumpPrinterTest, StopsAtTheFirstLineThatCannotBeWrittenAndSaysSoOnce) {
  // Room for two lines: the path and the first packet. The packet at 100 ms is the third try and
  // fails.
  FailingSink sink(2);
  std::vector<std::string> failures;
  monitor::DumpPrinter printer(sink, [&](const std::string& reason) { failures.push_back(reason); });
  const PacketFramer::Clock::time_point start{};
  const sequence::FramePacket packet = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A};

  EXPECT_TRUE(printer.Print("/dev/pts/7"));
  printer.Packet(start, packet);
  printer.Packet(start + std::chrono::milliseconds(100), packet);  // the disk is full from here
  printer.Malformed({PacketFramer::Fault::kNoStartAfterIdle, start + std::chrono::milliseconds(200), 1, {0xFE}});
  // Packet and Malformed return nothing here, so Print's result is how a caller sees that the
  // printer has stopped.
  EXPECT_FALSE(printer.Print("more"));

  EXPECT_EQ(sink.written, "/dev/pts/7\n0 0100000000000000000000000a\n");
  EXPECT_EQ(failures, std::vector<std::string>{"No space left on device"});
  EXPECT_EQ(sink.tries, 3) << "nothing is tried after the first failure, so no later line follows a lost one";
}

TEST(MonitorOptionsTest, ReadsTheDeviceAndDumpOrRefusesWithTheReason) {
  struct Case {
    std::vector<std::string> arguments;
    bool dump;
    std::string device;
    std::string error;  // empty when the arguments are good
    // The defaults let rows that use neither option leave out the last two values.
    bool withOrvanelle = false;
    bool virtualPort = false;
  };
  const std::string ownTerminalOnly =
      "--with-orvanelle starts Orvanelle into the window's own terminal: no --dump, no --virtual, no DEVICE";
  const Case cases[] = {
      {{}, false, "", ""},
      {{"--dump"}, true, "", ""},
      {{"/dev/ttyUSB1"}, false, "/dev/ttyUSB1", ""},
      {{"COM4", "--dump"}, true, "COM4", ""},
      {{"--with-orvanelle"}, false, "", "", true},
      {{"--dump", "--virtual", "COM5"}, true, "COM5", "", false, true},
      {{"--virtual"}, false, "", "", false, true},
      {{"--dmup"}, false, "", "unknown option --dmup"},
      {{"/dev/ttyUSB1", "/dev/ttyUSB2"}, false, "", "one device at most, not both /dev/ttyUSB1 and /dev/ttyUSB2"},
      {{"--with-orvanelle", "--dump"}, false, "", ownTerminalOnly},
      {{"/dev/ttyUSB1", "--with-orvanelle"}, false, "", ownTerminalOnly},
      {{"--with-orvanelle", "--virtual"}, false, "", ownTerminalOnly},
  };
  for (const Case& c : cases) {
    const auto parsed = monitor::ParseMonitorOptions(c.arguments);
    // The empty error picks the expected alternative. Each ASSERT comes before std::get, which
    // would throw on the wrong one.
    if (c.error.empty()) {
      ASSERT_TRUE(std::holds_alternative<monitor::MonitorOptions>(parsed)) << c.device;
      EXPECT_EQ(std::get<monitor::MonitorOptions>(parsed).dump, c.dump);
      EXPECT_EQ(std::get<monitor::MonitorOptions>(parsed).device, c.device);
      EXPECT_EQ(std::get<monitor::MonitorOptions>(parsed).withOrvanelle, c.withOrvanelle);
      EXPECT_EQ(std::get<monitor::MonitorOptions>(parsed).virtualPort, c.virtualPort);
    } else {
      ASSERT_TRUE(std::holds_alternative<monitor::UsageError>(parsed)) << c.error;
      EXPECT_EQ(std::get<monitor::UsageError>(parsed).message, c.error);
    }
  }
  // Help wins even beside a valid option, and is an alternative of its own that the table has no
  // column for.
  EXPECT_TRUE(std::holds_alternative<monitor::ShowHelp>(monitor::ParseMonitorOptions({"--dump", "--help"})));
}

}  // namespace
