// Onsets and beats found on click tracks the test writes, read back through the decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio/song_decoder.h"
#include "audio/song_onsets.h"
#include "tests/support/click_songs.h"

namespace audio {
namespace {

namespace fs = std::filesystem;

struct Case {
  double bpm;
  double firstMs;
  int sampleRate;
};

// Takes a copy because it sorts. An even count gives the upper of the two middle values, and an
// empty list gives 1e9, so that an upper bound fails instead of passing on no data.
double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 1e9 : values[values.size() / 2];
}

TEST(OnsetsTest, EveryClickIsFoundOnItsMillisecondAndTheBeatKeepsTheClicksTempo) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("orvanelle-onsets-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const Case& c : {Case{120.0, 250.0, 44100}, Case{97.0, 1003.0, 48000}, Case{143.5, 40.0, 44100}}) {
    SCOPED_TRACE(testing::Message() << c.bpm << " bpm at " << c.sampleRate << " Hz");
    // The tempo becomes the spacing of the clicks: 120 bpm is one every 500 ms.
    const testing_support::ClickTrack track = testing_support::EvenClicks(60000.0 / c.bpm, c.firstMs, 30000, c.sampleRate);
    const fs::path song = folder / "clicks.wav";
    ASSERT_TRUE(testing_support::WriteClickTrack(song, track));
    OpenedSong opened = OpenSong(song);
    ASSERT_TRUE(opened.decoder) << opened.what;
    const auto detector = DetectOnsets(*opened.decoder);

    std::vector<double> clicksMs;
    // Taken from the sample positions really written, so rounding to whole samples does not count
    // as a miss.
    for (const std::int64_t sample : track.clicks) clicksMs.push_back(1000.0 * static_cast<double>(sample) / c.sampleRate);
    const std::vector<double> onsets = detector->Onsets();
    // Must stop the test here, as the lists are compared index by index below.
    ASSERT_EQ(onsets.size(), clicksMs.size());
    std::vector<double> misses;
    for (std::size_t i = 0; i < onsets.size(); ++i) misses.push_back(std::abs(onsets[i] - clicksMs[i]));
    EXPECT_LE(MedianOf(misses), 10.0);
    EXPECT_LE(*std::max_element(misses.begin(), misses.end()), 20.0);

    const SongBeats beats = detector->Beats();
    // Half a percent: at 120 bpm the tempo may be off by 0.6.
    EXPECT_NEAR(beats.tempoBpm, c.bpm, c.bpm * 0.005);
    ASSERT_GE(beats.beatsMs.size(), clicksMs.size() - 2);
    std::vector<double> beatMisses;
    for (const double beat : beats.beatsMs) {
      // Finds the first click no more than 30 ms before the beat. Clicks are over 400 ms apart, so
      // a beat that strays further is measured against the next click and shows up as a large
      // miss.
      const auto near = std::lower_bound(clicksMs.begin(), clicksMs.end(), beat - 30);
      ASSERT_NE(near, clicksMs.end());
      beatMisses.push_back(std::abs(*near - beat));
    }
    EXPECT_LE(MedianOf(beatMisses), 10.0);
  }
  fs::remove_all(folder);
}

TEST(OnsetsTest, ASteadyToneHasNoOnsetsAfterItsStartAndNoBeat) {
  testing_support::ClickTrack hum;
  hum.length = 10 * hum.sampleRate;
  hum.humLevel = 0.5f;
  const std::vector<float> samples = testing_support::ClickSamples(hum);
  OnsetDetector detector(hum.sampleRate, hum.channels);
  detector.Add(samples.data(), static_cast<std::size_t>(hum.length));
  const std::vector<double> onsets = detector.Onsets();
  // The tone's own beginning may count as one onset, but only within the first 50 ms.
  EXPECT_LE(onsets.size(), 1u);
  if (!onsets.empty()) {
    EXPECT_LT(onsets.front(), 50.0);
  }
  // A tempo of zero is how the detector says that it found no beat.
  EXPECT_EQ(detector.Beats().tempoBpm, 0.0);
}

}  // namespace
}  // namespace audio
