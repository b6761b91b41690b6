// The relay between the reader's thread and the window's.
#include "monitor/line_reading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QObject>

namespace {

using monitor::PacketFramer;
using monitor::ReportRelay;

class Recorder : public PacketFramer::Reporter {
 public:
  void Packet(PacketFramer::Clock::time_point, const sequence::FramePacket& packet) override {
    numbers.push_back(packet[1] | packet[2] << 8);
  }
  void Malformed(const PacketFramer::Dropped&) override {}
  void Unsure(const PacketFramer::Unsure&) override {}
  std::vector<int> numbers;
};

// A reader that outpaces the window waits for it rather than queueing
// without end, and every report still comes, in order.
TEST(ReportRelayTest, AReaderOutpacingTheWindowWaitsForIt) {
  QObject context;
  Recorder window;
  ReportRelay relay(context, window, [](const QString&) {});
  constexpr int kSent = ReportRelay::kMostWaiting + 500;
  std::atomic<int> sent{0};
  std::thread reader([&] {
    for (int i = 0; i < kSent; ++i) {
      sequence::FramePacket packet{};
      packet[1] = static_cast<std::uint8_t>(i);
      packet[2] = static_cast<std::uint8_t>(i >> 8);
      relay.Packet({}, packet);
      relay.HandOver(std::chrono::steady_clock::now());
      ++sent;
    }
    // As a reader does on a line gone quiet: it wakes for what is still held.
    while (const auto by = relay.handOverBy()) {
      std::this_thread::sleep_until(*by);
      relay.HandOver(std::chrono::steady_clock::now());
    }
  });
  // The window's thread busy: nothing is taken.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (relay.waiting() < ReportRelay::kMostWaiting && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(relay.waiting(), ReportRelay::kMostWaiting);
  EXPECT_EQ(sent, ReportRelay::kMostWaiting) << "the reader went on queueing";

  while (sent < kSent || relay.waiting() > 0) QCoreApplication::processEvents();
  reader.join();

  ASSERT_EQ(window.numbers.size(), static_cast<std::size_t>(kSent));
  for (int i = 0; i < kSent; ++i) ASSERT_EQ(window.numbers[static_cast<std::size_t>(i)], i & 0xFFFF);
}

// A report after a quiet spell reaches the window at once; those that follow
// soon after wait, and come together, so a busy line wakes the window's
// thread once per screen refresh rather than once per packet. The window
// is told when each hand-over's reports are all in, to show them then.
TEST(ReportRelayTest, HandsReportsOverAtOnceAfterAQuietSpellThenTogether) {
  using Clock = ReportRelay::Clock;
  QObject context;
  Recorder window;
  std::vector<std::size_t> takenWith;  // the reports the window had each time it was told
  ReportRelay relay(context, window, [](const QString&) {}, [&] { takenWith.push_back(window.numbers.size()); });
  const auto Send = [&](int number, Clock::time_point at) {
    sequence::FramePacket packet{};
    packet[1] = static_cast<std::uint8_t>(number);
    relay.Packet(at, packet);
    relay.HandOver(at);
    QCoreApplication::processEvents();
  };
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(relay.handOverBy().has_value());
  Send(1, start);
  EXPECT_EQ(window.numbers, std::vector<int>{1}) << "the first report waited";
  for (int i = 2; i <= 4; ++i) Send(i, start + std::chrono::milliseconds(5 * (i - 1)));
  EXPECT_EQ(window.numbers, std::vector<int>{1}) << "reports soon after the first were not held";
  EXPECT_EQ(relay.handOverBy(), start + ReportRelay::kLongestHold);
  EXPECT_EQ(relay.waiting(), 3);
  Send(5, start + ReportRelay::kHandEvery);
  EXPECT_EQ(window.numbers, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(relay.handOverBy().has_value());
  EXPECT_EQ(relay.waiting(), 0);
  EXPECT_EQ(takenWith, (std::vector<std::size_t>{1, 5}));
}

}  // namespace
