/*
 * Folds decoded samples into lowest and highest values per block at three sizes, and answers pixel
 * columns from them while the folding goes on. Add fills the smallest blocks of one segment,
 * FinishBlocks derives the larger ones, and a release store of the segment's ready mark then
 * publishes them. Peaks touches a block only after Ready has read that mark with acquire. Segments
 * must start at multiples of the largest block, so that no block has two builders.
 */
#include "audio/waveform_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audio {
namespace {

constexpr float kStep = 32767.0f;

// Rounded down here and up in High: 0.5 is 16383.5 steps, kept as 16383 and 16384. Clamping first
// keeps the result within 16 bits.
std::int16_t Low(float v) { return static_cast<std::int16_t>(std::floor(std::clamp(v, -1.0f, 1.0f) * kStep)); }
std::int16_t High(float v) { return static_cast<std::int16_t>(std::ceil(std::clamp(v, -1.0f, 1.0f) * kStep)); }

std::size_t BlocksOf(std::int64_t length, std::int64_t size) {
  return static_cast<std::size_t>((length + size - 1) / size);
}

}  // namespace

WaveformSummary::WaveformSummary(int sampleRate, int channels, std::int64_t length,
                                 std::vector<std::int64_t> segmentStarts)
    : sampleRate_(sampleRate), channels_(std::max(1, channels)), length_(std::max<std::int64_t>(0, length)) {
  if (segmentStarts.empty() || segmentStarts.front() != 0) segmentStarts.insert(segmentStarts.begin(), 0);
  segments_.resize(segmentStarts.size());
  for (std::size_t i = 0; i < segmentStarts.size(); ++i) {
    Segment& s = segments_[i];
    // A start past the song's end is clamped, which leaves an empty segment that counts as
    // complete at once.
    s.begin = std::min(segmentStarts[i], length_);
    s.end = i + 1 < segmentStarts.size() ? std::min(segmentStarts[i + 1], length_) : length_;
    s.added = s.begin;
    s.ready.store(s.begin, std::memory_order_relaxed);
  }
  // Sized in full now, since builders write and the window reads these vectors without a lock;
  // growing one later could move the blocks under them.
  for (std::size_t level = 0; level < kLevels; ++level) levels_[level].resize(BlocksOf(length_, kBlockSizes[level]));
}

WaveformSummary::WaveformSummary(int sampleRate, int channels, std::int64_t length,
                                 std::array<std::vector<Peak>, kLevels> levels)
    : sampleRate_(sampleRate), channels_(std::max(1, channels)), length_(std::max<std::int64_t>(0, length)),
      segments_(1), levels_(std::move(levels)) {
  // One segment from 0, already ready to its end, so complete and Peaks need no special case.
  segments_[0].end = length_;
  segments_[0].added = length_;
  segments_[0].ready.store(length_, std::memory_order_relaxed);
}

std::int64_t WaveformSummary::segmentEnd(std::size_t segment) const { return segments_[segment].end; }

bool WaveformSummary::complete() const {
  return std::all_of(segments_.begin(), segments_.end(),
                     [](const Segment& s) { return s.ready.load(std::memory_order_acquire) >= s.end; });
}

std::int64_t WaveformSummary::samplesReady() const {
  std::int64_t ready = 0;
  for (const Segment& s : segments_) ready += s.ready.load(std::memory_order_acquire) - s.begin;
  return ready;
}

void WaveformSummary::Add(std::size_t segmentIndex, const float* interleaved, std::size_t frames) {
  Segment& s = segments_[segmentIndex];
  constexpr std::int64_t kSmallest = kBlockSizes[0];
  const std::int64_t first = s.added;
  const std::int64_t stop = std::min(s.end, first + static_cast<std::int64_t>(frames));
  const std::size_t channels = static_cast<std::size_t>(channels_);
  const float* at = interleaved;
  for (std::int64_t position = first; position < stop;) {
    // Only a block's first sample resets the bounds; a block cut by the end of a call goes on from
    // s.low and s.high. With two calls of 10 frames, the second stores block 0 at position 16.
    if (position % kSmallest == 0) {
      s.low = std::numeric_limits<float>::infinity();
      s.high = -std::numeric_limits<float>::infinity();
    }
    const std::int64_t blockEnd = std::min(position - position % kSmallest + kSmallest, length_);
    const std::int64_t until = std::min(blockEnd, stop);
    const std::size_t values = static_cast<std::size_t>(until - position) * channels;
    float low = s.low, high = s.high;
    for (std::size_t i = 0; i < values; ++i) {
      low = std::min(low, at[i]);
      high = std::max(high, at[i]);
    }
    s.low = low;
    s.high = high;
    at += values;
    position = until;
    // blockEnd is exclusive and may be the song's end, hence the step back: a song of 1,000
    // samples stores its short last block at 999 / 16 = 62.
    if (position == blockEnd) levels_[0][static_cast<std::size_t>((position - 1) / kSmallest)] = {Low(low), High(high)};
  }
  FinishBlocks(s, first, stop);
  s.added = stop;
  // Must come last: a reader that sees the new mark may read the blocks at once.
  s.ready.store(stop, std::memory_order_release);
}

// The larger blocks that became whole between `from` and `to`, each from the blocks one level down.
void WaveformSummary::FinishBlocks(Segment&, std::int64_t from, std::int64_t to) {
  for (std::size_t level = 1; level < kLevels; ++level) {
    const std::int64_t size = kBlockSizes[level];
    const std::int64_t below = kBlockSizes[level - 1];
    for (std::int64_t block = from / size; block * size < to; ++block) {
      const std::int64_t end = std::min((block + 1) * size, length_);
      // From 200 to 600 at size 256 in a longer song, blocks 0 and 1 end at 256 and 512 and are
      // made; block 2 ends at 768 and waits for a later call.
      if (end <= from || end > to) continue;
      Peak peak{std::numeric_limits<std::int16_t>::max(), std::numeric_limits<std::int16_t>::min()};
      const std::vector<Peak>& children = levels_[level - 1];
      for (std::int64_t child = block * size / below; child * below < end; ++child) {
        const Peak& c = children[static_cast<std::size_t>(child)];
        peak.min = std::min(peak.min, c.min);
        peak.max = std::max(peak.max, c.max);
      }
      levels_[level][static_cast<std::size_t>(block)] = peak;
    }
  }
}

bool WaveformSummary::Ready(std::int64_t blockBegin, std::int64_t size) const {
  const std::int64_t end = std::min(blockBegin + size, length_);
  // The last segment beginning at or before the block holds all of it.
  std::size_t segment = segments_.size() - 1;
  while (segment > 0 && segments_[segment].begin > blockBegin) --segment;
  return segments_[segment].ready.load(std::memory_order_acquire) >= end;
}

void WaveformSummary::Peaks(const std::int64_t* edges, std::size_t columns, ColumnPeak* out) const {
  constexpr std::int64_t kSmallest = kBlockSizes[0];
  for (std::size_t k = 0; k < columns; ++k) {
    const std::int64_t from = std::max<std::int64_t>(0, edges[k]);
    const std::int64_t to = std::min(length_, std::max(edges[k + 1], from + 1));
    ColumnPeak& column = out[k];
    column = ColumnPeak{};
    if (from >= length_) continue;
    std::int16_t low = std::numeric_limits<std::int16_t>::max();
    std::int16_t high = std::numeric_limits<std::int16_t>::min();
    bool known = true;
    for (std::int64_t position = from - from % kSmallest; position < to;) {
      std::size_t level = kLevels - 1;
      // The largest aligned block ending within the column wins, else the smallest, even if it
      // overruns. Samples 250 to 600 take a 16 block at 240, the 256 block at 256, then six 16
      // blocks from 512.
      while (level > 0) {
        const std::int64_t size = kBlockSizes[level];
        if (position % size == 0 && std::min(position + size, length_) <= to) break;
        --level;
      }
      const std::int64_t size = kBlockSizes[level];
      if (!Ready(position, size)) {
        // One missing block leaves the whole column unknown rather than showing part of its peak.
        known = false;
        break;
      }
      const Peak& peak = levels_[level][static_cast<std::size_t>(position / size)];
      low = std::min(low, peak.min);
      high = std::max(high, peak.max);
      position += size;
    }
    if (!known) continue;
    column = {static_cast<float>(low) / kStep, static_cast<float>(high) / kStep, true};
  }
}

}  // namespace audio
