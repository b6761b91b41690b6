// The waveform summary against the samples themselves, built by one worker
// and by several, and its copy on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "audio/song_messages.h"
#include "audio/waveform_build.h"
#include "audio/waveform_cache.h"
#include "audio/waveform_summary.h"
#include "tests/support/click_songs.h"

namespace audio {
namespace {

namespace fs = std::filesystem;
using testing_support::ClickTrack;

// Gives each test its own folder with one song in it, and the samples a decoder should return for
// that song; summaries are judged by a plain scan of those samples. song_, track_ and samples_
// belong together: Build reads song_, while Expected reads the other two, so a test that changes
// one must know which helpers still hold.
class WaveformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name keeps the tests' folders apart, and clearing the folder first
    // removes what an interrupted run may have left.
    folder_ = fs::temp_directory_path() / ("orvanelle-waveform-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // 11 s with clicks every 500 ms: long enough to be split among workers.
    track_ = testing_support::EvenClicks(500, 250, 11000);
    song_ = folder_ / "clicks.wav";
    ASSERT_TRUE(testing_support::WriteClickTrack(song_, track_));
    samples_ = testing_support::ClickSamples(track_);
    // The file holds 16-bit steps: compare with what a decoder gives back.
    for (float& v : samples_) v = std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f) / 32768.0f;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::shared_ptr<const WaveformSummary> Build(unsigned workers, std::string* error = nullptr, fs::path cache = {}) {
    // These three stand before the build because its callback uses them. Locals are destroyed in
    // reverse order: the lock is released first, then the build goes, and what the callback refers
    // to goes last.
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    WaveformBuild build(song_, workers, [&](bool last) {
      std::lock_guard<std::mutex> lock(mutex);
      finished = finished || last;
      ended.notify_all();
    }, cache);
    std::unique_lock<std::mutex> lock(mutex);
    // The flag is tested before sleeping, so a build that ends before this line is not missed.
    ended.wait(lock, [&] { return finished; });
    if (error != nullptr) *error = build.error();
    return build.summary();
  }

  // The lowest and highest sample over the smallest blocks that cover [from, to).
  ColumnPeak Expected(std::int64_t from, std::int64_t to) const {
    const std::int64_t block = WaveformSummary::kBlockSizes[0];
    // Widens the range to whole blocks, but not past the song. With blocks of 16, [5, 20) would
    // become [0, 32), and an empty [5, 5) would still read the block [0, 16).
    from -= from % block;
    to = std::min(track_.length, (std::max(to, from + 1) + block - 1) / block * block);
    // Inverted start values, so the first sample replaces both. The channels are interleaved and
    // share one low and one high.
    float low = 1, high = -1;
    for (std::int64_t i = from * track_.channels; i < to * track_.channels; ++i) {
      low = std::min(low, samples_[static_cast<std::size_t>(i)]);
      high = std::max(high, samples_[static_cast<std::size_t>(i)]);
    }
    // Both ends go outward to whole steps of 1/32767, so the peak never cuts a sample off: a high
    // of 0.5 is 16383.5 steps and becomes 16384.
    return {std::floor(low * 32767.0f) / 32767.0f, std::ceil(high * 32767.0f) / 32767.0f, true};
  }

  void ExpectColumnsMatch(const WaveformSummary& summary) const {
    std::mt19937 random(7);
    // Columns narrower than a block, a few blocks wide, and wider than the largest, at odd places.
    for (const std::int64_t width : {1, 5, 16, 300, 4096, 70000, 200000}) {
      std::vector<std::int64_t> edges;
      std::int64_t at = std::uniform_int_distribution<std::int64_t>(0, 999)(random);
      // Each step adds up to a third of the width, so edges fall at changing places within the
      // blocks; at width 1 nothing is added.
      for (; at < track_.length; at += width + std::uniform_int_distribution<std::int64_t>(0, width / 3)(random)) {
        edges.push_back(at);
      }
      edges.push_back(track_.length);
      // One fewer than the edges: column k runs from edges[k] up to, not including, edges[k + 1].
      std::vector<ColumnPeak> peaks(edges.size() - 1);
      summary.Peaks(edges.data(), peaks.size(), peaks.data());
      // Every column is computed, but at most 79 are compared, as each comparison scans the
      // samples: 400 columns go in steps of 10, fewer than 80 one by one.
      for (std::size_t k = 0; k < peaks.size(); k += std::max<std::size_t>(1, peaks.size() / 40)) {
        const ColumnPeak expected = Expected(edges[k], edges[k + 1]);
        ASSERT_TRUE(peaks[k].known) << "width " << width << " column " << k;
        EXPECT_FLOAT_EQ(peaks[k].min, expected.min) << "width " << width << " column " << k;
        EXPECT_FLOAT_EQ(peaks[k].max, expected.max) << "width " << width << " column " << k;
      }
    }
  }

  fs::path folder_;
  fs::path song_;
  ClickTrack track_;
  std::vector<float> samples_;
};

TEST_F(WaveformTest, ColumnsHoldTheSongsLowestAndHighestSamplesAtAnyZoomWithOneWorkerOrSeveral) {
  const auto one = Build(1);
  ASSERT_TRUE(one && one->complete());
  EXPECT_EQ(one->length(), track_.length);
  EXPECT_EQ(one->segmentCount(), 1u);
  ExpectColumnsMatch(*one);

  const auto three = Build(3);
  ASSERT_TRUE(three && three->complete());
  EXPECT_EQ(three->segmentCount(), 3u);
  for (std::size_t level = 0; level < WaveformSummary::kLevels; ++level) {
    // The split must leave no trace in the blocks, so they are compared exactly. The sizes come
    // first because std::equal reads as many blocks from the second summary as the first one has.
    ASSERT_EQ(three->level(level).size(), one->level(level).size());
    EXPECT_TRUE(std::equal(one->level(level).begin(), one->level(level).end(), three->level(level).begin(),
                           [](const Peak& a, const Peak& b) { return a.min == b.min && a.max == b.max; }))
        << "level " << level;
  }
}

TEST_F(WaveformTest, OnlyWhatHasArrivedIsShown) {
  const std::int64_t largest = WaveformSummary::kBlockSizes.back();
  WaveformSummary summary(track_.sampleRate, track_.channels, track_.length, {0, 4 * largest});
  // The second segment's first part is in; the first segment has nothing yet.
  const std::int64_t part = largest + 1000;
  // The pointer steps over single values, so the offset is multiplied by the channels; the length
  // passed is per channel.
  summary.Add(1, samples_.data() + 4 * largest * track_.channels, static_cast<std::size_t>(part));
  EXPECT_EQ(summary.samplesReady(), part);
  EXPECT_FALSE(summary.complete());
  // The columns in turn: inside the empty segment, on to that segment's end, inside what has
  // arrived, and from there to 5000 samples past it. The last one shows that a partly filled
  // column stays unknown.
  const std::vector<std::int64_t> edges{0, 100, 4 * largest, 4 * largest + 700, 4 * largest + part + 5000};
  std::vector<ColumnPeak> peaks(edges.size() - 1);
  summary.Peaks(edges.data(), peaks.size(), peaks.data());
  EXPECT_FALSE(peaks[0].known);
  EXPECT_FALSE(peaks[1].known);
  ASSERT_TRUE(peaks[2].known);
  EXPECT_FLOAT_EQ(peaks[2].max, Expected(edges[2], edges[3]).max);
  EXPECT_FALSE(peaks[3].known);
}

TEST_F(WaveformTest, ASongThatCannotBeReadEndsTheBuildWithTheReason) {
  // Nothing is written at this path. The build must still make its last call, or Build would go on
  // waiting.
  song_ = folder_ / "missing.mp3";
  std::string error;
  EXPECT_EQ(Build(2, &error), nullptr);
  EXPECT_EQ(error, kSongNotFound);
}

TEST_F(WaveformTest, TheCopyOnDiskServesTheSameSongAndIsBuiltAgainWhenTheSongOrTheCopyChanges) {
  const auto built = Build(2);
  ASSERT_TRUE(built);
  const fs::path cache = folder_ / "waveforms";
  ASSERT_EQ(SaveWaveform(cache, song_, *built), "");
  const auto loaded = LoadWaveform(cache, song_);
  ASSERT_TRUE(loaded && loaded->complete());
  EXPECT_EQ(loaded->sampleRate(), track_.sampleRate);
  ExpectColumnsMatch(*loaded);

  const fs::path copy = WaveformCachePath(cache, song_);
  // The undamaged bytes are kept so that each damage starts from the whole copy, not from the
  // damage before it.
  const std::string good = [&] {
    std::ifstream in(copy, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  struct Damage {
    const char* what;
    std::function<std::string(std::string)> apply;
  };
  const std::vector<Damage> damages{
      {"a byte of the blocks changed", [](std::string s) { s[s.size() / 2] ^= 0x40; return s; }},
      {"cut short", [](std::string s) { return s.substr(0, s.size() - 100); }},
      {"empty", [](std::string) { return std::string(); }},
      {"another file's mark", [](std::string s) { s[0] = 'X'; return s; }},
  };
  for (const Damage& damage : damages) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the load opens the file.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << damage.apply(good);
    EXPECT_EQ(LoadWaveform(cache, song_), nullptr) << damage.what;
  }
  // With the same bytes back in place the copy loads again, so the refusals came from the damage
  // and not from the rewriting.
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << good;
  ASSERT_NE(LoadWaveform(cache, song_), nullptr);

  // The song rewritten (another length, a later time): the copy is not used, and a new one replaces it.
  track_ = testing_support::EvenClicks(400, 100, 9000);
  ASSERT_TRUE(testing_support::WriteClickTrack(song_, track_));
  // Five seconds make the time differ even on a file system that keeps coarse times.
  fs::last_write_time(song_, fs::last_write_time(song_) + std::chrono::seconds(5));
  EXPECT_EQ(LoadWaveform(cache, song_), nullptr);
  const auto rebuilt = Build(1);
  ASSERT_TRUE(rebuilt);
  ASSERT_EQ(SaveWaveform(cache, song_, *rebuilt), "");
  const auto again = LoadWaveform(cache, song_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->length(), track_.length);
}

TEST_F(WaveformTest, ABuildGivenACacheKeepsItsSummaryThereAndTheNextBuildTakesIt) {
  const fs::path cache = folder_ / "waveforms";
  const auto built = Build(2, nullptr, cache);
  ASSERT_TRUE(built && built->complete());
  EXPECT_EQ(built->segmentCount(), 2u) << "decoded by two workers";
  ASSERT_TRUE(fs::exists(WaveformCachePath(cache, song_)));
  // Two workers are asked for again, so the segment count tells a summary taken from the cache
  // (one) from a decoded one (two).
  const auto taken = Build(2, nullptr, cache);
  ASSERT_TRUE(taken && taken->complete());
  EXPECT_EQ(taken->segmentCount(), 1u) << "read whole from the cache";
  ExpectColumnsMatch(*taken);
}

}  // namespace
}  // namespace audio
