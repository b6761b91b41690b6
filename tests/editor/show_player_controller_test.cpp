// The live output, with a pseudo-terminal as the controller's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "device/serial_link.h"
#include "editor/show_player.h"
#include "tests/editor/show_player_test_support.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/message_box_answerer.h"
#include "ui/main_window.h"

namespace editor {
namespace {

using namespace std::chrono_literals;
using namespace editor::test;
using sequence::FramePacket;

// A link set up as the player's window sets up its own, to the port the environment names.
std::unique_ptr<device::SerialLink> OpenOtherLink() {
  // The port number has to be set before the port is opened. Whether it opened is left to the
  // caller to ask, and the port is held for as long as the returned link lives.
  auto link = std::make_unique<device::SerialLink>();
  link->setCommPort(1);
  link->setPortOpen(true);
  return link;
}

// The terminal is made the program's port in the constructor, before a test body can open a link
// or a window.
class ShowPlayerControllerTest : public ::testing::Test {
 protected:
  ShowPlayerControllerTest() { controller.becomeTheProgramsPort(); }

  // What the player's window says when it cannot have the port as things stand.
  QString PlayersWords() {
    // The answerer keeps the boxes of earlier calls, so the wait is for one more than there were.
    // The window is gone on return and cannot be what keeps the port from the player tested next.
    const int before = answerer.boxes().size();
    auto window = std::make_unique<frmMain>();
    EXPECT_FALSE(window->player().portOpen());
    EXPECT_TRUE(answerer.waitForBoxes(before + 1));
    return answerer.boxes().size() > before ? answerer.boxes().back().text : QString();
  }

  ControllerTerminal controller;
  MessageBoxAnswerer answerer;
};

// Plays one file through the player's window and through ShowPlayer, each into a terminal of its
// own, and compares the packets one by one. The times of arrival are then set against the times
// the preview showed the same frames.
TEST_F(ShowPlayerControllerTest, SendsExactlyWhatThePlayerSendsForTheSameFileInStepWithThePreview) {
  // Comments, CR LF ends, a frame shorter than a packet and a data byte of 1.
  const std::string text =
      "# a show\r\n"
      "@30\r\n10000000.00000001.00000000.11111111\r\n00000000000000000000000000000000\r\n"
      "00000000.00000000.00000000.00000001\r\n\r\n"
      "an ignored line\r\n"
      "@5\r\n00000000.00000000.00000000.00000000\r\n00000010.00000000.00000000.00000000\r\n"
      "00000000.00000000.00000000.00000000\r\n\r\n"
      "@45\r\n11111111.11111111.11111111.11111111\r\n00000000.00000000.00000000.00000000\r\n"
      "00000000.00000000.00000000.00000011\r\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("show.seq"));
  std::ofstream(path.toStdString(), std::ios::binary) << text;

  // The player plays the file into a controller of its own.
  ControllerTerminal playersController;
  // The order matters: the window must have opened this terminal before the fixture's becomes the
  // program's port further down, or both players would go to the same one.
  playersController.becomeTheProgramsPort();
  frmMain window;
  ASSERT_TRUE(RunUntil([&] { return window.player().portOpen(); }, 3000));
  window.LoadSequence(path);

  controller.becomeTheProgramsPort();
  auto opened = ShowDocument::Open(text, {"show.seq", "."});
  ASSERT_TRUE(std::holds_alternative<ShowDocument>(opened));
  const ShowDocument& document = std::get<ShowDocument>(opened);
  ShowPlayer player(document);
  // Attached before play, so that its first entry is the frame of the first packet and the two
  // lists can be compared by index.
  ShownFrames shown(player);
  ASSERT_TRUE(player.setSendingToController(true)) << player.controllerMessage().toStdString();
  EXPECT_TRUE(player.sendingToController());
  player.play(0);

  constexpr std::size_t kPackets = 16;  // five times round and a frame
  ASSERT_TRUE(RunUntil([&] { return controller.packetCount() >= kPackets; }, 5000));
  ASSERT_TRUE(RunUntil([&] { return playersController.packetCount() >= kPackets; }, 5000));
  player.stop();
  // Gives bytes still on their way through the terminal time to arrive, so that the count below
  // sees whole packets.
  RunFor(50);

  const auto ours = controller.arrivals();
  const auto players = playersController.arrivals();
  EXPECT_EQ(controller.byteCount(), ours.size() * sequence::kPacketSize) << "bytes beside whole packets";
  // Both lists are indexed up to kPackets below; the waits above assure the packets, and this
  // assures the frames.
  ASSERT_GE(shown.all().size(), ours.size());
  std::vector<double> afterShown;
  for (std::size_t i = 0; i < kPackets; ++i) {
    EXPECT_EQ(ours[i].packet, players[i].packet) << "packet " << i;
    EXPECT_EQ(shown.all()[i].frame, i % 3) << "packet " << i;
    // The preview shows the packet that went out, at the same tick.
    FramePacket previewed{sequence::kStartOfFrame};
    // The start byte is already in place at index 0, so the lamps go in from index 1.
    std::copy(shown.all()[i].lamps.begin(), shown.all()[i].lamps.end(), previewed.begin() + 1);
    EXPECT_EQ(ours[i].packet, previewed) << "packet " << i;
    afterShown.push_back(std::fabs(Ms(ours[i].at - shown.all()[i].at)));
  }
  // The median is used so that a few late wake-ups of the machine do not fail the test.
  EXPECT_LT(Percentile(afterShown, 0.5), 3.0);
  EXPECT_EQ(controller.packetCount(), shown.all().size()) << "a frame shown was not sent, or one sent twice";
}

// Sending is turned on from within the fourth frame's own notice. That frame is already shown, so
// the first packet has to be the fifth: frames 0, 1, 2, 0 go by unsent and packet 0 carries frame
// 1.
TEST_F(ShowPlayerControllerTest, TurnedOnWhilePlayingItSendsFromTheNextFrameShownOn) {
  const ShowDocument document = Document(Numbered({10, 10, 10}));
  ShowPlayer player(document);
  ShownFrames shown(player);
  std::size_t shownBefore = 0;
  shown.onShown = [&](const ShownFrames::Shown&) {
    // Only the fourth notice passes, so sending is turned on once.
    if (shown.all().size() != 4) return;
    shownBefore = shown.all().size();
    EXPECT_TRUE(player.setSendingToController(true)) << player.controllerMessage().toStdString();
  };
  player.play(0);
  ASSERT_TRUE(RunUntil([&] { return controller.packetCount() >= 6; }, 3000));
  player.stop();

  const auto arrivals = controller.arrivals();
  // The preview may be ahead of the packets but not behind them; this also keeps the index below
  // in range.
  ASSERT_GE(shown.all().size(), shownBefore + arrivals.size());
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    const auto& lamps = shown.all()[shownBefore + i].lamps;
    EXPECT_TRUE(std::equal(lamps.begin(), lamps.end(), arrivals[i].packet.begin() + 1)) << "packet " << i;
  }
}

// Measures the gaps between arriving packets against the delays in the show. Nineteen packets are
// six rounds of the three frames and one more.
TEST_F(ShowPlayerControllerTest, PacketsLeaveAfterTheirFramesDelaysDoubledAtHalfSpeed) {
  struct Case {
    const char* name;
    int slowdown;
  };
  const std::vector<int> delays = {20, 40, 7};
  const ShowDocument document = Document(Numbered(delays));
  for (const Case& c : {Case{"full speed", 1}, Case{"half speed", 2}}) {
    SCOPED_TRACE(c.name);
    // Without this the second speed would be measured on packets left from the first.
    controller.clear();
    ShowPlayer player(document);
    player.setSlowdown(c.slowdown);
    ASSERT_TRUE(player.setSendingToController(true)) << player.controllerMessage().toStdString();
    player.play(0);
    ASSERT_TRUE(RunUntil([&] { return controller.packetCount() >= 19; }, 10000));
    player.stop();

    const auto arrivals = controller.arrivals();
    std::vector<double> errors;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
      // Each numbered frame lights the lamp of its own index, so frames 0, 1 and 2 arrive as 0x80,
      // 0x40 and 0x20 in the first data byte. A lost or repeated packet is caught here, before it
      // can spoil the gaps.
      ASSERT_EQ(arrivals[i].packet[1 + (i % 3) / 8], 0x80 >> (i % 3)) << "packet " << i;
      // The first gap may include the controller's reader waking up.
      if (i < 2) continue;
      // A gap is the delay of the frame before it. Packet 2 is due 40 ms after packet 1, or 80 at
      // half speed, and packet 3 is due 7 or 14 ms after packet 2.
      const double due = delays[(i - 1) % delays.size()] * c.slowdown;
      errors.push_back(std::fabs(Ms(arrivals[i].at - arrivals[i - 1].at) - due));
    }
    EXPECT_LT(Percentile(errors, 0.5), 1.5);
    EXPECT_LT(Percentile(errors, 0.9), 8.0);
  }
}

// The expected words are taken from the player's window under the same conditions instead of being
// written out here, so the two cannot drift apart unnoticed.
TEST_F(ShowPlayerControllerTest, APortThatCannotBeHadIsRefusedInThePlayersWordsAndNotAskedForAgain) {
  struct Case {
    const char* name;
    bool held;  // by another program; else missing
  };
  for (const Case& c : {Case{"held", true}, Case{"missing", false}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<device::SerialLink> other;
    if (c.held) {
      other = OpenOtherLink();
      ASSERT_TRUE(other->portOpen());
    } else {
      controller.unplug();
    }
    // Asked before the ShowPlayer exists, while the port is still held or missing.
    const QString words = PlayersWords();
    EXPECT_TRUE(words.contains(controller.path())) << words.toStdString();

    const ShowDocument document = Document(Numbered({10}));
    ShowPlayer player(document);
    QSignalSpy lost(&player, &ShowPlayer::controllerLost);
    EXPECT_FALSE(player.setSendingToController(true));
    EXPECT_FALSE(player.sendingToController());
    EXPECT_EQ(player.controllerMessage(), words);
    // A refusal gives the signal as well as the false result, though nothing had been sent yet.
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0][0].toString(), words);

    // The port comes free; the player does not take it behind the user's back.
    other.reset();
    // From here the port can be had in both cases, so only the player's own restraint keeps it
    // closed.
    controller.plug();
    player.play(0);
    // Longer than the link's retry interval by half a second, so a link still trying would have
    // opened the port by now.
    RunFor(static_cast<int>(device::SerialLink::kRetryInterval.count()) + 500);
    EXPECT_FALSE(player.sendingToController());
    EXPECT_TRUE(controller.hungUp()) << "the port was opened after all";
    // The show has been playing all this time, so a packet would have come if sending had started.
    EXPECT_EQ(controller.byteCount(), 0u);
    EXPECT_EQ(lost.size(), 1);
  }
}

// Both ways of letting go are checked from the two ends: the terminal sees the line hung up, and a
// second link can open the port.
TEST_F(ShowPlayerControllerTest, TurningSendingOffOrDestroyingThePlayerLetsGoOfThePort) {
  const ShowDocument document = Document(Numbered({10, 10}));
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "turned off");
    controller.clear();
    // Held by pointer so that it can be destroyed in mid-play.
    auto player = std::make_unique<ShowPlayer>(document);
    ASSERT_TRUE(player->setSendingToController(true));
    player->play(0);
    ASSERT_TRUE(RunUntil([&] { return controller.packetCount() >= 3; }, 2000));
    if (destroy) {
      player.reset();
    } else {
      EXPECT_TRUE(player->setSendingToController(false));
      EXPECT_FALSE(player->sendingToController());
      EXPECT_TRUE(player->isPlaying()) << "the preview goes on without the controller";
    }
    EXPECT_TRUE(RunUntil([&] { return controller.hungUp(); }, 2000));
    // Lives to the end of the round, so the port is free again when the next player asks for it.
    const auto other = OpenOtherLink();
    EXPECT_TRUE(other->portOpen()) << "another program cannot have the port";
  }
}

// The terminal is taken away while packets flow. The player has to stop sending, say so once and
// keep the preview going, even after the port is back.
TEST_F(ShowPlayerControllerTest, AControllerLostWhileSendingIsReportedOnceAndThePreviewGoesOn) {
  const ShowDocument document = Document(Numbered({10, 10}));
  ShowPlayer player(document);
  QSignalSpy lost(&player, &ShowPlayer::controllerLost);
  ShownFrames shown(player);
  ASSERT_TRUE(player.setSendingToController(true));
  player.play(0);
  ASSERT_TRUE(RunUntil([&] { return controller.packetCount() >= 2; }, 2000));

  controller.unplug();
  // Runs the event loop until the signal comes. It must succeed before lost[0] is read.
  ASSERT_TRUE(lost.wait(2000));
  EXPECT_FALSE(player.sendingToController());
  EXPECT_TRUE(lost[0][0].toString().contains(controller.path())) << lost[0][0].toString().toStdString();
  EXPECT_EQ(player.controllerMessage(), lost[0][0].toString());

  controller.plug();
  const std::size_t before = shown.all().size();
  RunFor(static_cast<int>(device::SerialLink::kRetryInterval.count()) + 500);
  // A hundred frames of 10 ms need about a second, so the wait above has to stay well longer than
  // that if the interval or the delays are changed.
  EXPECT_GT(shown.all().size(), before + 100) << "the preview stopped with the controller";
  EXPECT_TRUE(controller.hungUp()) << "the port was opened again behind the user's back";
  // Still the one report from the unplugging; the wait with the port back added none.
  EXPECT_EQ(lost.size(), 1);
}

}  // namespace
}  // namespace editor
