/*
 * Drives a real frmMain by clicks, keys and LoadSequence, and judges it by the timed packets that
 * reach the controller terminal, by its widgets and frame list, and by the message boxes the
 * answerer collects. The fixture takes over the port before a test opens its window, because the
 * window's player opens the port on its own thread soon afterwards. Tests write show files into a
 * temporary folder, load them, then wait for packets to arrive. Clearing the controller before a
 * step makes the packets checked next belong to that step.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "device/line_settings.h"
#include "sequence/frame_encoder.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/message_box_answerer.h"
#include "tests/ui/window_test_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sequence::FramePacket;

// Three frames whose packets are easy to check by hand.
const char kThreeFrames[] =
    "# three frames\r\n"
    "@100\r\n"
    "10000000.00000001.00000000.11111111\r\n"
    "00000000.00000000.00000000.00000000\r\n"
    "00000000.00000000.00000000.00000000\r\n"
    "\r\n"
    "@200\r\n"
    "00000000.00000000.00000000.00000000\r\n"
    "00000010.00000000.00000000.00000000\r\n"
    "00000000.00000000.00000000.00000000\r\n"
    "\r\n"
    "@300\r\n"
    "00000000.00000000.00000000.00000000\r\n"
    "00000000.00000000.00000000.00000000\r\n"
    "00000000.00000000.00000000.00000011\r\n";

// Byte 0 is 1, then each data line fills four bytes with its first lamp as the highest bit. In
// frame 1 "10000000" gives 0x80 and "00000001" gives 0x01; in frame 2 "00000010" opens the second
// line and so lands in byte 5 as 0x02.
const FramePacket kFrame1 = {1, 0x80, 0x01, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
const FramePacket kFrame2 = {1, 0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0};
const FramePacket kFrame3 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};

// The first line may be shorter than 32 lamps: "1" lights the first lamp alone. With a delay of 0
// the header is "@0", so tests can put any delay text in with replace(1, 1, ...).
std::string OneFrame(int delay, const char* firstLine) {
  return "@" + std::to_string(delay) + "\n" + firstLine +
         "\n00000000000000000000000000000000\n00000000000000000000000000000000\n";
}

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() { controller.becomeTheProgramsPort(); }


  QString WriteFile(const QString& name, const std::string& content) { return WriteFileIn(dir, name, content); }

  // A copy without the arrival times, taken at the moment of the call; later packets are not in
  // it.
  std::vector<FramePacket> Packets() const {
    std::vector<FramePacket> out;
    for (const auto& arrival : controller.arrivals()) out.push_back(arrival.packet);
    return out;
  }

  QTemporaryDir dir;
  ControllerTerminal controller;
  MessageBoxAnswerer answerer;
};

TEST_F(WindowTest, OpensWithItsComponentsLaidOutAndNothingPlaying) {
  auto window = OpenWindow();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvanelle"));
  EXPECT_EQ(window->size(), QSize(842, 291));

  struct Part {
    QWidget* widget;
    const char* name;
    QRect geometry;
  };
  const Part parts[] = {
      {window->txtPath, "txtPath", QRect(4, 4, 765, 21)},
      {window->cmdLoad, "cmdLoad", QRect(772, 4, 65, 21)},
      {window->txtInfo, "txtInfo", QRect(4, 28, 837, 257)},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    EXPECT_EQ(part.widget->objectName(), QLatin1String(part.name));
    EXPECT_EQ(part.widget->geometry(), part.geometry);
  }
  EXPECT_EQ(window->cmdLoad->text(), QStringLiteral("Load File"));
  EXPECT_TRUE(window->txtPath->text().isEmpty());
  EXPECT_EQ(window->txtInfo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(window->txtInfo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // The text ends with a newline, so splitting it gives an empty third entry after the two lines.
  const QStringList lines = window->txtInfo->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("Orvanelle"));
  EXPECT_FALSE(lines[1].isEmpty()) << "the credit line";
  EXPECT_TRUE(lines[2].isEmpty());

  EXPECT_FALSE(window->player().isPlaying());
  // The player's thread opens the port; the window does not wait for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->player().portOpen(); }, 3000));
  EXPECT_TRUE(window->frames().empty()) << "no frame list before the first load";
  // 0 means that no load was ever tried; even a cancelled first load moves it to 1.
  EXPECT_EQ(window->currentFrame(), 0);

  // The layout is fixed: a bigger window moves nothing.
  window->resize(1200, 700);
  // Lets the resize be handled before the positions are compared again.
  QTest::qWait(20);
  for (const Part& part : parts) EXPECT_EQ(part.widget->geometry(), part.geometry) << part.name;

  // Time for a packet to show up if one were sent without a load.
  QTest::qWait(100);
  EXPECT_EQ(controller.byteCount(), 0u) << "something was sent before any load";
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_F(WindowTest, FocusStartsInTheInfoBoxAndTabGoesToLoadFileThenThePath) {
  auto window = OpenWindow();
  EXPECT_EQ(QApplication::focusWidget(), window->txtInfo);
  // The last step wraps round to the info box. The first one also shows that Tab leaves the box,
  // where a plain text edit would by default insert a tab character.
  const QWidget* order[] = {window->cmdLoad, window->txtPath, window->txtInfo};
  for (const QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

TEST_F(WindowTest, LoadFileListsTheFileAndPlaysItsFramesInTurnLoopingWithTheirDelays) {
  auto window = OpenWindow();
  const QString path = WriteFile(QStringLiteral("three.seq"), kThreeFrames);
  ClickLoadAndChoose(*window, path);

  EXPECT_EQ(window->txtPath->text(), path);
  // Entry 0 is an empty filler, so three frames make four entries and frame n is found at index n.
  ASSERT_EQ(window->frames().size(), 4u);
  EXPECT_TRUE(window->frames()[0].empty());
  const std::string sep(1, '\x08');
  // A record is the header and the three data lines with their dots removed, each followed by the
  // separator, the last one too.
  EXPECT_EQ(window->frames()[1], "@100" + sep + "10000000000000010000000011111111" + sep +
                                     std::string(32, '0') + sep + std::string(32, '0') + sep);
  const QStringList listing = window->txtInfo->toPlainText().split(QLatin1Char('\n'));
  // The comment, three records and the empty piece after the final newline. The blank lines
  // between frames are not listed.
  ASSERT_EQ(listing.size(), 5);
  EXPECT_EQ(listing[0], QStringLiteral("# three frames"));
  EXPECT_EQ(listing[1], QString::fromStdString(window->frames()[1]));
  EXPECT_EQ(listing[3], QString::fromStdString(window->frames()[3]));
  EXPECT_EQ(window->sequenceText().find('\r'), std::string::npos);

  ASSERT_TRUE(controller.waitForPackets(5, 3s));
  const auto arrivals = controller.arrivals();
  // Five packets reach past the end of the show, so the step from frame 3 back to frame 1 is
  // checked as well.
  const FramePacket expected[] = {kFrame1, kFrame2, kFrame3, kFrame1, kFrame2};
  // Each gap is the delay of the frame before it: 100 ms between packets 0 and 1, and frame 3's
  // 300 ms before the show starts over.
  const auto gaps = {100ms, 200ms, 300ms, 100ms};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(arrivals[i].packet, expected[i]) << "packet " << i;
  std::size_t i = 1;
  for (auto gap : gaps) {
    const auto measured = arrivals[i].at - arrivals[i - 1].at;
    EXPECT_GT(measured, gap - 30ms) << "gap " << i;
    EXPECT_LT(measured, gap + 30ms) << "gap " << i;
    ++i;
  }
  // Each record plays as the encoder reads it.
  for (std::size_t frame = 1; frame <= 3; ++frame) {
    const auto encoded = sequence::EncodeFrameRecord(window->frames()[frame], ".");
    EXPECT_EQ(std::get<sequence::EncodedFrame>(encoded).packet, expected[frame - 1]);
  }
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_F(WindowTest, CancellingTheDialogReloadsThePreviousChoiceFromFrameOne) {
  auto window = OpenWindow();
  const QString path = WriteFile(QStringLiteral("three.seq"), kThreeFrames);
  ClickLoadAndChoose(*window, path);
  ASSERT_TRUE(controller.waitForPackets(2, 2s));  // frame 2 is on now, for 200 ms

  // With frame 2 on, a playback that simply went on would send frame 3 next, so a first packet
  // equal to frame 1 proves the restart.
  controller.clear();
  // An empty choice acts as a cancelled dialog.
  ClickLoadAndChoose(*window, QString());
  EXPECT_EQ(window->txtPath->text(), path);
  ASSERT_TRUE(controller.waitForPackets(1, 2s));
  EXPECT_EQ(controller.arrivals()[0].packet, kFrame1);
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_F(WindowTest, CancellingBeforeAnythingWasChosenDoesNothingAndSaysNothing) {
  auto window = OpenWindow();
  ClickLoadAndChoose(*window, QString());
  EXPECT_TRUE(window->txtPath->text().isEmpty());
  EXPECT_TRUE(window->frames().empty());
  // The load was still carried through to its reset of the frame number, though there are no
  // frames to play.
  EXPECT_EQ(window->currentFrame(), 1);
  answerer.settle(150);
  EXPECT_EQ(controller.byteCount(), 0u);
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_F(WindowTest, ARejectedFileIsExplainedAndTheSequenceThatWasPlayingGoesOnFromFrameOne) {
  auto window = OpenWindow();
  window->LoadSequence(WriteFile(QStringLiteral("three.seq"), kThreeFrames));
  ASSERT_TRUE(controller.waitForPackets(2, 2s));
  // Makes the box differ from the listing, so a refusal that filled the box again from memory
  // would be noticed.
  window->txtInfo->appendPlainText(QStringLiteral("my own notes"));
  const std::string textBefore = window->sequenceText();
  const std::vector<std::string> framesBefore = window->frames().all();
  const QString boxBefore = window->txtInfo->toPlainText();

  struct Case {
    const char* name;
    std::string content;
    QString says;
  };
  const Case cases[] = {
      {"letter.seq", "# fine so far\n" + OneFrame(50, "0000000x"), QStringLiteral("letter.seq line 3, column 8: 'x'")},
      {"unit.seq", OneFrame(50, "0") + "\n" + OneFrame(0, "1").replace(1, 1, "50ms"),
       QStringLiteral("unit.seq line 6: the delay '50ms' is not a number")},
      {"short.seq", OneFrame(50, "0") + "\n@100\n0101\n", QStringLiteral("short.seq line 6: frame header without its three data lines")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller.clear();
    const int boxes = answerer.boxes().size();
    // The error line is written before LoadSequence returns, so only the load is captured; the box
    // is waited for afterwards.
    const std::string err = CaptureStandardError([&] { window->LoadSequence(WriteFile(QLatin1String(c.name), c.content)); });
    ASSERT_TRUE(answerer.waitForBoxes(boxes + 1));
    const auto& box = answerer.boxes().back();
    EXPECT_EQ(box.title, QStringLiteral("Orvanelle"));
    // The box and standard error must carry the same words, apart from the program's name in front
    // and the newline at the end.
    EXPECT_EQ(box.text.toStdString() + "\n", err.substr(std::strlen("orvanelle: ")));
    EXPECT_EQ(err.rfind("orvanelle: ", 0), 0u) << err;
    EXPECT_TRUE(QString::fromStdString(err).contains(c.says)) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    // A refused file leaves the text, the frames and the box as they were; only the playback
    // position goes back to frame 1.
    EXPECT_EQ(window->sequenceText(), textBefore);
    EXPECT_EQ(window->frames().all(), framesBefore);
    EXPECT_EQ(window->txtInfo->toPlainText(), boxBefore);
    EXPECT_EQ(window->currentFrame(), 1);
    EXPECT_TRUE(window->player().isPlaying());
    ASSERT_TRUE(controller.waitForPackets(1, 2s));
    EXPECT_EQ(controller.arrivals()[0].packet, kFrame1) << "the old sequence did not restart";
  }
}

TEST_F(WindowTest, AMissingFileIsNamedAndTheFramesInMemoryPlayAgainFromTheStart) {
  auto window = OpenWindow();
  window->LoadSequence(WriteFile(QStringLiteral("three.seq"), kThreeFrames));
  ASSERT_TRUE(controller.waitForPackets(2, 2s));
  // Two packets have been seen, so frame 3 would be next if the failed load did not restart the
  // show.
  controller.clear();
  const QString missing = dir.filePath(QStringLiteral("gone.seq"));
  window->LoadSequence(missing);
  ASSERT_TRUE(answerer.waitForBoxes(1));
  EXPECT_TRUE(answerer.boxes()[0].text.contains(missing)) << answerer.boxes()[0].text.toStdString();
  EXPECT_EQ(window->frames().size(), 4u);
  ASSERT_TRUE(controller.waitForPackets(2, 2s));
  EXPECT_EQ(controller.arrivals()[0].packet, kFrame1);
  EXPECT_EQ(controller.arrivals()[1].packet, kFrame2);
}

TEST_F(WindowTest, DelaysAreReadInTheUsersNumberFormat) {
  // Set before the window is made, so that it holds for the window's whole life.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto window = OpenWindow();
  // With a German comma the delay is valid, and the list holds the empty entry and one frame.
  window->LoadSequence(WriteFile(QStringLiteral("comma.seq"), OneFrame(0, "1").replace(1, 1, "250,9")));
  EXPECT_EQ(window->frames().size(), 2u);
  window->LoadSequence(WriteFile(QStringLiteral("dot.seq"), OneFrame(0, "1").replace(1, 1, "250.9")));
  // Put back before the first ASSERT, which may leave the test early, so that later tests do not
  // run with German numbers.
  QLocale::setDefault(QLocale::c());
  ASSERT_TRUE(answerer.waitForBoxes(1));
  EXPECT_TRUE(answerer.boxes()[0].text.startsWith(QStringLiteral("dot.seq line 1: the delay '250.9'")))
      << answerer.boxes()[0].text.toStdString();
  EXPECT_TRUE(answerer.boxes()[0].text.contains(QStringLiteral("','"))) << "the hint names the separator";
}

// Runs the window's event loop for `ms` with nothing in between, as the program does.
void RunEventLoop(int ms) {
  QEventLoop loop;
  // A precise timer, because Qt's default coarse one may be off by 5 percent, or 25 ms in the 500
  // ms used below.
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The gap that `share` of the gaps are no longer than, in ms.
double PercentileMs(std::vector<Clock::duration> gaps, double share) {
  std::sort(gaps.begin(), gaps.end());
  // The position is rounded down: for 11 gaps and a share of 0.9 it is 0.9 * 10 = 9, the tenth
  // shortest. There must be at least one gap, since size() - 1 would wrap round for none.
  return Ms(gaps[static_cast<std::size_t>(share * static_cast<double>(gaps.size() - 1))]);
}

// For an even number of gaps this is the lower of the two middle ones: with 10 gaps, position 4.
double MedianMs(std::vector<Clock::duration> gaps) { return PercentileMs(std::move(gaps), 0.5); }

// A frame cannot be replaced faster than the line carries a packet, so a 5 ms frame is stretched
// to one packet time. None may be dropped to catch up, and the stretching must not eat into the 50
// ms frames.
TEST_F(WindowTest, FramesShorterThanAPacketAllGoOutInOrderLastingAPacketEachWhileLongerOnesKeepTheirDelays) {
  const double kPacketMs = std::chrono::duration<double, std::milli>(device::PacketTime()).count();
  struct Case {
    const char* name;
    std::vector<int> delays;
  };
  const Case cases[] = {
      {"a chase of four 5 ms frames", {5, 5, 5, 5}},
      {"5 ms and 50 ms frames in turn", {5, 50, 5, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frame k lights lamp k alone, so every packet says which frame it is.
    std::string text;
    std::vector<FramePacket> expected;
    for (std::size_t k = 0; k < c.delays.size(); ++k) {
      std::string lamps(32, '0');
      lamps[k] = '1';
      text += OneFrame(c.delays[k], lamps.c_str()) + "\n";
      FramePacket packet{};
      packet[0] = 1;
      // Lamp k is bit 7 - k of the first lamp byte, so k = 2 gives 0x20. This holds for up to
      // eight frames; the cases have four.
      packet[1] = static_cast<std::uint8_t>(0x80 >> k);
      expected.push_back(packet);
    }
    auto window = OpenWindow();
    controller.clear();
    window->LoadSequence(WriteFile(QStringLiteral("chase.seq"), text));
    RunEventLoop(500);
    // Destroying the window ends playback, so no late packet of this case can slip into the next
    // one after the clear.
    window.reset();
    const auto arrivals = controller.arrivals();
    controller.clear();

    // At least three full rounds, 12 packets. The slower case needs about 114 ms a round, so 500
    // ms holds four.
    ASSERT_GE(arrivals.size(), 3 * expected.size());
    std::vector<Clock::duration> afterShort, afterLong, overDue;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
      ASSERT_EQ(arrivals[i].packet, expected[i % expected.size()]) << "packet " << i;
      // The first gap may include the controller's reader waking up.
      if (i < 2) continue;
      // The gap before packet i belongs to the frame sent before it: packet 2 is judged by
      // delays[1].
      const int delay = c.delays[(i - 1) % c.delays.size()];
      const auto gap = arrivals[i].at - arrivals[i - 1].at;
      (delay < kPacketMs ? afterShort : afterLong).push_back(gap);
      // Lateness against the time the frame can really take: 50 ms for a 50 ms frame, but a whole
      // packet time for one of 5 ms.
      overDue.push_back(gap - std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double, std::milli>(std::max<double>(delay, kPacketMs))));
    }
    // A machine busy with other work may hold any one packet up: nine in ten
    // come within 15 ms of their frame's time.
    EXPECT_LT(PercentileMs(overDue, 0.9), 15.0);
    // Medians show the usual pace and ignore a few held-up packets. The narrow lower bound catches
    // packets sent before the line could have carried the last one.
    EXPECT_GT(MedianMs(afterShort), kPacketMs - 0.5);
    EXPECT_LT(MedianMs(afterShort), kPacketMs + 1.5);
    // The chase has only short frames, so there is no median to take for long ones.
    if (!afterLong.empty()) {
      EXPECT_GT(MedianMs(afterLong), 49.5);
      EXPECT_LT(MedianMs(afterLong), 52.0);
    }
  }
  // Each file was loaded with one warning about its short frames, worded as the loader's table says.
  ASSERT_EQ(answerer.boxes().size(), 2);
  for (const auto& box : answerer.boxes()) EXPECT_TRUE(box.text.contains(QStringLiteral("shorter than the 6.8 ms")));
}

TEST_F(WindowTest, PlaybackGoesOnWhileThePlatformsOpenFileDialogIsOpenAndItsChoiceLoads) {
  auto window = OpenWindow();
  window->LoadSequence(WriteFile(QStringLiteral("fast.seq"), OneFrame(20, "1")));
  ASSERT_TRUE(controller.waitForPackets(1, 2s));
  const QString path = WriteFile(QStringLiteral("three.seq"), kThreeFrames);
  std::size_t whileOpen = 0;
  // The callback runs while the dialog is open. It counts by difference, because packets were
  // already arriving before; 300 ms of 20 ms frames make 15, of which 10 are required.
  ClickLoadAndChooseInTheDialog(*window, path, [&](QFileDialog& dialog) {
    const std::size_t before = controller.packetCount();
    QTest::qWait(300);
    whileOpen = controller.packetCount() - before;
    EXPECT_TRUE(dialog.isVisible());
  });
  EXPECT_GE(whileOpen, 10u) << "a 20 ms frame stood still during 300 ms of dialog";
  EXPECT_EQ(window->txtPath->text(), path);
  EXPECT_EQ(window->frames().size(), 4u);
  controller.clear();
  ASSERT_TRUE(controller.waitForPackets(1, 2s));
  EXPECT_EQ(controller.arrivals()[0].packet, kFrame1);
}

// The window's thread held up for 300 ms, as by a dialog's first look at a
// big folder or a long read: the lamps do not wait for it.
TEST_F(WindowTest, PacketsKeepTheirTimeWhileTheWindowsThreadIsBusy) {
  auto window = OpenWindow();
  window->LoadSequence(WriteFile(QStringLiteral("tens.seq"), OneFrame(10, "1")));
  ASSERT_TRUE(controller.waitForPackets(3, 2s));
  controller.clear();
  // A real sleep, unlike QTest::qWait, handles no events, so anything that depended on this
  // thread's event loop would stop.
  std::this_thread::sleep_for(300ms);
  const auto arrivals = controller.arrivals();
  // 30 frames are due; a loaded machine may hold some up, so the bounds are
  // loose, where a player on the window's thread sends none at all.
  ASSERT_GE(arrivals.size(), 10u) << "the lamps stood still while the window was busy";
  std::vector<Clock::duration> gaps;
  for (std::size_t i = 1; i < arrivals.size(); ++i) gaps.push_back(arrivals[i].at - arrivals[i - 1].at);
  std::sort(gaps.begin(), gaps.end());
  // The median gap may be well above the 10 ms delay on a loaded machine, but not so long that the
  // packets came in a few bursts with pauses between.
  EXPECT_LT(gaps[gaps.size() / 2], 25ms);
}

TEST_F(WindowTest, AWindowClosedWhileItsDialogIsOpenLoadsNothingAfterwards) {
  auto window = OpenWindow();
  const QString path = WriteFile(QStringLiteral("three.seq"), kThreeFrames);
  window->LoadSequence(path);
  const QString other = WriteFile(QStringLiteral("one.seq"), OneFrame(50, "1"));
  FileChooserAnswers chooser;
  // The window is closed while the dialog is still up, and the dialog then returns a valid choice,
  // which must be dropped.
  chooser.thenChoose(other, [&] { window->close(); });  // as when the system asks the program to end
  QTest::mouseClick(window->cmdLoad, Qt::LeftButton);
  EXPECT_TRUE(chooser.allAnswered());
  // Still the three frames of the first file and the empty entry; loading the other file would
  // have left 2.
  EXPECT_EQ(window->frames().size(), 4u);
  EXPECT_FALSE(window->player().isPlaying());
  EXPECT_FALSE(window->player().portOpen());
}

// The only frame is both first and last, so every step wraps round to itself and must still send
// its packet. The lamps are those of frame 1 above, written without dots.
TEST_F(WindowTest, AOneFrameSequenceRepeatsItsPacketEveryDelay) {
  auto window = OpenWindow();
  window->LoadSequence(WriteFile(QStringLiteral("one.seq"), OneFrame(50, "10000000000000010000000011111111")));
  ASSERT_TRUE(controller.waitForPackets(4, 2s));
  for (const auto& packet : Packets()) EXPECT_EQ(packet, kFrame1);
}

TEST_F(WindowTest, ANewFileStartsAtItsFirstFrameOneOldDelayAfterTheLoad) {
  auto window = OpenWindow();
  window->LoadSequence(WriteFile(QStringLiteral("slow.seq"), OneFrame(300, "1")));
  ASSERT_TRUE(controller.waitForPackets(1, 2s));
  // Done right after the first packet, when the old frame has most of its 300 ms to go, so no
  // second packet of the old file comes before the load.
  controller.clear();
  const auto loaded = Clock::now();
  window->LoadSequence(WriteFile(QStringLiteral("three.seq"), kThreeFrames));
  ASSERT_TRUE(controller.waitForPackets(2, 2s));
  const auto arrivals = controller.arrivals();
  EXPECT_EQ(arrivals[0].packet, kFrame1);
  EXPECT_EQ(arrivals[1].packet, kFrame2);
  // Loading does not cut the wait short: the new file's first packet comes about 300 ms after the
  // load, with 30 ms allowed for timing.
  EXPECT_GT(arrivals[0].at - loaded, 270ms);
  // One old delay, not two: a busy machine may make it late, not that late.
  EXPECT_LT(arrivals[0].at - loaded, 570ms);
}

TEST_F(WindowTest, NothingIsSentWhileTheLoadedFileHasNoFrames) {
  auto window = OpenWindow();
  window->LoadSequence(WriteFile(QStringLiteral("notes.seq"), "# only a comment\n"));
  // Only the empty entry 0. That differs from a window that has loaded nothing, whose list has no
  // entries at all.
  ASSERT_EQ(window->frames().size(), 1u);
  EXPECT_EQ(window->txtInfo->toPlainText(), QStringLiteral("# only a comment\n"));
  answerer.settle(150);
  EXPECT_EQ(controller.byteCount(), 0u);
  // Only the warning that the file has no frames, whose words the files tests check.
  ASSERT_EQ(answerer.boxes().size(), 1);
  EXPECT_TRUE(answerer.boxes()[0].text.contains(QStringLiteral("has no frames")));
}

TEST_F(WindowTest, AZeroDelayHoldsItsFrameUntilTheNextLoad) {
  auto window = OpenWindow();
  // The second frame has a delay of its own, so a player that took 0 as no wait would go on to it
  // at once and send a second packet.
  const QString path = WriteFile(QStringLiteral("hold.seq"), OneFrame(0, "1") + "\n" + OneFrame(50, "0"));
  window->LoadSequence(path);
  answerer.settle(300);
  ASSERT_EQ(controller.packetCount(), 1u);
  EXPECT_EQ(controller.arrivals()[0].packet[1], 0x80);

  const auto loaded = Clock::now();
  window->LoadSequence(path);
  ASSERT_TRUE(controller.waitForPackets(2, 1s));
  // A held frame has no delay left to wait out, so the reload sends at once, unlike a load during
  // a timed frame.
  EXPECT_LT(controller.arrivals()[1].at - loaded, 50ms);
}

TEST_F(WindowTest, WithoutAPortTheWindowSaysSoOnceAndPlaybackGoesOn) {
  controller.unplug();
  auto window = OpenWindow(/*activate=*/false);  // the box takes the focus
  ASSERT_TRUE(answerer.waitForBoxes(1));
  EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Orvanelle"));
  EXPECT_TRUE(answerer.boxes()[0].text.contains(controller.path())) << answerer.boxes()[0].text.toStdString();

  // No packets can be watched without a port, so the frame number is followed instead. Reaching
  // frame 3 takes 300 ms, the delays of the first two frames.
  window->LoadSequence(WriteFile(QStringLiteral("three.seq"), kThreeFrames));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->currentFrame() == 3; }, 2000)) << "playback stood still";
  // Still the one box from opening, after several frames with no port to go to.
  EXPECT_EQ(answerer.boxes().size(), 1);
}

TEST_F(WindowTest, ClosingTheWindowReleasesThePortAndASecondCopyIsToldItIsBusy) {
  auto window = OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->player().portOpen(); }, 3000));
  {
    // A second window in the same process is enough to meet the busy port. It is gone at the end
    // of this block, and the first must still hold the port afterwards.
    auto second = std::make_unique<frmMain>();
    ASSERT_TRUE(answerer.waitForBoxes(1));
    EXPECT_TRUE(answerer.boxes()[0].text.contains(QStringLiteral("in use"))) << answerer.boxes()[0].text.toStdString();
    EXPECT_FALSE(second->player().portOpen());
  }
  EXPECT_TRUE(window->player().portOpen());
  window->close();
  // The port is free as soon as close() returns, without waiting for the window to be destroyed;
  // the far end may notice a little later, so that is polled.
  EXPECT_FALSE(window->player().portOpen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller.hungUp(); }, 2000));
}

}  // namespace
