/*
 * Synthesises a stereo song sample by sample, has lame encode it, and keeps the MP3 in the
 * caller's folder, so later calls return it at once. Separately, it can narrow the CPU affinity of
 * the calling thread. The two functions share no state, and failures come back as an empty path or
 * false.
 */
#include "bench/bench_song.h"

#include <sched.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/click_track.h"

namespace bench {

namespace fs = std::filesystem;

fs::path VbrSong(const fs::path& folder, std::string& why) {
  const fs::path mp3 = folder / "song-5min-vbr.mp3";
  if (fs::exists(mp3)) return mp3;
  fs::create_directories(folder);
  constexpr int kRate = 44100;
  constexpr double kPi = 3.14159265358979323846;
  constexpr std::size_t kFrames = 5u * 60u * kRate;
  std::vector<float> samples(kFrames * 2);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  const double chords[4][3] = {{220.0, 277.2, 329.6}, {196.0, 246.9, 293.7}, {174.6, 220.0, 261.6}, {196.0, 246.9, 311.1}};
  const double beat = 0.5;  // 120 beats a minute
  for (std::size_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A bar is four beats, 2 s, and the chords repeat every four bars: t = 9 s gives 4 % 4 = 0,
    // the first chord again.
    const int bar = static_cast<int>(t / (4 * beat)) % 4;
    const double inBeat = std::fmod(t, beat);
    double left = 0, right = 0;
    for (int n = 0; n < 3; ++n) {
      const double tone = std::sin(2 * kPi * chords[bar][n] * t) * 0.12;
      left += tone * (n == 2 ? 0.6 : 1.0);
      right += tone * (n == 0 ? 0.6 : 1.0);
    }
    const double click = inBeat < 0.005 ? std::cos(2 * kPi * 1500 * inBeat) * std::exp(-inBeat * 700) * 0.5 : 0;
    const double offBeat = std::fmod(t + beat / 2, beat);
    const double hat = offBeat < 0.04 ? noise(random) * std::exp(-offBeat * 90) * 0.2 : 0;
    // Click and hat never overlap, so the peak stays below 0.12 * 2.6 + 0.5 = 0.812, inside full
    // scale.
    samples[2 * i] = static_cast<float>(left + click + hat);
    samples[2 * i + 1] = static_cast<float>(right + click + hat * 0.8);
  }
  const fs::path wav = folder / "song-5min.wav";
  if (!testing_support::WriteWav(wav, samples, kRate, 2)) {
    why = "cannot write " + wav.string();
    return {};
  }
  const std::string command = "lame --quiet -V 2 '" + wav.string() + "' '" + mp3.string() + ".partial'";
  if (std::system(command.c_str()) != 0) {
    why = "lame could not encode the song (is lame installed?)";
    return {};
  }
  // Renaming only after lame succeeds keeps an interrupted encode from passing the exists check
  // above.
  fs::rename(mp3.string() + ".partial", mp3);
  fs::remove(wav);
  return mp3;
}

bool PinToTwoCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  cpu_set_t two;
  CPU_ZERO(&two);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  // Pid 0 means the calling thread; threads it starts later inherit the mask, so pin before
  // starting them.
  return taken == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

}  // namespace bench
