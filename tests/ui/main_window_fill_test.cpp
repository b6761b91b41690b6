// The box filling while a long show plays, through the real Load File
// command: playback starts before the box is full, the box ends up with the
// text a fill in one go gives, a Load File during the fill starts the new
// file cleanly, and what the user types while it fills stays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

#include "sequence/frame_packet.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/message_box_answerer.h"
#include "tests/ui/window_test_support.h"
#include "ui/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using sequence::FramePacket;

const std::string kSep(1, '\x08');

// 32 lamps from a number, first lamp its highest bit.
std::string Lamps(std::uint32_t bits) {
  std::string lamps;
  for (int i = 31; i >= 0; --i) lamps.push_back((bits >> i) & 1U ? '1' : '0');
  return lamps;
}

std::string Dotted(const std::string& lamps) {
  std::string dotted;
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    if (i > 0 && i % 8 == 0) dotted.push_back('.');
    dotted.push_back(lamps[i]);
  }
  return dotted;
}

// A show long enough that its listing takes many slices to put in: a comment
// every ten frames, notes that are not listed, and in frame 7 a data line of
// 5,000 digits that the box cuts. Alongside it, the box's text written out
// here line by line, as a fill in one go has always left it.
struct Show {
  std::string file;
  QString box;
  FramePacket first{};
};

Show MakeShow(int frames) {
  Show show;
  for (int i = 1; i <= frames; ++i) {
    if (i % 10 == 1) {
      const std::string comment = "# part " + std::to_string(i / 10 + 1);
      show.file += comment + "\r\nnot listed\r\n";
      show.box += QString::fromStdString(comment) + QLatin1Char('\n');
    }
    const std::string header = "@" + std::to_string(10 + i % 7);
    const std::string a = i == 7 ? std::string(5000, '1') : Lamps(static_cast<std::uint32_t>(i) * 2654435761U);
    const std::string b = Lamps(static_cast<std::uint32_t>(i));
    const std::string c = Lamps(~static_cast<std::uint32_t>(i));
    show.file += header + "\n" + (i == 7 ? a : Dotted(a)) + "\n" + Dotted(b) + "\n" + c + "\n\n";
    const std::string record = header + kSep + a + kSep + b + kSep + c + kSep;
    if (record.size() > 4096) {
      show.box += QString::fromStdString(record.substr(0, 4096)) +
                  QStringLiteral("\u2026 (%1 more characters)").arg(record.size() - 4096);
    } else {
      show.box += QString::fromStdString(record);
    }
    show.box += QLatin1Char('\n');
    if (i == 1) {
      show.first[0] = 1;
      for (int k = 0; k < 4; ++k) {
        show.first[1 + k] = static_cast<std::uint8_t>(std::stoi(a.substr(8 * k, 8), nullptr, 2));
        show.first[5 + k] = static_cast<std::uint8_t>(std::stoi(b.substr(8 * k, 8), nullptr, 2));
        show.first[9 + k] = static_cast<std::uint8_t>(std::stoi(c.substr(8 * k, 8), nullptr, 2));
      }
    }
  }
  return show;
}

const char kSmallFile[] = "# small\n@100\n10000000\n0\n0\n";
const FramePacket kSmallPacket = {1, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Where two texts first differ, for a failure that names it instead of
// printing megabytes.
std::string FirstDifference(const QString& got, const QString& expected) {
  qsizetype at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  if (at == got.size() && at == expected.size()) return "none";
  return "at character " + std::to_string(at) + " of " + std::to_string(got.size()) + " (expected " +
         std::to_string(expected.size()) + "): got '" + got.mid(at, 40).toStdString() + "', expected '" +
         expected.mid(at, 40).toStdString() + "'";
}

class FillWindowTest : public ::testing::Test {
 protected:
  FillWindowTest() : show_(MakeShow(40000)) { controller.becomeTheProgramsPort(); }


  QString WriteFile(const QString& name, const std::string& content) { return WriteFileIn(dir, name, content); }

  // Loads the show and returns once its box has taken in a few slices.
  void LoadTheShowAndLetItFillABit(frmMain& window) {
    ClickLoadAndChoose(window, WriteFile(QStringLiteral("show.seq"), show_.file));
    ASSERT_TRUE(window.listingFill().isFilling()) << "the box was full before the load returned";
    const int blocksAtFirst = window.txtInfo->document()->blockCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.txtInfo->document()->blockCount() > blocksAtFirst; }, 5000));
    ASSERT_TRUE(window.listingFill().isFilling()) << "the fill ended before the test could act during it";
  }

  static bool WaitUntilFull(const frmMain& window) {
    return QTest::qWaitFor([&] { return !window.listingFill().isFilling(); }, 60000);
  }

  const Show show_;
  QTemporaryDir dir;
  ControllerTerminal controller;
  MessageBoxAnswerer answerer;
};

TEST_F(FillWindowTest, PlaybackStartsBeforeTheBoxIsFullAndTheBoxEndsAsIfFilledAtOnce) {
  auto window = OpenWindow();
  std::optional<Clock::time_point> full;
  QObject::connect(&window->listingFill(), &ListingFill::finished, [&] { full = Clock::now(); });
  ClickLoadAndChoose(*window, WriteFile(QStringLiteral("show.seq"), show_.file));

  // The first screen is there at once, from the top.
  const QString atOnce = window->txtInfo->toPlainText();
  ASSERT_TRUE(window->listingFill().isFilling());
  EXPECT_LT(atOnce.size(), show_.box.size());
  EXPECT_TRUE(show_.box.startsWith(atOnce)) << FirstDifference(atOnce, show_.box.left(atOnce.size()));
  const QPlainTextEdit& shown = *window->txtInfo;
  const int bottomRow = shown.cursorForPosition(QPoint(0, shown.viewport()->height() - 1)).blockNumber();
  EXPECT_LT(bottomRow, shown.document()->blockCount() - 1) << "less than a screen";
  EXPECT_EQ(window->txtInfo->textCursor().position(), 0);

  ASSERT_TRUE(WaitUntilFull(*window));
  ASSERT_TRUE(full.has_value());
  const auto arrivals = controller.arrivals();
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(arrivals.front().packet, show_.first);
  EXPECT_LT(arrivals.front().at, *full) << "the first packet waited for the box";

  const QString box = window->txtInfo->toPlainText();
  EXPECT_TRUE(box == show_.box) << FirstDifference(box, show_.box);
  EXPECT_EQ(window->txtInfo->document()->blockCount(), show_.box.count(QLatin1Char('\n')) + 1);
  EXPECT_EQ(window->frames().size(), 40001u);
  EXPECT_TRUE(window->txtInfo->document()->isUndoRedoEnabled()) << "undo stayed off after the fill";
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

// A second Load File while the box fills: a file that loads takes the box
// over at once, with nothing of the first file's listing coming after it; a
// file that is refused leaves the first one playing and its box filling on.
TEST_F(FillWindowTest, ALoadFileDuringTheFillStopsItForAFileThatLoadsAndNotForOneRefused) {
  {
    SCOPED_TRACE("a file that loads");
    auto window = OpenWindow();
    LoadTheShowAndLetItFillABit(*window);
    ClickLoadAndChoose(*window, WriteFile(QStringLiteral("small.seq"), kSmallFile));
    EXPECT_FALSE(window->listingFill().isFilling());
    const QString small = QStringLiteral("# small\n@100") + QString::fromStdString(kSep) + QStringLiteral("10000000") +
                          QString::fromStdString(kSep + "0" + kSep + "0" + kSep) + QLatin1Char('\n');
    EXPECT_EQ(window->txtInfo->toPlainText(), small);
    ASSERT_EQ(window->frames().size(), 2u);
    controller.clear();
    ASSERT_TRUE(controller.waitForPackets(3, std::chrono::milliseconds(5000)));
    for (const auto& arrival : controller.arrivals()) EXPECT_EQ(arrival.packet, kSmallPacket);
    EXPECT_EQ(window->txtInfo->toPlainText(), small) << "the first file's fill went on";
    EXPECT_TRUE(window->txtInfo->document()->isUndoRedoEnabled());
    EXPECT_TRUE(answerer.boxes().isEmpty());
  }
  {
    SCOPED_TRACE("a file that is refused");
    controller.clear();
    auto window = OpenWindow();
    LoadTheShowAndLetItFillABit(*window);
    ClickLoadAndChoose(*window, WriteFile(QStringLiteral("broken.seq"), "@100\n1x\n0\n0\n"));
    ASSERT_TRUE(answerer.waitForBoxes(1));
    EXPECT_TRUE(answerer.boxes()[0].text.startsWith(QStringLiteral("broken.seq line 2, column 2"))) <<
        answerer.boxes()[0].text.toStdString();
    ASSERT_TRUE(WaitUntilFull(*window));
    const QString box = window->txtInfo->toPlainText();
    EXPECT_TRUE(box == show_.box) << FirstDifference(box, show_.box);
    EXPECT_EQ(window->frames().size(), 40001u);
    EXPECT_TRUE(controller.waitForPackets(1, std::chrono::milliseconds(5000)));
  }
}

TEST_F(FillWindowTest, TextTypedWhileTheBoxFillsStays) {
  auto window = OpenWindow();
  LoadTheShowAndLetItFillABit(*window);
  window->txtInfo->setFocus();
  QTest::keyClicks(window->txtInfo, QStringLiteral("my note "));
  ASSERT_TRUE(window->listingFill().isFilling()) << "the fill ended before the typing did";
  ASSERT_TRUE(WaitUntilFull(*window));
  const QString expected = QStringLiteral("my note ") + show_.box;
  const QString box = window->txtInfo->toPlainText();
  EXPECT_TRUE(box == expected) << FirstDifference(box, expected);
}

}  // namespace
