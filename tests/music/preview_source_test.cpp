// The preview's song: from any moment, over the loop, slower at the same
// pitch, with clicks on the marks, against the song's own samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio/preview_source.h"
#include "audio/song_decoder.h"
#include "audio/song_onsets.h"
#include "tests/support/click_songs.h"

namespace audio {
namespace {

namespace fs = std::filesystem;
using testing_support::ClickTrack;

class PreviewSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("orvanelle-preview-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes `track` and returns it as the decoder reads it, with a source over it.
  std::unique_ptr<PreviewSource> SourceOver(const ClickTrack& track, PreviewPlan plan) {
    const fs::path song = folder_ / "song.wav";
    EXPECT_TRUE(testing_support::WriteClickTrack(song, track));
    OpenedSong opened = OpenSong(song);
    EXPECT_TRUE(opened.decoder) << opened.what;
    OpenedSong whole = OpenSong(song);
    samples_.assign(static_cast<std::size_t>(track.length * track.channels), 0.0f);
    whole.decoder->read(samples_.data(), static_cast<std::size_t>(track.length));
    return std::make_unique<PreviewSource>(std::move(opened.decoder), std::move(plan));
  }

  std::vector<float> Rendered(PreviewSource& source, std::size_t frames, std::size_t piece = 997) {
    std::vector<float> out(frames * static_cast<std::size_t>(source.channels()));
    for (std::size_t at = 0; at < frames; at += piece) {
      source.Render(out.data() + at * static_cast<std::size_t>(source.channels()), std::min(piece, frames - at));
    }
    return out;
  }

  fs::path folder_;
  std::vector<float> samples_;
};

TEST_F(PreviewSourceTest, AtFullSpeedPlaysTheSongsOwnSamplesFromAnyMomentOverTheLoopWithSilenceAfterIt) {
  ClickTrack track = testing_support::EvenClicks(300, 100, 2000);
  // The loop: a second from 0.5 s, longer than the song, so silence comes before it starts over.
  const std::int64_t rate = track.sampleRate;
  const PreviewPlan plan{rate, 1.0, rate / 2, rate * 5 / 2, {}};
  auto source = SourceOver(track, plan);
  const std::size_t frames = static_cast<std::size_t>(rate * 4);
  const std::vector<float> out = Rendered(*source, frames);
  for (std::size_t k = 0; k < frames; k += 37) {
    const double show = source->ShowSampleOf(static_cast<double>(k));
    // From 1 s to the loop's end at 2.5 s, then round the 2 s loop from 0.5 s.
    const std::int64_t since = static_cast<std::int64_t>(k);
    const std::int64_t expectedShow = since < rate * 3 / 2 ? rate + since : rate / 2 + (since - rate * 3 / 2) % (2 * rate);
    ASSERT_EQ(show, static_cast<double>(expectedShow)) << "output frame " << k;
    const float expected = expectedShow < track.length ? samples_[static_cast<std::size_t>(expectedShow * 2)] : 0.0f;
    ASSERT_EQ(out[k * 2], expected) << "output frame " << k << ", show sample " << expectedShow;
  }
}

TEST_F(PreviewSourceTest, ClicksSoundOnTheOutputFramesOfTheirMarksEachTimeRoundTheLoop) {
  ClickTrack silence;
  silence.length = silence.sampleRate * 2;
  silence.humLevel = 0;
  const std::int64_t rate = silence.sampleRate;
  const std::vector<std::int64_t> marks{rate / 10, rate / 2, rate + 7};
  auto source = SourceOver(silence, {rate / 4, 1.0, 0, rate * 3 / 2, marks});
  const std::size_t frames = static_cast<std::size_t>(rate * 3);
  const std::vector<float> out = Rendered(*source, frames);
  std::vector<std::size_t> starts;
  for (std::size_t k = 0; k < frames; ++k) {
    if (out[k * 2] != 0.0f && (k == 0 || out[(k - 1) * 2] == 0.0f) && (starts.empty() || k > starts.back() + 100)) {
      starts.push_back(k);
    }
  }
  // From 0.25 s: the marks at 0.5 s and 1 s, then round the 1.5 s loop from 0: all three, then 0.5 s again.
  const std::int64_t loop = rate * 3 / 2 - rate / 4;
  const std::vector<std::int64_t> expected{rate / 2 - rate / 4, rate + 7 - rate / 4, loop + rate / 10, loop + rate / 2,
                                           loop + rate + 7, 2 * loop + rate + rate / 10 + (rate / 2 - rate / 10) - rate};
  ASSERT_GE(starts.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // The click's first sample is a sine's zero: it is heard from the next.
    EXPECT_NEAR(static_cast<double>(starts[i]), static_cast<double>(expected[i]), 1.0) << "click " << i;
  }
}

TEST_F(PreviewSourceTest, HalfAndQuarterSpeedLastTwiceAndFourTimesAsLongWithTheBeatsWhereTheyBelong) {
  for (const double speed : {0.5, 0.25}) {
    SCOPED_TRACE(speed);
    const ClickTrack track = testing_support::EvenClicks(500, 250, 6000);
    auto source = SourceOver(track, {0, speed, 0, 0, {}});
    const std::size_t frames = static_cast<std::size_t>(static_cast<double>(track.length) / speed);
    const std::vector<float> out = Rendered(*source, frames, 1024);
    OnsetDetector detector(track.sampleRate, track.channels);
    detector.Add(out.data(), frames);
    const std::vector<double> onsets = detector.Onsets();
    // A slowed click is heard a few times over a few tens of milliseconds;
    // one of them lies within 60 ms of output (15 ms of the song at a
    // quarter) of where the slowed song has the click.
    for (std::size_t i = 0; i < track.clicks.size(); ++i) {
      const double expectedMs = 1000.0 * static_cast<double>(track.clicks[i]) / track.sampleRate / speed;
      const auto near = std::lower_bound(onsets.begin(), onsets.end(), expectedMs - 60.0);
      ASSERT_NE(near, onsets.end()) << "click " << i;
      EXPECT_NEAR(*near, expectedMs, 60.0) << "click " << i;
    }
    // The same pitch: between two clicks, the song's 110 Hz hum crosses zero
    // 220 times a second of output, as in the song (at a lower pitch, half as often).
    const std::size_t from = static_cast<std::size_t>(static_cast<double>(track.clicks[4] + track.sampleRate / 10) / speed);
    const std::size_t span = static_cast<std::size_t>(track.sampleRate / 5);
    int crossings = 0;
    for (std::size_t k = from; k < from + span; ++k) crossings += (out[k * 2] < 0) != (out[(k + 1) * 2] < 0) ? 1 : 0;
    EXPECT_NEAR(crossings, 44, 4) << "zero crossings over 200 ms of output";
  }
}

}  // namespace
}  // namespace audio
