/*
 * Builds click songs in memory and stores them as WAV files. EvenClicks turns milliseconds into
 * sample positions, ClickSamples renders a track as interleaved floats, and WriteClickTrack passes
 * those to WriteWav, which takes samples from elsewhere just as well. The whole song is held as
 * floats and then once more as 16-bit samples while it is written.
 */
#include "tests/support/click_songs.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace testing_support {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Callers name T outright so that each header field gets its exact width; an expression such as
// channels * 2 would otherwise be written as a four-byte int. Bytes go out in the machine's own
// order, which is WAV's order on a little-endian host.
template <typename T>
void Put(std::ofstream& out, T value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

ClickTrack EvenClicks(double intervalMs, double firstMs, double lengthMs, int sampleRate) {
  ClickTrack track;
  track.sampleRate = sampleRate;
  track.length = static_cast<std::int64_t>(std::llround(lengthMs * sampleRate / 1000.0));
  // No click starts in the last 10 ms, so a 5 ms click has room to finish. With a length of 1000,
  // a first click at 0 and an interval of 500, clicks start at 0 and 500 ms. The interval must be
  // above zero for the loop to end.
  for (double at = firstMs; at < lengthMs - 10; at += intervalMs) {
    track.clicks.push_back(static_cast<std::int64_t>(std::llround(at * sampleRate / 1000.0)));
  }
  return track;
}

std::vector<float> ClickSamples(const ClickTrack& track) {
  const std::size_t channels = static_cast<std::size_t>(track.channels);
  std::vector<float> samples(static_cast<std::size_t>(track.length) * channels);
  for (std::int64_t i = 0; i < track.length; ++i) {
    const float hum = track.humLevel * static_cast<float>(std::sin(2 * kPi * 110.0 * static_cast<double>(i) / track.sampleRate));
    for (std::size_t c = 0; c < channels; ++c) samples[static_cast<std::size_t>(i) * channels + c] = hum;
  }
  // A click: 5 ms of a 2 kHz tone under a fast decay, loudest on its first sample.
  const std::int64_t clickLength = track.sampleRate / 200;
  // At 44100 Hz a click is 220 samples long, and by its end the decay has brought it to about 1%
  // of its level, so the cut is barely a step. Clicks are added to the hum, so overlapping ones
  // can pass 1.0; WriteWav clamps them.
  for (const std::int64_t start : track.clicks) {
    for (std::int64_t k = 0; k < clickLength && start + k < track.length; ++k) {
      const double t = static_cast<double>(k) / track.sampleRate;
      const float v = track.clickLevel * static_cast<float>(std::cos(2 * kPi * 2000.0 * t) * std::exp(-t * 900.0));
      for (std::size_t c = 0; c < channels; ++c) samples[static_cast<std::size_t>(start + k) * channels + c] += v;
    }
  }
  return samples;
}

bool WriteClickTrack(const std::filesystem::path& path, const ClickTrack& track) {
  return WriteWav(path, ClickSamples(track), track.sampleRate, track.channels);
}

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, int channelCount) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const std::uint16_t channels = static_cast<std::uint16_t>(channelCount);
  out.write("RIFF", 4);
  // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
  // chunk header, then the samples.
  Put<std::uint32_t>(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put<std::uint32_t>(out, 16);
  Put<std::uint16_t>(out, 1);  // PCM
  Put<std::uint16_t>(out, channels);
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(sampleRate));
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(sampleRate) * channels * 2);
  Put<std::uint16_t>(out, static_cast<std::uint16_t>(channels * 2));
  Put<std::uint16_t>(out, 16);
  out.write("data", 4);
  Put<std::uint32_t>(out, dataBytes);
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float v = std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
    pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
  }
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
  // A stream that has failed stays failed, so this one check also covers the open and each write
  // before it.
  return static_cast<bool>(out.flush());
}

}  // namespace testing_support
