#pragma once
// Songs the tests write for themselves: a click track over a hum, as a 16-bit WAV file,
// short clicks (a decaying burst of a few milliseconds) at the moments
// given, over a quiet hum so that the song is never silent.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testing_support {

struct ClickTrack {
  int sampleRate = 44100;
  int channels = 2;
  std::int64_t length = 0;             // samples per channel
  std::vector<std::int64_t> clicks;    // the sample each click starts on
  float clickLevel = 0.8f;
  float humLevel = 0.01f;
};

// Clicks every `intervalMs` from `firstMs` to the end of a song `lengthMs` long.
ClickTrack EvenClicks(double intervalMs, double firstMs, double lengthMs, int sampleRate = 44100);

// The track's samples, interleaved, in -1..1.
std::vector<float> ClickSamples(const ClickTrack& track);

// Writes the track as a 16-bit PCM WAV file; false when it cannot be written.
bool WriteClickTrack(const std::filesystem::path& path, const ClickTrack& track);
// Writes interleaved samples in -1..1 as a 16-bit PCM WAV file.
bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, int channels);

}  // namespace testing_support
