#pragma once
// A song's waveform at a glance: the lowest and highest sample of every
// block of 16, 256 and 65,536 samples (all channels together), from which
// the lowest and highest sample under any pixel column are read at any
// zoom without touching the song again.
//
// The summary is filled while the song decodes, by one builder thread per
// segment of the song, and read meanwhile by the window: each segment says
// how far it is ready (an atomic, written after the blocks it covers), so
// a reader sees only finished blocks and no lock is taken either side.
//
// Peaks are kept as 16-bit steps of 1/32767, rounded outwards, so a drawn
// column never looks quieter than the song is.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

struct Peak {
  std::int16_t min = 0;
  std::int16_t max = 0;
};

// The lowest and highest sample under one column, -1..1; `known` is false
// while a part of the column is not yet decoded.
struct ColumnPeak {
  float min = 0;
  float max = 0;
  bool known = false;
};

class WaveformSummary {
 public:
  static constexpr std::array<std::int64_t, 3> kBlockSizes{16, 256, 65536};
  static constexpr std::size_t kLevels = kBlockSizes.size();

  // An empty summary of a song, to be filled over segments that start at
  // `segmentStarts` (each a multiple of the largest block, the first 0).
  WaveformSummary(int sampleRate, int channels, std::int64_t length, std::vector<std::int64_t> segmentStarts);
  // A complete summary from its blocks (read from the cache).
  WaveformSummary(int sampleRate, int channels, std::int64_t length, std::array<std::vector<Peak>, kLevels> levels);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::int64_t length() const { return length_; }
  std::size_t segmentCount() const { return segments_.size(); }
  std::int64_t segmentBegin(std::size_t segment) const { return segments_[segment].begin; }
  std::int64_t segmentEnd(std::size_t segment) const;
  // Every sample's block is in.
  bool complete() const;
  // The samples summarised so far, over all segments.
  std::int64_t samplesReady() const;

  // The peaks of `columns` columns, column k holding samples edges[k] to
  // edges[k + 1] (one sample at least), edges rising; `out` has room for
  // `columns`. Each column is covered by the largest blocks that fit in it;
  // a column narrower than the smallest block shows that block.
  void Peaks(const std::int64_t* edges, std::size_t columns, ColumnPeak* out) const;

  // The blocks of one level, for the cache; only whole once complete().
  const std::vector<Peak>& level(std::size_t index) const { return levels_[index]; }

  // The builder's side. Folds `frames` interleaved frames, the next ones of
  // `segment` (from its begin on, in order), into the blocks, and then says
  // they are ready. One thread per segment.
  void Add(std::size_t segment, const float* interleaved, std::size_t frames);

 private:
  struct Segment {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::int64_t added = 0;  // absolute: the next sample Add takes (builder's own)
    std::atomic<std::int64_t> ready{0};  // absolute: every block ending at or before it is in
    float low = 0, high = 0;             // the smallest block not yet whole, so far
    Segment() = default;
    Segment(const Segment& other)
        : begin(other.begin), end(other.end), added(other.added), ready(other.ready.load()) {}
  };
  bool Ready(std::int64_t blockBegin, std::int64_t size) const;
  void FinishBlocks(Segment& segment, std::int64_t from, std::int64_t to);

  int sampleRate_;
  int channels_;
  std::int64_t length_;
  std::vector<Segment> segments_;
  std::array<std::vector<Peak>, kLevels> levels_;
};

}  // namespace audio
