#include "monitor/monitor_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <variant>

#include <QImage>
#include <QScreen>
#include <QTest>

#include "monitor/line_listener.h"
#include "monitor/pseudo_terminal.h"
#include "sequence/frame_encoder.h"
#include "sequence/frame_record.h"

namespace {

using monitor::LampPanel;

// Three data lines as a file has them: every row, group and end looks different.
const char* const kLines[] = {
    "10000000.00000001.00000000.11111111",
    "01010101.10101010.11110000.00001111",
    "00000000.00000000.00000000.00000011",
};

const char* const kDarkLines[] = {"0", "0", "0"};

sequence::FramePacket PacketOf(const char* const lines[3]) {
  const auto encoded =
      sequence::EncodeFrameRecord(sequence::MakeFrameRecord("@100", lines[0], lines[1], lines[2]), ".");
  return std::get<sequence::EncodedFrame>(encoded).packet;
}

// The program's end of the monitor's terminal.
class Sender {
 public:
  explicit Sender(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_NOCTTY)) {
    EXPECT_GE(fd_, 0) << path;
  }
  ~Sender() { ::close(fd_); }
  void Send(const void* bytes, std::size_t size) const {
    ASSERT_EQ(::write(fd_, bytes, size), static_cast<ssize_t>(size));
  }

 private:
  int fd_;
};

std::string Digits(const char* line) {
  std::string out;
  for (const char* c = line; *c; ++c) {
    if (*c != '.') out += *c;
  }
  out.resize(LampPanel::kColumns, '0');
  return out;
}

// The window as the screen has it.
QImage OnScreen(monitor::MonitorWindow& window) {
  QTest::qWait(3 * LampPanel::kRepaintGap);
  return window.screen()->grabWindow(window.winId()).toImage();
}

// Each lamp's centre lit or dark as its digit says, and the panel showing
// between groups of eight.
void CheckLamps(const monitor::MonitorWindow& window, const QImage& image, const char* const lines[3]) {
  const QPoint shift = window.lamps->mapTo(&window, QPoint());
  const LampPanel& lamps = *window.lamps;
  for (int row = 0; row < LampPanel::kRows; ++row) {
    const std::string digits = Digits(lines[row]);
    for (int column = 0; column < LampPanel::kColumns; ++column) {
      const QPoint centre = lamps.lampCentre(row, column).toPoint() + shift;
      ASSERT_TRUE(image.valid(centre)) << "row " << row << " lamp " << column << " is off the panel";
      if (column > 0) {
        EXPECT_GT(lamps.lampCentre(row, column).x(), lamps.lampCentre(row, column - 1).x() + 1);
      }
      const QColor want = digits[column] == '1' ? LampPanel::litColour() : LampPanel::darkColour();
      EXPECT_EQ(image.pixelColor(centre), want) << "row " << row << " lamp " << column << " at " << lamps.width();
    }
    for (int group = 1; group < LampPanel::kColumns / LampPanel::kGroup; ++group) {
      const int column = group * LampPanel::kGroup;
      const QPointF between = (lamps.lampCentre(row, column - 1) + lamps.lampCentre(row, column)) / 2;
      EXPECT_EQ(image.pixelColor(between.toPoint() + shift), LampPanel::backgroundColour())
          << "gap before lamp " << column;
    }
  }
}

TEST(MonitorWindowTest, LightsTheLampsOfTheFrameOnTheLineAndCountsWhatCame) {
  monitor::PseudoTerminal terminal;
  std::string error;
  ASSERT_TRUE(terminal.Create(error)) << error;
  monitor::MonitorWindow window;
  monitor::LineListener listener(window);
  listener.ListenOn(terminal.master());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvanelle lamps"));

  QTest::qWait(5);  // the line is quiet before the first packet
  Sender program(terminal.path());
  const auto packet = PacketOf(kLines);
  program.Send(packet.data(), packet.size());
  const auto firstSent = std::chrono::steady_clock::now();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesLabel->text() == QStringLiteral("Frames received: 1"); }));

  // What the screen shows after the panel's own repaints, then at other sizes.
  for (const QSize size : {window.size(), QSize(1000, 260), QSize(520, 320)}) {
    window.resize(size);
    SCOPED_TRACE(size.width());
    CheckLamps(window, OnScreen(window), kLines);
  }

  // A second packet, then a stray byte.
  const auto dark = PacketOf(kDarkLines);
  program.Send(dark.data(), dark.size());
  const auto apart =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - firstSent);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesLabel->text() == QStringLiteral("Frames received: 2"); }));
  CheckLamps(window, OnScreen(window), kDarkLines);
  const int gap = window.gapLabel->text().section(QLatin1Char(' '), 2, 2).toInt();
  EXPECT_NEAR(gap, apart.count(), 15) << window.gapLabel->text().toStdString();
  EXPECT_EQ(window.rateLabel->text(), QStringLiteral("Packets per second: 2"));

  QTest::qWait(10);
  const std::uint8_t stray = 0xFE;
  program.Send(&stray, 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.malformedLabel->text().startsWith(QStringLiteral("Malformed packets: 1 ")); }));
  EXPECT_EQ(
      window.malformedLabel->text(),
      QStringLiteral("Malformed packets: 1 (last: 1 byte, the first byte after an idle line is not the start byte 1)"));
  EXPECT_EQ(window.framesLabel->text(), QStringLiteral("Frames received: 2"));

  // With the line quiet the rate falls to nothing.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window.rateLabel->text() == QStringLiteral("Packets per second: 0"); }, 2000));
}

// The window's thread busy (a long paint, a slow machine) while a packet is
// cut short and a good one follows: the line is read on its own thread, so
// the gap between them is seen, and nothing is run together.
TEST(MonitorWindowTest, ABusyWindowHoldsNoReadUp) {
  monitor::PseudoTerminal terminal;
  std::string error;
  ASSERT_TRUE(terminal.Create(error)) << error;
  monitor::MonitorWindow window;
  monitor::LineListener listener(window);
  listener.ListenOn(terminal.master());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(5);

  const auto packet = PacketOf(kLines);
  std::thread program([&] {
    Sender sender(terminal.path());
    sender.Send(packet.data(), 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sender.Send(packet.data(), packet.size());
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the window's thread does nothing meanwhile
  program.join();

  ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesLabel->text() == QStringLiteral("Frames received: 1"); }));
  QTest::qWait(200);
  EXPECT_EQ(window.malformedLabel->text(),
            QStringLiteral("Malformed packets: 1 (last: 7 bytes, the packet was cut short by an idle line)"));
  EXPECT_EQ(window.unsureLabel->text(), QStringLiteral("Unsure: 0"));
  CheckLamps(window, OnScreen(window), kLines);
}

}  // namespace
