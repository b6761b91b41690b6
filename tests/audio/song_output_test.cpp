// The song on a sound server's null sink: where it is heard, its loop, and
// what happens without an output or when the output goes away.

#include "audio/song_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "audio/output_messages.h"
#include "audio/song_messages.h"
#include "tests/support/click_track.h"
#include "tests/support/monitor_recording.h"
#include "tests/support/sound_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class SongOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.running()) GTEST_SKIP() << "no sound server for the song: " << server.whyNot();
  }

  std::string Track(const char* name, std::int64_t lengthMs, std::int64_t everyMs) {
    const std::string path = dir.filePath(QLatin1String(name)).toStdString();
    EXPECT_TRUE(WriteClickTrack(path, EvenClicks(kRate, lengthMs, everyMs)));
    return path;
  }

  // Runs the event loop until the song is heard.
  static bool WaitUntilHeard(const audio::SongOutput& song, int timeoutMs = 5000) {
    return QTest::qWaitFor([&] { return song.heardAt(Clock::now()).has_value(); }, timeoutMs);
  }

  SoundServer server;
  QTemporaryDir dir;
};

struct LoopCase {
  const char* what;
  std::int64_t songMs;
  std::int64_t loopMs;
};

TEST_F(SongOutputTest, EachClickIsHeardWhereItsPositionSaysAndTheSongStartsOverWithTheShowsLoop) {
  const LoopCase cases[] = {
      {"a song longer than the loop is cut at its end", 2000, 1250},
      {"a shorter one is followed by silence until it", 1000, 1600},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr std::int64_t kEvery = 250;
    const std::string song = Track("clicks.wav", c.songMs, kEvery);
    MonitorRecording recording(SoundServer::monitor(), kRate);
    ASSERT_TRUE(recording.waitUntilRecording());

    audio::SongOutput output;
    output.play(song, "clicks.wav", std::chrono::milliseconds(c.loopMs));
    ASSERT_TRUE(WaitUntilHeard(output));
    // Where the song is heard, asked all along, for the clicks found later.
    std::vector<std::pair<Clock::time_point, std::chrono::nanoseconds>> heard;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(2 * c.loopMs + 300);
    std::vector<double> sinkLatencies;
    while (Clock::now() < end) {
      const Clock::time_point now = Clock::now();
      if (const auto at = output.heardAt(now)) heard.emplace_back(now, *at);
      if (heard.size() % 200 == 100) sinkLatencies.push_back(server.sinkLatencyMs());
      QTest::qWait(2);
    }
    output.stop();
    QTest::qWait(1200);  // the last clicks' reads
    recording.stop();
    std::sort(sinkLatencies.begin(), sinkLatencies.end());
    const auto afterSink = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(sinkLatencies[sinkLatencies.size() / 2]));

    // Each click found is heard where the song holds a click before the
    // loop's end, and the gap to the next is the song's own, or the rest of
    // the loop after the last click: the song cut, or silence to the end.
    // (A sink may drop the very first click from its monitor as it makes
    // room for a new stream, so matching starts from the first found.)
    const std::int64_t lastClick = (std::min(c.songMs, c.loopMs) - 1) / kEvery * kEvery;
    const std::vector<Clock::time_point> clicks = recording.clicks(kRate / 20);
    ASSERT_GE(clicks.size(), static_cast<std::size_t>(2 * (lastClick / kEvery + 1) - 1));
    std::int64_t previous = -1;
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      const Clock::time_point when = clicks[i] + afterSink;
      // The first reading after it, taken back to it (the first click is
      // heard before anything is read).
      const auto reading = std::lower_bound(heard.begin(), heard.end(), when,
                                            [](const auto& r, Clock::time_point t) { return r.first < t; });
      if (reading == heard.end()) break;
      double position = Ms(reading->second) - Ms(reading->first - when);
      if (position > static_cast<double>(c.loopMs - kEvery / 2)) position -= static_cast<double>(c.loopMs);  // the loop's start
      const auto nearest = static_cast<std::int64_t>(std::llround(position / kEvery)) * kEvery;
      const std::int64_t click = (nearest + c.loopMs) % c.loopMs;
      EXPECT_LE(click, lastClick) << "click " << i << " heard at " << position << " ms";
      EXPECT_NEAR(position, static_cast<double>(nearest), 8.0) << "click " << i;
      if (previous >= 0) {
        const std::int64_t gap = click > previous ? click - previous : c.loopMs - previous + click;
        EXPECT_NEAR(Ms(clicks[i] - clicks[i - 1]), static_cast<double>(gap), 2.0) << "click " << i;
      }
      previous = click;
    }
  }
}

TEST_F(SongOutputTest, TheAudioOffsetPutsTheHeardPositionThatMuchLater) {
  const std::string song = Track("clicks.wav", 10000, 500);
  audio::SongOutput plain;
  audio::SongOutput offset(300ms);
  plain.play(song, "clicks.wav", 10s);
  offset.play(song, "clicks.wav", 10s);
  ASSERT_TRUE(WaitUntilHeard(plain));
  ASSERT_TRUE(WaitUntilHeard(offset));
  QTest::qWait(500);
  // Both started within a few milliseconds of each other.
  const Clock::time_point now = Clock::now();
  EXPECT_NEAR(Ms(*plain.heardAt(now) - *offset.heardAt(now)), 300.0, 40.0);
}

TEST_F(SongOutputTest, ASongThatCannotBeReadIsSaidOnceAndNeverHeard) {
  audio::SongOutput output;
  QSignalSpy said(&output, &audio::SongOutput::notHeard);
  output.play(dir.filePath(QStringLiteral("gone.mp3")).toStdString(), "gone.mp3", 5s);
  ASSERT_TRUE(said.wait(5000));
  EXPECT_EQ(said.at(0).at(0).toString().toStdString(), audio::SongUnplayableMessage("gone.mp3", audio::kSongNotFound));
  EXPECT_FALSE(output.heardAt(Clock::now()));
}

TEST(SongOutputWithoutSound, NoOutputIsSaidOnceThoughItIsTriedAgainAndTheSongIsNotHeard) {
  PointAtNoSoundServer();
  QTemporaryDir dir;
  const std::string song = dir.filePath(QStringLiteral("clicks.wav")).toStdString();
  ASSERT_TRUE(WriteClickTrack(song, EvenClicks(kRate, 5000, 500)));
  audio::SongOutput output;
  QSignalSpy said(&output, &audio::SongOutput::notHeard);
  output.play(song, "clicks.wav", 5s);
  ASSERT_TRUE(said.wait(5000));
  const std::string message = said.at(0).at(0).toString().toStdString();
  EXPECT_EQ(message.rfind("cannot play the song clicks.wav: there is no sound output (", 0), 0u) << message;
  // Over a retry and more, nothing more is said and nothing is heard.
  QTest::qWait(static_cast<int>(std::chrono::milliseconds(audio::SongOutput::kRetryInterval).count()) + 500);
  EXPECT_EQ(said.size(), 1);
  EXPECT_FALSE(output.heardAt(Clock::now()));
}

TEST_F(SongOutputTest, AnOutputThatGoesAwayIsSaidOnceAndOneThatComesBackIsTakenWhereTheShowIs) {
  struct Case {
    const char* what;
    std::function<void(SoundServer&)> takeAway;
    std::function<bool(SoundServer&)> bringBack;
  };
  const Case cases[] = {
      {"the sound server ends", [](SoundServer& s) { s.kill(); }, [](SoundServer& s) { return s.start(); }},
      {"the sink is taken away", [](SoundServer& s) { EXPECT_TRUE(s.unloadSink()); },
       [](SoundServer& s) { return s.loadSink(); }},
  };
  const std::string song = Track("clicks.wav", 60000, 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audio::SongOutput output;
    QSignalSpy said(&output, &audio::SongOutput::notHeard);
    QSignalSpy heard(&output, &audio::SongOutput::heard);
    output.play(song, "clicks.wav", 60s);
    ASSERT_TRUE(heard.wait(5000));
    ASSERT_TRUE(WaitUntilHeard(output));
    const Clock::time_point started = Clock::now() - std::chrono::duration_cast<Clock::duration>(*output.heardAt(Clock::now()));
    QTest::qWait(500);

    c.takeAway(server);
    ASSERT_TRUE(said.wait(5000));
    EXPECT_EQ(said.at(0).at(0).toString().toStdString(), audio::LostSoundOutputMessage("clicks.wav"));
    EXPECT_FALSE(output.heardAt(Clock::now()));

    ASSERT_TRUE(c.bringBack(server));
    ASSERT_TRUE(heard.wait(10000));
    ASSERT_TRUE(WaitUntilHeard(output));
    const Clock::time_point now = Clock::now();
    EXPECT_NEAR(Ms(*output.heardAt(now)), Ms(now - started), 100.0) << "the song resumed elsewhere than the show";
    EXPECT_EQ(said.size(), 1);
  }
}

}  // namespace
