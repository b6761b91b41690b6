// The song on the sound output of the system the tests run on, as the test
// run sets it up (ORVANELLE_TEST_SOUND): "none", a system with no sound
// output at all; "server", one whose output plays into a sound server of
// the run's own. Under Wine the first is Wine without its audio drivers,
// the second Wine's driver for the sound server.

#include "audio/song_output.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/click_track.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Ms(std::chrono::nanoseconds d) { return std::chrono::duration<double, std::milli>(d).count(); }

class SongOutputOnTheSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteClickTrack(song.toStdString(), EvenClicks(44100, 3000, 500)));
  }
  static QByteArray Sound() { return qgetenv("ORVANELLE_TEST_SOUND"); }

  QTemporaryDir dir;
  const QString song = dir.filePath(QStringLiteral("clicks.wav"));
};

TEST_F(SongOutputOnTheSystem, WithoutASoundOutputTheSongIsSaidNotHeardOnceAndNeverHeard) {
  if (Sound() != "none") GTEST_SKIP() << "run with ORVANELLE_TEST_SOUND=none on a system without sound";
  audio::SongOutput output;
  QSignalSpy said(&output, &audio::SongOutput::notHeard);
  output.play(song.toStdString(), "clicks.wav", 3s);
  ASSERT_TRUE(said.wait(10000));
  const std::string message = said.at(0).at(0).toString().toStdString();
  EXPECT_EQ(message.rfind("cannot play the song clicks.wav: there is no sound output (", 0), 0u) << message;
  QTest::qWait(static_cast<int>(std::chrono::milliseconds(audio::SongOutput::kRetryInterval).count()) + 500);
  EXPECT_EQ(said.size(), 1);
  EXPECT_FALSE(output.heardAt(Clock::now()));
}

TEST_F(SongOutputOnTheSystem, TheHeardPositionRunsWithTheClockAndStartsOverWithTheLoop) {
  if (Sound() != "server") GTEST_SKIP() << "run with ORVANELLE_TEST_SOUND=server beside a sound server";
  audio::SongOutput output;
  QSignalSpy said(&output, &audio::SongOutput::notHeard);
  constexpr auto kLoop = 1500ms;
  output.play(song.toStdString(), "clicks.wav", kLoop);
  ASSERT_TRUE(QTest::qWaitFor([&] { return output.heardAt(Clock::now()).has_value(); }, 10000))
      << (said.isEmpty() ? std::string("nothing said") : said.at(0).at(0).toString().toStdString());
  // The output's first calls fill its buffer one after another, faster than
  // it plays (under Wine for some two seconds, the song's account of where
  // it is heard running up to a quarter of a second ahead); it has settled
  // after that.
  QTest::qWait(2500);
  // Over two loops, read every 20 ms: the song goes on as far as the clock
  // does, round the loop, never jumping at a reading.
  const auto loop = std::chrono::duration_cast<std::chrono::nanoseconds>(kLoop);
  const Clock::time_point start = Clock::now();
  Clock::time_point before = start;
  std::chrono::nanoseconds last = *output.heardAt(before);
  std::chrono::nanoseconds travelled{0};
  int wraps = 0;
  double worst = 0;
  while (Clock::now() < start + 2 * kLoop) {
    QTest::qWait(20);
    const Clock::time_point now = Clock::now();
    const auto at = output.heardAt(now);
    ASSERT_TRUE(at) << "the song stopped being heard";
    ASSERT_GE(*at, std::chrono::nanoseconds::zero());
    ASSERT_LT(*at, loop);
    std::chrono::nanoseconds step = *at - last;
    if (step < -loop / 2) {
      step += loop;
      ++wraps;
    }
    travelled += step;
    worst = std::max(worst, std::abs(Ms(step - (now - before))));
    before = now;
    last = *at;
  }
  EXPECT_GE(wraps, 1);
  EXPECT_NEAR(Ms(travelled), Ms(before - start), 0.02 * Ms(before - start)) << "the song ran at another pace";
  EXPECT_LT(worst, 30.0) << "the heard position jumped";
  EXPECT_TRUE(said.isEmpty());
}

}  // namespace
