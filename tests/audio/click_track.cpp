/*
 * Synthesizes the click track in memory and saves it through libsndfile in the formats chosen
 * here. The table of songs drives both sides: the writer turns each entry into a file, and a test
 * rebuilds the same track from the same entry to compare with what it decodes. That works because
 * the synthesis depends on nothing but rate, channels and length. The 16-bit samples are what gets
 * written, and the float ones are derived from them.
 */
#include "tests/audio/click_track.h"

#include <sndfile.h>

#include <cmath>

namespace audio_test {

ClickTrack MakeClickTrack(int sampleRate, int channels, double seconds) {
  ClickTrack track;
  track.sampleRate = sampleRate;
  track.channels = channels;
  track.frames = static_cast<std::int64_t>(seconds * sampleRate);
  // Whole samples: 88 at 44100 Hz, 96 at 48000 Hz.
  const std::int64_t clickLength = sampleRate / 500;  // 2 ms
  // A click that would not end before the track does is left out. At 44100 Hz and 6.3 s they start
  // at 4410, 26460 and so on to 269010, 13 in all.
  for (std::int64_t at = sampleRate / 10; at + clickLength < track.frames; at += sampleRate / 2) {
    track.clicks.push_back(at);
  }
  track.pcm.resize(static_cast<std::size_t>(track.frames * channels));
  track.samples.resize(track.pcm.size());
  const double pi = std::acos(-1.0);
  std::size_t nextClick = 0;
  for (std::int64_t i = 0; i < track.frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // A sweep from 110 Hz up, quiet, under the clicks.
    double value = 0.2 * std::sin(2 * pi * (110 * t + 40 * t * t));
    while (nextClick < track.clicks.size() && track.clicks[nextClick] + clickLength <= i) ++nextClick;
    if (nextClick < track.clicks.size() && i >= track.clicks[nextClick]) {
      const double c = static_cast<double>(i - track.clicks[nextClick]) / sampleRate;
      // The burst starts at zero and decays to about 5% in its 2 ms. With the sweep the peak stays
      // under 0.9, so the 16-bit conversion cannot overflow.
      value += 0.7 * std::sin(2 * pi * 3000 * c) * std::exp(-c * 1500);
    }
    for (int channel = 0; channel < channels; ++channel) {
      // The second channel a little quieter, so a swapped pair shows.
      const double scaled = channel == 0 ? value : value * 0.8;
      const auto at = static_cast<std::size_t>(i * channels + channel);
      track.pcm[at] = static_cast<std::int16_t>(std::lround(scaled * 32767));
      // Taken from the rounded 16-bit value, not from `scaled`, so a lossless copy can be compared
      // for equality.
      track.samples[at] = static_cast<float>(track.pcm[at] / 32768.0);
    }
  }
  return track;
}

const std::vector<TestSong>& TestSongs() {
  static const std::vector<TestSong> songs = {
      {"click.wav", "WAV", 44100, 2, true},
      {"click.flac", "FLAC", 44100, 2, true},
      {"click.ogg", "Ogg Vorbis", 44100, 2, false},
      // Opus runs at 48 kHz whatever it was given.
      {"click.opus", "Ogg Opus", 48000, 1, false},
      {"click-cbr.mp3", "MP3", 44100, 2, false},
      {"click-vbr.mp3", "MP3", 44100, 2, false},
  };
  return songs;
}

void PrintTo(const TestSong& song, std::ostream* out) { *out << song.file; }

ClickTrack SourceOf(const TestSong& song) { return MakeClickTrack(song.sampleRate, song.channels, 6.3); }

namespace {

bool Write(const std::filesystem::path& path, int format, const ClickTrack& track, std::string& problem) {
  SF_INFO info{};
  info.samplerate = track.sampleRate;
  info.channels = track.channels;
  info.format = format;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    // With no handle after a failed open, libsndfile reports the error through a null one.
    problem = path.string() + ": " + sf_strerror(nullptr);
    return false;
  }
  const sf_count_t written = sf_writef_short(file, track.pcm.data(), track.frames);
  sf_close(file);
  if (written != track.frames) {
    problem = path.string() + ": short write";
    return false;
  }
  return true;
}

}  // namespace

bool WriteTestSongs(const std::filesystem::path& folder, std::string& problem) {
  std::filesystem::create_directories(folder);
  for (const TestSong& song : TestSongs()) {
    int format = 0;
    if (song.formatName == "WAV") format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (song.formatName == "FLAC") format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    if (song.formatName == "Ogg Vorbis") format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (song.formatName == "Ogg Opus") format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    // The MP3 entries match no format above and are passed over without failing.
    if (format == 0) continue;
    if (!Write(folder / song.file, format, SourceOf(song), problem)) return false;
  }
  return true;
}

}  // namespace audio_test
