// The window playing a show set to a song: the packets on a pseudo-terminal
// against the clicks a private sound server's null sink played, and what
// the window says when the song is not heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "audio/output_messages.h"
#include "audio/song_messages.h"
#include "device/line_settings.h"
#include "tests/support/click_show.h"
#include "tests/support/click_track.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/message_box_answerer.h"
#include "tests/support/monitor_recording.h"
#include "tests/support/sound_server.h"
#include "tests/ui/window_test_support.h"
#include "ui/main_window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
// Eight frames of 250 ms give a loop of 2000 ms, from which the waits and the expected click
// counts below are worked out.
constexpr int kFrames = 8;
constexpr int kDelayMs = 250;

// Keeps the fraction and the sign, so a packet half a millisecond early gives -0.5 where a cast to
// whole milliseconds would give 0.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class SongWindowTest : public ::testing::Test {
 protected:
  SongWindowTest() { controller.becomeTheProgramsPort(); }

  // Skipping here, rather than in the constructor, is what makes GoogleTest leave out the test
  // body when there is no server.
  void SetUp() override {
    if (!server.running()) GTEST_SKIP() << "no sound server for the song: " << server.whyNot();
  }

  // The show, and a click on each of its frames' starts, as long as its loop.
  QString WriteShow(const std::string& song = "clicks.wav") {
    // The track is written as clicks.wav whatever song the show names, so WriteShow("missing.mp3")
    // gives a show whose song is not in the folder.
    EXPECT_TRUE(WriteClickTrack(dir.filePath(QStringLiteral("clicks.wav")).toStdString(),
                                EvenClicks(kRate, kFrames * kDelayMs, kDelayMs)));
    return WriteFileIn(dir, QStringLiteral("show.seq"), ClickShow(kFrames, kDelayMs, song));
  }

  // Asks about the present moment at each call, so it can be polled while the song starts or comes
  // back.
  static bool Heard(const frmMain& window) { return window.song().heardAt(Clock::now()).has_value(); }

  // Each test's window is a local variable, so it is gone before these members are destroyed.
  SoundServer server;
  ControllerTerminal controller;
  MessageBoxAnswerer answerer;
  QTemporaryDir dir;
};

TEST_F(SongWindowTest, EachFramesPacketIsWrittenAPacketTimeBeforeItsClickIsHeardAndBothStartOverTogether) {
  // The recording has to be running before the show is loaded, or the first clicks would be missed
  // and the count below could fall short.
  MonitorRecording recording(SoundServer::monitor(), kRate);
  ASSERT_TRUE(recording.waitUntilRecording());
  auto window = OpenWindow();
  window->LoadSequence(WriteShow());
  // Two loops and a bit, the sink's latency asked now and then.
  std::vector<double> sinkLatencies;
  // Ten waits of 2 * 8 * 250 / 10 + 30 = 430 ms make 4300 ms, which is two loops of 2000 ms and
  // 300 ms more.
  for (int i = 0; i < 10; ++i) {
    QTest::qWait(2 * kFrames * kDelayMs / 10 + 30);
    sinkLatencies.push_back(server.sinkLatencyMs());
  }
  window->close();
  QTest::qWait(1200);  // the last clicks' reads
  recording.stop();
  std::sort(sinkLatencies.begin(), sinkLatencies.end());
  // The median, the sixth of the ten sorted readings, keeps a single odd latency from shifting all
  // the click times.
  const auto afterSink = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(sinkLatencies[sinkLatencies.size() / 2]));
  EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes()[0].text.toStdString();

  // Each click heard is met by the frame it starts, its packet written a
  // packet time before (the lamps change as its last byte arrives).
  const std::vector<ControllerTerminal::Arrival> arrivals = controller.arrivals();
  const std::vector<Clock::time_point> clicks = recording.clicks(kRate / 20);
  // Two loops hold 16 clicks; 15 are asked for, which leaves room for one lost at an end.
  ASSERT_GE(clicks.size(), static_cast<std::size_t>(2 * kFrames - 1));
  std::optional<int> previous;
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    const Clock::time_point heard = clicks[i] + afterSink;
    // The distance is taken from the end of each packet, not its start, and in either direction.
    // With no arrivals at all min_element returns end(), so that is checked before the packet is
    // read.
    const auto nearest = std::min_element(arrivals.begin(), arrivals.end(), [&](const auto& a, const auto& b) {
      return std::abs(Ms(a.at + device::PacketTime() - heard)) < std::abs(Ms(b.at + device::PacketTime() - heard));
    });
    ASSERT_NE(nearest, arrivals.end());
    const std::optional<int> frame = ClickShowFrame(nearest->packet);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(Ms(nearest->at + device::PacketTime() - heard), 0.0, 15.0) << "click " << i << ", frame " << *frame + 1;
    if (previous) {
      // Frames count from 0 here, so after 7 comes (7 + 1) % 8 = 0. A show standing still or
      // skipping a frame breaks this order even if some packet lies near the click.
      EXPECT_EQ(*frame, (*previous + 1) % kFrames) << "click " << i;  // in turn, round to frame 1
    }
    previous = frame;
  }
}

TEST_F(SongWindowTest, LoadingAnotherFileOrClosingTheWindowStopsTheSong) {
  struct Case {
    const char* what;
    std::function<void(frmMain&, const QString& showWithoutSong)> act;
  };
  const Case cases[] = {
      {"another file", [](frmMain& w, const QString& quiet) { w.LoadSequence(quiet); }},
      {"closing", [](frmMain& w, const QString&) { w.close(); }},
  };
  const QString quiet = WriteFileIn(dir, QStringLiteral("quiet.seq"), "@100\n1\n0\n0\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new recording for each case keeps the clicks of the case before out of this one's result.
    MonitorRecording recording(SoundServer::monitor(), kRate);
    ASSERT_TRUE(recording.waitUntilRecording());
    auto window = OpenWindow();
    window->LoadSequence(WriteShow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Heard(*window); }, 5000));
    // Long enough for at least two clicks at 250 ms apart, so that the recording proves the song
    // was really playing before it is stopped.
    QTest::qWait(600);
    c.act(*window, quiet);
    // Taken once the action has returned: the song must count as unheard straight away, without
    // the event loop running first.
    const Clock::time_point stopped = Clock::now();
    EXPECT_FALSE(Heard(*window));
    // Of these 1700 ms, the first 500 would bring two more clicks if the song went on; the rest
    // lets the recording catch up.
    QTest::qWait(2 * kDelayMs + 1200);
    recording.stop();
    const std::vector<Clock::time_point> clicks = recording.clicks(kRate / 20);
    ASSERT_FALSE(clicks.empty()) << "the song was never played";
    // What the output already held may still sound; nothing after.
    EXPECT_LT(clicks.back(), stopped + 100ms) << "a click " << Ms(clicks.back() - stopped) << " ms after";
  }
}

TEST_F(SongWindowTest, WhenTheSongIsNotHeardTheWindowSaysWhyOnceAndTheShowPlaysOnByTheClock) {
  struct Case {
    const char* what;
    std::string song;
    bool serverAway;
    std::string message;
  };
  const Case cases[] = {
      {"no sound output", "clicks.wav", true, "cannot play the song clicks.wav: there is no sound output ("},
      {"a song that cannot be read", "missing.mp3", false,
       audio::SongUnplayableMessage("missing.mp3", audio::kSongNotFound)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.serverAway) server.kill();
    auto window = OpenWindow(/*activate=*/false);
    controller.clear();
    // The answerer keeps its boxes from one case to the next, so each case counts from where it
    // began.
    const int before = answerer.boxes().size();
    const std::string err = CaptureStandardError([&] {
      window->LoadSequence(WriteShow(c.song));
      ASSERT_TRUE(answerer.waitForBoxes(before + 1));
    });
    const QString said = answerer.boxes().back().text;
    EXPECT_EQ(said.toStdString().rfind(c.message, 0), 0u) << said.toStdString();
    EXPECT_NE(err.find("orvanelle: " + said.toStdString()), std::string::npos) << err;
    // A loop and more by the clock, the output tried again meanwhile.
    ASSERT_TRUE(controller.waitForPackets(kFrames + 2, 5000ms));
    // After a whole retry interval a second failed try would have had time to bring up a second
    // box.
    QTest::qWait(static_cast<int>(std::chrono::milliseconds(audio::SongOutput::kRetryInterval).count()));
    EXPECT_FALSE(Heard(*window));
    EXPECT_EQ(answerer.boxes().size(), before + 1);
    window.reset();
    answerer.settle();
    // Brings the server back for the next case. In the second case it was not killed, so start()
    // must also succeed when it is already running.
    ASSERT_TRUE(server.start());
  }
}

TEST_F(SongWindowTest, AnOutputThatGoesAwayMidShowIsToldOnceTheShowPlaysOnAndTheOutputIsTakenAgain) {
  auto window = OpenWindow(/*activate=*/false);
  window->LoadSequence(WriteShow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Heard(*window); }, 5000));
  server.kill();
  ASSERT_TRUE(answerer.waitForBoxes(1));
  EXPECT_EQ(answerer.boxes()[0].text.toStdString(), audio::LostSoundOutputMessage("clicks.wav"));
  // Only packets from after the loss count now; four frames of 250 ms need about a second of the
  // three allowed.
  controller.clear();
  ASSERT_TRUE(controller.waitForPackets(4, 3000ms)) << "the show stopped with its song";
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Heard(*window); }, 10000)) << "the output that came back was not taken";
  answerer.settle();
  // The return of the output is not announced, so the only box is still the one about the loss.
  EXPECT_EQ(answerer.boxes().size(), 1);
}

}  // namespace
