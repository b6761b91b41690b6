#include "monitor/monitor_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <variant>

#include <QImage>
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
  const auto encoded = sequence::EncodeFrameRecord(sequence::MakeFrameRecord("@100", lines[0], lines[1], lines[2]), ".");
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesLabel->text() == QStringLiteral("Frames received: 1"); }));

  for (const QSize size : {QSize(800, 160), QSize(420, 300)}) {
    window.lamps->resize(size);
    const QImage image = window.lamps->grab().toImage();
    ASSERT_EQ(image.size(), size);
    for (int row = 0; row < LampPanel::kRows; ++row) {
      const std::string digits = [&] {
        std::string out;
        for (const char* c = kLines[row]; *c; ++c) if (*c != '.') out += *c;
        return out;
      }();
      for (int column = 0; column < LampPanel::kColumns; ++column) {
        const QPoint centre = window.lamps->lampCentre(row, column).toPoint();
        ASSERT_TRUE(image.valid(centre)) << "row " << row << " lamp " << column << " is off the panel";
        if (column > 0) {
          EXPECT_GT(centre.x(), window.lamps->lampCentre(row, column - 1).x() + 1);
        }
        const QColor want = digits[column] == '1' ? LampPanel::litColour() : LampPanel::darkColour();
        EXPECT_EQ(image.pixelColor(centre), want) << "row " << row << " lamp " << column << " at " << size.width();
      }
      // Between groups of eight the panel shows through.
      for (int group = 1; group < LampPanel::kColumns / LampPanel::kGroup; ++group) {
        const int column = group * LampPanel::kGroup;
        const QPointF between = (window.lamps->lampCentre(row, column - 1) + window.lamps->lampCentre(row, column)) / 2;
        EXPECT_EQ(image.pixelColor(between.toPoint()), LampPanel::backgroundColour()) << "gap before lamp " << column;
      }
    }
  }

  // A second packet 60 ms on, then a stray byte.
  QTest::qWait(60);
  const auto dark = PacketOf(kDarkLines);
  program.Send(dark.data(), dark.size());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.framesLabel->text() == QStringLiteral("Frames received: 2"); }));
  EXPECT_FALSE(window.lamps->isLit(0, 0));
  const int gap = window.gapLabel->text().section(QLatin1Char(' '), 2, 2).toInt();
  EXPECT_GE(gap, 55) << window.gapLabel->text().toStdString();
  EXPECT_LE(gap, 100) << window.gapLabel->text().toStdString();
  EXPECT_EQ(window.rateLabel->text(), QStringLiteral("Packets per second: 2"));

  QTest::qWait(10);
  const std::uint8_t stray = 0xFE;
  program.Send(&stray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.malformedLabel->text().startsWith(QStringLiteral("Malformed packets: 1 ")); }));
  EXPECT_EQ(window.malformedLabel->text(),
            QStringLiteral("Malformed packets: 1 (last: 1 byte, the first byte after an idle line is not the start byte 1)"));
  EXPECT_EQ(window.framesLabel->text(), QStringLiteral("Frames received: 2"));

  // With the line quiet the rate falls to nothing.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.rateLabel->text() == QStringLiteral("Packets per second: 0"); }, 2000));
}

}  // namespace
