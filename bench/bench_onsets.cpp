// Onsets and the tempo found on click tracks, against the clicks written:
// for each track, the median distance from a click to the onset found
// nearest it, the clicks with no onset within 50 ms (missed), the onsets
// with no click within 50 ms (extra), and the tempo found against the
// clicks' own. The tracks are written as WAV and, through lame, as a VBR
// MP3 (the decoder trims the encoder's delay, so the clicks stay put); the
// last is the benchmarks' five-minute song (chords over a noise burst on
// every beat), where only the beats and the tempo are held against its beat.
//
//   bench_onsets

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/song_decoder.h"
#include "audio/song_onsets.h"
#include "bench/five_minute_song.h"
#include "tests/support/click_songs.h"

namespace {

namespace fs = std::filesystem;

struct Track {
  std::string name;
  fs::path path;
  std::vector<double> clicksMs;
  double bpm;
  bool onlyBeats;
};

double Nearest(const std::vector<double>& sorted, double ms) {
  const auto at = std::lower_bound(sorted.begin(), sorted.end(), ms);
  double best = 1e12;
  if (at != sorted.end()) best = std::min(best, std::abs(*at - ms));
  if (at != sorted.begin()) best = std::min(best, std::abs(*(at - 1) - ms));
  return best;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 1e12;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / "orvanelle-bench-music";
  fs::create_directories(folder);
  std::vector<Track> tracks;
  for (const double bpm : {120.0, 93.0, 151.0}) {
    const testing_support::ClickTrack track = testing_support::EvenClicks(60000.0 / bpm, 321, 120000);
    std::vector<double> clicks;
    for (const auto sample : track.clicks) clicks.push_back(1000.0 * static_cast<double>(sample) / track.sampleRate);
    const std::string stem = "clicks-" + std::to_string(static_cast<int>(bpm));
    const fs::path wav = folder / (stem + ".wav");
    const fs::path mp3 = folder / (stem + ".mp3");
    if (!testing_support::WriteClickTrack(wav, track) ||
        std::system(("lame --quiet -V 2 '" + wav.string() + "' '" + mp3.string() + "'").c_str()) != 0) {
      std::fprintf(stderr, "bench_onsets: cannot write the click tracks (is lame installed?)\n");
      return 1;
    }
    tracks.push_back({stem + ".wav", wav, clicks, bpm, false});
    tracks.push_back({stem + ".mp3", mp3, clicks, bpm, false});
  }
  std::string why;
  const fs::path song = bench::FiveMinuteVbrMp3(why);
  if (song.empty()) {
    std::fprintf(stderr, "bench_onsets: %s\n", why.c_str());
    return 1;
  }
  std::vector<double> songClicks;
  for (double ms = 0; ms < 300000; ms += 500) songClicks.push_back(ms);
  tracks.push_back({"music, a beat each 500 ms (MP3)", song, songClicks, 120.0, true});

  bool onsetsMet = true, tempoMet = true;
  std::printf("%-28s %10s %7s %6s %10s %10s %9s %8s\n", "track", "onset med", "missed", "extra", "beat med", "tempo",
              "error", "time");
  for (const Track& t : tracks) {
    audio::OpenedSong opened = audio::OpenSong(t.path);
    if (!opened.decoder) {
      std::fprintf(stderr, "bench_onsets: %s: %s\n", t.path.c_str(), opened.what.c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto detector = audio::DetectOnsets(*opened.decoder);
    const std::vector<double> onsets = detector->Onsets();
    const audio::SongBeats beats = detector->Beats();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<double> distances;
    int missed = 0, extra = 0;
    for (const double click : t.clicksMs) {
      const double d = Nearest(onsets, click);
      if (d > 50) ++missed;
      distances.push_back(d);
    }
    for (const double onset : onsets) extra += Nearest(t.clicksMs, onset) > 50 ? 1 : 0;
    std::vector<double> beatDistances;
    for (const double beat : beats.beatsMs) beatDistances.push_back(Nearest(t.clicksMs, beat));
    const double tempoError = std::abs(beats.tempoBpm - t.bpm) / t.bpm;
    if (!t.onlyBeats) onsetsMet = onsetsMet && Median(distances) <= 10.0 && missed == 0;
    tempoMet = tempoMet && tempoError <= 0.005;
    char onsetText[32] = "-", missedText[16] = "-", extraText[16] = "-";
    if (!t.onlyBeats) {
      std::snprintf(onsetText, sizeof onsetText, "%.2f ms", Median(distances));
      std::snprintf(missedText, sizeof missedText, "%d", missed);
      std::snprintf(extraText, sizeof extraText, "%d", extra);
    }
    std::printf("%-28s %10s %7s %6s %7.2f ms %6.2f bpm %8.3f%% %6.2f s\n", t.name.c_str(), onsetText, missedText,
                extraText, Median(beatDistances), beats.tempoBpm, 100 * tempoError, seconds);
  }
  std::printf("onsets within 10 ms median of the clicks, none missed: %s\n", onsetsMet ? "met" : "MISSED");
  std::printf("tempo within 0.5%% of the clicks': %s\n", tempoMet ? "met" : "MISSED");
  return 0;
}
