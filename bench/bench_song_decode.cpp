// The song decoder on a five-minute VBR MP3, in one run:
//
// - Seeks: at 100 random places, the samples after a seek against a full
//   decode from the start: how far off each lands (target: 0 samples at
//   every place), beside mpg123's own quick seek that guesses from the
//   file's table of contents, which the decoder never uses.
// - Speed: opening (every frame's header read, for the exact length and a
//   seek index) and decoding the whole song through the decoder, beside
//   mpg123's bare decode of the same file to floats, both a block at a time,
//   each the median of five runs taken in turn.

#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "audio/song_decoder.h"
#include "bench/five_minute_song.h"
#include "bench/median_time.h"

namespace {

constexpr std::size_t kBlock = 4096;
constexpr int kPlaces = 100;
constexpr std::size_t kCompared = 1024;  // frames compared after each seek

std::vector<float> DecodeAll(audio::SongDecoder& decoder) {
  const auto channels = static_cast<std::size_t>(decoder.format().channels);
  std::vector<float> all(static_cast<std::size_t>(decoder.format().length) * channels);
  std::size_t filled = 0;
  while (filled < all.size()) {
    const std::size_t got = decoder.read(all.data() + filled, std::min(kBlock, (all.size() - filled) / channels));
    if (got == 0) break;
    filled += got * channels;
  }
  all.resize(filled);
  return all;
}

// How many samples `block` (first channel) lies off the full decode at `place`: the lag, within
// two seconds, at which the two differ least.
constexpr long kReach = 88200;
long LagAt(const std::vector<float>& all, int channels, long length, long place, const std::vector<float>& block) {
  constexpr long kWindow = 256;
  long best = 0;
  double least = INFINITY;
  for (long lag = -kReach; lag <= kReach; ++lag) {
    const long from = place + lag;
    if (from < 0 || from + kWindow > length) continue;
    double sum = 0;
    for (long i = 0; i < kWindow && sum < least; ++i) {
      const double d = block[static_cast<std::size_t>(i * channels)] - all[static_cast<std::size_t>((from + i) * channels)];
      sum += d * d;
    }
    if (sum < least) {
      least = sum;
      best = lag;
    }
  }
  return best;
}

// mpg123 as a player that seeks quickly uses it: no scan, seeks guessed from the table of contents.
struct QuickSeeker {
  mpg123_handle* handle = nullptr;
  explicit QuickSeeker(const char* path) {
    handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FUZZY | MPG123_QUIET, 0);
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open(handle, path);
  }
  ~QuickSeeker() { mpg123_delete(handle); }
  std::vector<float> readAt(long place, int channels) {
    std::vector<float> block(kCompared * static_cast<std::size_t>(channels));
    mpg123_seek(handle, place, SEEK_SET);
    size_t done = 0;
    mpg123_read(handle, block.data(), block.size() * sizeof(float), &done);
    return block;
  }
};

double BareDecodeMs(const char* path) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_format_none(handle);
  mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
  std::vector<float> block(kBlock * 2);
  const auto start = std::chrono::steady_clock::now();
  mpg123_open(handle, path);
  size_t done = 0;
  int result = MPG123_OK;
  do {
    result = mpg123_read(handle, block.data(), block.size() * sizeof(float), &done);
  } while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  mpg123_delete(handle);
  return ms;
}

}  // namespace

int main() {
  std::string problem;
  const std::filesystem::path song = bench::FiveMinuteVbrMp3(problem);
  if (song.empty()) {
    std::fprintf(stderr, "bench_song_decode: %s\n", problem.c_str());
    return 1;
  }
  audio::OpenedSong opened = audio::OpenSong(song);
  if (!opened.decoder) {
    std::fprintf(stderr, "bench_song_decode: %s: %s\n", song.string().c_str(), opened.what.c_str());
    return 1;
  }
  audio::SongDecoder& decoder = *opened.decoder;
  const audio::SongFormat format = decoder.format();
  const int channels = format.channels;
  const long length = static_cast<long>(format.length);
  std::printf("%s: %s, %d Hz, %d channels, %ld samples (%.1f s), %.0f kB\n", song.string().c_str(),
              format.formatName.c_str(), format.sampleRate, channels, length,
              static_cast<double>(length) / format.sampleRate,
              static_cast<double>(std::filesystem::file_size(song)) / 1024);
  const std::vector<float> all = DecodeAll(decoder);

  std::mt19937 random(4242);
  std::uniform_int_distribution<long> anywhere(0, length - static_cast<long>(kCompared) - 1);
  QuickSeeker quick(song.string().c_str());
  std::vector<long> errors, quickErrors;
  int identical = 0;
  std::vector<float> block(kCompared * static_cast<std::size_t>(channels));
  for (int i = 0; i < kPlaces; ++i) {
    const long place = anywhere(random);
    decoder.seek(place);
    decoder.read(block.data(), kCompared);
    const long error = LagAt(all, channels, length, place, block);
    errors.push_back(std::labs(error));
    if (std::equal(block.begin(), block.end(), all.begin() + place * channels)) ++identical;
    quickErrors.push_back(std::labs(LagAt(all, channels, length, place, quick.readAt(place, channels))));
  }
  std::sort(errors.begin(), errors.end());
  std::sort(quickErrors.begin(), quickErrors.end());
  const auto ms = [&](long samples) { return samples * 1000.0 / format.sampleRate; };
  std::printf("\nSeeks at %d random places, against a full decode from the start\n", kPlaces);
  std::printf("  %-34s %10s %10s %10s\n", "", "median", "max", "identical");
  std::printf("  %-34s %7ld sa %7ld sa %7d/%d\n", "the decoder (exact seek)", errors[errors.size() / 2], errors.back(),
              identical, kPlaces);
  std::printf("  %-34s %7.1f ms %7.1f ms%s\n", "mpg123's quick seek (its TOC)", ms(quickErrors[quickErrors.size() / 2]),
              ms(quickErrors.back()), quickErrors.back() >= kReach ? " (or more)" : "");
  std::printf("  seek error 0 samples at all %d places: %s\n", kPlaces,
              errors.back() == 0 && identical == kPlaces ? "met" : "MISSED");

  // Speed, the two taken in turn so that neither has the machine to itself.
  std::vector<double> bare, ours, opening;
  for (int run = 0; run < 5; ++run) {
    bare.push_back(BareDecodeMs(song.string().c_str()));
    const auto start = std::chrono::steady_clock::now();
    audio::OpenedSong again = audio::OpenSong(song);
    const auto open = std::chrono::steady_clock::now();
    // Block by block, as the bare decode reads and as a waveform or a player takes it.
    std::vector<float> piece(kBlock * static_cast<std::size_t>(channels));
    while (again.decoder->read(piece.data(), kBlock) != 0) {
    }
    const auto end = std::chrono::steady_clock::now();
    opening.push_back(std::chrono::duration<double, std::milli>(open - start).count());
    ours.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  const double bareMs = bench::Median(bare), oursMs = bench::Median(ours), openMs = bench::Median(opening);
  const double songMs = ms(length);
  std::printf("\nDecoding the whole song, median of 5 runs on one core\n");
  std::printf("  %-44s %9.1f ms  %6.0fx real time\n", "mpg123's bare decode to floats", bareMs, songMs / bareMs);
  std::printf("  %-44s %9.1f ms  %6.0fx real time  %.2fx the bare decode\n", "the decoder: open (exact length) and decode",
              oursMs, songMs / oursMs, oursMs / bareMs);
  std::printf("  %-44s %9.1f ms\n", "  of which opening", openMs);
  return 0;
}
