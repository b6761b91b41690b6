/*
 * Makes tracks of flat, 64-sample clicks in silence and streams them to a WAV file in blocks.
 * EvenClicks lists the click positions in rising order, and WriteClickTrack relies on that order
 * to pass through them once alongside the blocks.
 */
#include "tests/support/click_track.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Shifting puts the low byte first on any host, as WAV needs; bits above the lowest 16 are
// dropped.
void Put16(std::FILE* file, std::uint32_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  std::fwrite(bytes, 1, 2, file);
}

void Put32(std::FILE* file, std::uint32_t value) {
  Put16(file, value & 0xffff);
  Put16(file, value >> 16);
}

}  // namespace

ClickTrack EvenClicks(int sampleRate, std::int64_t lengthMs, std::int64_t everyMs) {
  ClickTrack track;
  track.sampleRate = sampleRate;
  track.length = lengthMs * sampleRate / 1000;
  // A click needs a whole interval after it: 1000 ms with one every 300 gives 0, 300 and 600, but
  // not 900. The test for 0 gives even a track shorter than the interval one click. Positions are
  // worked out afresh from ms, so rounding down does not add up.
  for (std::int64_t ms = 0; ms + everyMs <= lengthMs || ms == 0; ms += everyMs) track.clicks.push_back(ms * sampleRate / 1000);
  return track;
}

bool WriteClickTrack(const std::string& path, const ClickTrack& track) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const auto channels = static_cast<std::uint32_t>(track.channels);
  const auto bytes = static_cast<std::uint32_t>(track.length) * channels * 2;
  std::fwrite("RIFF", 1, 4, file.get());
  Put32(file.get(), 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, file.get());
  Put32(file.get(), 16);
  Put16(file.get(), 1);
  Put16(file.get(), channels);
  Put32(file.get(), static_cast<std::uint32_t>(track.sampleRate));
  Put32(file.get(), static_cast<std::uint32_t>(track.sampleRate) * channels * 2);
  Put16(file.get(), channels * 2);
  Put16(file.get(), 16);
  std::fwrite("data", 1, 4, file.get());
  Put32(file.get(), bytes);

  // Written a block at a time: a ten-minute track is 100 MB.
  std::vector<std::int16_t> block(65536 * channels);
  // The first click that may still reach into the current block; it only moves forward.
  auto next = track.clicks.begin();
  for (std::int64_t start = 0; start < track.length; start += 65536) {
    const std::int64_t count = std::min<std::int64_t>(65536, track.length - start);
    std::fill(block.begin(), block.end(), std::int16_t{0});
    while (next != track.clicks.end() && *next + kClickSamples <= start) ++next;
    for (auto click = next; click != track.clicks.end() && *click < start + count; ++click) {
      // Both ends are cut to the block, so a click may span two. One at 65530 fills the last 6
      // samples of the first block and the first 58 of the second.
      for (std::int64_t i = std::max(*click, start); i < std::min(*click + kClickSamples, start + count); ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) block[static_cast<std::size_t>((i - start) * channels + c)] = 30000;
      }
    }
    if (std::fwrite(block.data(), 2, static_cast<std::size_t>(count) * channels, file.get()) !=
        static_cast<std::size_t>(count) * channels) {
      return false;
    }
  }
  // Output is buffered, so a failed write may show only at this flush.
  return std::fflush(file.get()) == 0;
}
