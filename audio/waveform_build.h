#pragma once
// Building a song's waveform summary on worker threads, as it decodes.
//
// The song is opened once to learn its length, then cut into as many
// segments as there are workers, each decoded by a decoder of its own from
// its exact first sample: a seek lands on the sample, so the blocks are the
// same as one pass from the start would give, and on two cores the summary
// is ready in about half the time one decode takes.
//
// With a cache folder, the summary kept there for the song is taken when it
// is still the song's (audio/waveform_cache.h), and a summary built is kept
// there once complete: all on the worker, so a caller never waits on disk.
//
// `arrived` is called on a worker thread whenever more of the summary is in
// (a few times a second at most, with false), and once, with true, when
// every worker has ended; the caller hands it to its own thread. Destroying the build stops
// the workers and waits for them.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/song_decoder.h"
#include "audio/waveform_summary.h"

namespace audio {

class WaveformBuild {
 public:
  // Starts at once; opening the song happens on the first worker. `workers`
  // of 0 takes two: on two cores or more, about half a decode's time.
  WaveformBuild(std::filesystem::path path, unsigned workers, std::function<void(bool finished)> arrived,
                std::filesystem::path cacheFolder = {});
  ~WaveformBuild();
  WaveformBuild(const WaveformBuild&) = delete;
  WaveformBuild& operator=(const WaveformBuild&) = delete;

  // Null until the song is open (and for good if it cannot be).
  std::shared_ptr<const WaveformSummary> summary() const;
  // Every worker has ended: the summary is complete, or error() says why not.
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Why the song could not be read (opening or part way), in audio/song_messages.h's words; empty if it could.
  std::string error() const;

 private:
  void Run(unsigned workers);
  void Decode(SongDecoder& decoder, std::size_t segment);
  void Tell(bool always);
  void Fail(const std::string& what);

  std::filesystem::path path_;
  std::filesystem::path cacheFolder_;
  std::function<void(bool finished)> arrived_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  mutable std::mutex mutex_;
  std::shared_ptr<const WaveformSummary> summary_;
  std::shared_ptr<WaveformSummary> building_;  // the workers' own, while they fill it
  std::string error_;
  std::chrono::steady_clock::time_point lastTold_{};
  std::thread main_;
};

}  // namespace audio
