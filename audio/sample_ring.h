#pragma once
// The few hundred milliseconds of song decoded ahead of the sound output.
//
// One thread writes (the song's own thread, decoding), one reads (the
// output's callback, which must never wait on a lock or the heap): a ring
// of interleaved float frames with a free-running count on each side.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

class SampleRing {
 public:
  SampleRing(std::size_t frames, int channels)
      : frames_(frames), channels_(static_cast<std::size_t>(channels)), samples_(frames * channels_) {}

  std::size_t capacity() const { return frames_; }
  std::size_t readable() const { return static_cast<std::size_t>(written_.load() - read_.load()); }
  std::size_t writable() const { return frames_ - readable(); }

  // Writer: copies up to `count` frames in; returns how many fitted.
  std::size_t write(const float* interleaved, std::size_t count) {
    count = std::min(count, writable());
    const std::uint64_t start = written_.load(std::memory_order_relaxed);
    copy(interleaved, count, [&](std::size_t from, std::size_t to, std::size_t n) {
      std::copy_n(interleaved + from, n, samples_.data() + to);
    }, start);
    written_.store(start + count, std::memory_order_release);
    return count;
  }

  // Reader: copies up to `count` frames out; returns how many there were.
  std::size_t read(float* interleaved, std::size_t count) {
    count = std::min(count, readable());
    const std::uint64_t start = read_.load(std::memory_order_relaxed);
    copy(interleaved, count, [&](std::size_t from, std::size_t to, std::size_t n) {
      std::copy_n(samples_.data() + to, n, interleaved + from);
    }, start);
    read_.store(start + count, std::memory_order_release);
    return count;
  }

  // Empties the ring; only while neither side runs.
  void clear() { read_.store(written_.load()); }

 private:
  // Calls move(offset in the caller's buffer, offset in the ring, samples)
  // once or twice, where the ring wraps.
  template <typename Move>
  void copy(const float*, std::size_t count, Move move, std::uint64_t start) const {
    const std::size_t at = static_cast<std::size_t>(start % frames_);
    const std::size_t first = std::min(count, frames_ - at);
    move(0, at * channels_, first * channels_);
    if (first < count) move(first * channels_, 0, (count - first) * channels_);
  }

  const std::size_t frames_;
  const std::size_t channels_;
  std::vector<float> samples_;
  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> read_{0};
};

}  // namespace audio
