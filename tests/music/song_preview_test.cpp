// The editor's song on an output the test drives itself: the output's calls
// come when the test makes them, each saying when its first frame is heard,
// so what is heard where is known exactly.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "audio/song_decoder.h"
#include "audio/song_preview.h"
#include "tests/support/click_songs.h"

namespace audio {
namespace {

namespace fs = std::filesystem;
using Clock = OutputStream::Clock;
using std::chrono::milliseconds;

double Ms(std::chrono::nanoseconds time) { return std::chrono::duration<double, std::milli>(time).count(); }

// The output: takes the render function the preview hands over, or refuses when told to.
struct TestOutput {
  // Held while a stream is opened and while waiting for one, as the preview may open its output on
  // another thread.
  std::mutex mutex;
  std::condition_variable opened;
  OutputStream::Render render;
  bool refuse = false;
  bool alive = true;
};
// OpenTestStream is a plain function with no way to be handed the fixture, so it finds the running
// test's output here. SetUp sets it and TearDown clears it.
TestOutput* output = nullptr;

class TestStream : public OutputStream {
 public:
  bool alive() const override { return output->alive; }
  // No latency of its own, so the times the test passes to render are the only ones in play.
  std::chrono::microseconds reportedLatency() const override { return {}; }
};

OpenedStream OpenTestStream(int, int, OutputStream::Render render) {
  std::lock_guard<std::mutex> lock(output->mutex);
  // Leaves render unset, so a test that refuses the output must not call WaitForOutput, which
  // would never return.
  if (output->refuse) return {nullptr, "no device"};
  output->render = std::move(render);
  output->opened.notify_all();
  return {std::make_unique<TestStream>(), {}};
}

class SongPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output = &output_;
    folder_ = fs::temp_directory_path() /
              ("orvanelle-song-preview-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder_);
    track_ = testing_support::EvenClicks(250, 100, 3000);
    song_ = folder_ / "clicks.wav";
    ASSERT_TRUE(testing_support::WriteClickTrack(song_, track_));
    OpenedSong whole = OpenSong(song_);
    // Interleaved samples: the buffer is sized in frames times channels, while read below is given
    // frames.
    samples_.resize(static_cast<std::size_t>(track_.length * track_.channels));
    whole.decoder->read(samples_.data(), static_cast<std::size_t>(track_.length));
  }
  // Each preview is local to a test's body and so is gone before the output pointer is cleared.
  void TearDown() override {
    fs::remove_all(folder_);
    output = nullptr;
  }

  void WaitForOutput() {
    std::unique_lock<std::mutex> lock(output_.mutex);
    // The condition is checked before sleeping, so an output opened before this call is not
    // missed.
    output_.opened.wait(lock, [this] { return static_cast<bool>(output_.render); });
  }

  TestOutput output_;
  fs::path folder_;
  fs::path song_;
  testing_support::ClickTrack track_;
  std::vector<float> samples_;
};

// The test plays the part of the device: it calls render itself and states when each buffer is
// heard, then asks for the show's moment at times of its choosing.
TEST_F(SongPreviewTest, PlaysFromTheCursorAndIsHeardWhereTheOutputSaysLessTheOffset) {
  std::vector<std::string> told;
  SongPreview preview(milliseconds(40), [&](SongPreview::NotHeard, const std::string& why) { told.push_back(why); },
                      &OpenTestStream);
  EXPECT_FALSE(preview.heardAt(Clock::now()));
  const std::int64_t from = track_.sampleRate;  // the cursor at 1 s
  preview.play(song_, "clicks.wav", {1000.0, 1.0, 0, 0, {}});
  WaitForOutput();

  // Two calls of 441 frames (10 ms each), the first heard 30 ms from now.
  const Clock::time_point start = Clock::now() + milliseconds(30);
  // 441 frames of two channels; the checks below look at the first channel, at even indexes.
  std::vector<float> out(441 * 2);
  output_.render(out.data(), 441, start);
  for (std::size_t k = 0; k < 441; ++k) ASSERT_EQ(out[k * 2], samples_[static_cast<std::size_t>(from + k) * 2]);
  output_.render(out.data(), 441, start + milliseconds(10));
  // The second call must go on at frame 441, with nothing skipped or repeated.
  EXPECT_EQ(out[0], samples_[static_cast<std::size_t>(from + 441) * 2]);

  // The offset: listeners hear the first frame 40 ms after it leaves, so at
  // start + 40 ms the cursor's moment is heard, and 20 ms later 1.02 s.
  const auto heard = preview.heardAt(start + milliseconds(40));
  ASSERT_TRUE(heard);
  EXPECT_NEAR(Ms(*heard), 1000.0, 0.5);
  // 60 ms less the 40 ms offset is 20 ms after the first frame left, so the show is at 1000 + 20 =
  // 1020 ms.
  const auto later = preview.heardAt(start + milliseconds(60));
  ASSERT_TRUE(later);
  EXPECT_NEAR(Ms(*later), 1020.0, 0.5);
  EXPECT_TRUE(told.empty());

  preview.stop();
  // The same moment gave an answer before the stop; afterwards nothing counts as heard.
  EXPECT_FALSE(preview.heardAt(start + milliseconds(60)));
}

// 200 ms of output at speed 0.5 cover 100 ms of the song. Only 10 ms have been rendered, so the
// answer is carried on from the last known position at the slowed pace.
TEST_F(SongPreviewTest, AtHalfSpeedTheShowIsHeardAtHalfThePace) {
  SongPreview preview(milliseconds(0), {}, &OpenTestStream);
  preview.play(song_, "clicks.wav", {0, 0.5, 0, 0, {}});
  WaitForOutput();
  const Clock::time_point start = Clock::now();
  std::vector<float> out(441 * 2);
  output_.render(out.data(), 441, start);
  const auto heard = preview.heardAt(start + milliseconds(200));
  ASSERT_TRUE(heard);
  EXPECT_NEAR(Ms(*heard), 100.0, 0.5);
}

TEST_F(SongPreviewTest, WithoutAnOutputOrASongItSaysWhyOnceAndNothingIsHeard) {
  struct Case {
    const char* name;
    bool refuse;
    const char* song;
    SongPreview::NotHeard why;
    std::string detail;
  };
  // Each row fails at a different step: the first has a song but no device, the second a device
  // but no such file in the folder.
  const Case cases[] = {
      {"no output", true, "clicks.wav", SongPreview::NotHeard::kNoOutput, "no device"},
      {"no song", false, "missing.mp3", SongPreview::NotHeard::kSongUnreadable, "there is no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the preview exists, so that no attempt to open the output can see the previous
    // row's value.
    output_.refuse = c.refuse;
    // These three are declared before the preview because its callback uses them, and so they
    // outlive it.
    std::mutex mutex;
    std::condition_variable said;
    std::vector<std::pair<SongPreview::NotHeard, std::string>> told;
    SongPreview preview(milliseconds(0), [&](SongPreview::NotHeard why, const std::string& detail) {
      // The callback may come from another thread, so the list is changed under the same mutex the
      // test waits with.
      std::lock_guard<std::mutex> lock(mutex);
      told.emplace_back(why, detail);
      said.notify_all();
    }, &OpenTestStream);
    preview.play(folder_ / c.song, c.song, {0, 1.0, 0, 0, {}});
    // Held through the checks below, so the list cannot change while it is read. Declared after
    // the preview, it is released before the preview is destroyed, and a callback at that point
    // would not be blocked.
    std::unique_lock<std::mutex> lock(mutex);
    said.wait(lock, [&] { return !told.empty(); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, c.why);
    EXPECT_EQ(told[0].second, c.detail);
    EXPECT_FALSE(preview.heardAt(Clock::now()));
  }
}

}  // namespace
}  // namespace audio
