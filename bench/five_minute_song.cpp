/*
 * Synthesises a WAV of chords and noise, has the lame command encode it, and keeps the MP3 for
 * later runs. An MP3 already in the folder is returned at once, without a look at its contents.
 * The encoder writes under a partial name that is renamed only after it reports success, so a
 * broken-off encode is not taken for the finished song.
 */
#include "bench/five_minute_song.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace bench {
namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 300;

bool WriteWav(const std::filesystem::path& path) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const double pi = std::acos(-1.0);
  const double roots[] = {110.0, 146.83, 130.81, 98.0, 164.81, 123.47};
  std::uint32_t noise = 12345;
  std::vector<short> block(2 * kRate);
  bool ok = true;
  for (int second = 0; second < kSeconds && ok; ++second) {
    for (int i = 0; i < kRate; ++i) {
      const double t = second + static_cast<double>(i) / kRate;
      // The six roots repeat every three seconds: at t = 1.25, t * 2 truncates to 2, which picks
      // 130.81.
      const double root = roots[static_cast<int>(t * 2) % 6];
      double left = 0, right = 0;
      for (int harmonic = 1; harmonic <= 5; ++harmonic) {
        left += std::sin(2 * pi * root * harmonic * t) / (harmonic * 4.0);
        right += std::sin(2 * pi * root * 1.5 * harmonic * t) / (harmonic * 5.0);
      }
      // A noise burst on every beat, dying away within a tenth of a second.
      noise = noise * 1664525u + 1013904223u;
      const double beat = std::fmod(t, 0.5);
      // The shift leaves 24 bits, so the quotient lies in 0 to 1 and is centred on zero; at beat =
      // 0.1 the decay is exp(-4), about 0.018.
      const double hit = (static_cast<double>(noise >> 8) / (1u << 24) - 0.5) * std::exp(-beat * 40);
      // The harmonics sum to at most 0.57 and the hit to 0.5, so samples stay below about 11,800,
      // well inside a short.
      block[2 * i] = static_cast<short>(std::lround((left * 0.5 + hit * 0.6) * 20000));
      block[2 * i + 1] = static_cast<short>(std::lround((right * 0.5 + hit * 0.5) * 20000));
    }
    ok = sf_writef_short(file, block.data(), kRate) == kRate;
  }
  sf_close(file);
  return ok;
}

}  // namespace

std::filesystem::path FiveMinuteVbrMp3(std::string& problem) {
  const std::filesystem::path folder = ORVANELLE_BENCH_SONGS;
  const std::filesystem::path mp3 = folder / "five-minutes-vbr.mp3";
  if (std::filesystem::exists(mp3)) return mp3;
  std::filesystem::create_directories(folder);
  const std::filesystem::path wav = folder / "five-minutes.wav";
  if (!WriteWav(wav)) {
    problem = "cannot write " + wav.string();
    return {};
  }
  const std::filesystem::path partial = folder / "five-minutes-vbr.part.mp3";
  const std::string command = "lame --quiet -V 2 '" + wav.string() + "' '" + partial.string() + "'";
  if (std::system(command.c_str()) != 0) {
    problem = "lame could not encode " + wav.string() + " (is lame installed?)";
    return {};
  }
  std::filesystem::remove(wav);
  std::filesystem::rename(partial, mp3);
  return mp3;
}

}  // namespace bench
