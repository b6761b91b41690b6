#pragma once
// A click track written as a WAV file: silence with a short, loud click at
// each of the given sample positions, so where a click is heard can be
// found again in a recording to the sample.

#include <cstdint>
#include <string>
#include <vector>

struct ClickTrack {
  int sampleRate = 44100;
  int channels = 2;
  std::int64_t length = 0;             // samples per channel
  std::vector<std::int64_t> clicks;    // where each click starts
};

// Clicks every `everyMs` from 0 over `lengthMs`.
ClickTrack EvenClicks(int sampleRate, std::int64_t lengthMs, std::int64_t everyMs);

// Writes `track` as 16-bit PCM WAV to `path`; false when it cannot.
bool WriteClickTrack(const std::string& path, const ClickTrack& track);

// How long a click lasts, in samples: long enough to be found over any
// resampling, short against the gap between clicks.
inline constexpr int kClickSamples = 64;
