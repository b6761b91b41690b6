/*
 * Summarises a song on several threads, one segment each, into one shared WaveformSummary. Run()
 * takes a kept summary if there is one; otherwise it opens the song, publishes the summary before
 * it is filled and decodes segment 0 itself beside a thread for each further segment. Decode()
 * reports progress through Tell() and problems through Fail(), and mutex_ guards the published
 * pointer, the error and the time of the last report.
 */
#include "audio/waveform_build.h"

#include <algorithm>

#include "audio/song_messages.h"
#include "audio/waveform_cache.h"

namespace audio {
namespace {

constexpr std::size_t kChunkFrames = 16384;
constexpr auto kTellEvery = std::chrono::milliseconds(40);
// Below this a song is summarised by one worker: a second decoder's opening would cost more than it saves.
constexpr std::int64_t kShortestSplit = 4 * WaveformSummary::kBlockSizes.back();

std::vector<std::int64_t> SegmentStarts(std::int64_t length, unsigned workers) {
  std::vector<std::int64_t> starts{0};
  if (workers < 2 || length < kShortestSplit) return starts;
  constexpr std::int64_t kLargest = WaveformSummary::kBlockSizes.back();
  const std::int64_t blocks = (length + kLargest - 1) / kLargest;
  // Cuts fall on multiples of the largest block, so no such block is shared by two workers: 10
  // blocks among 4 workers start at blocks 0, 2, 5 and 7.
  for (unsigned i = 1; i < workers; ++i) starts.push_back(blocks * i / workers * kLargest);
  return starts;
}

}  // namespace

WaveformBuild::WaveformBuild(std::filesystem::path path, unsigned workers, std::function<void(bool finished)> arrived,
                             std::filesystem::path cacheFolder)
    : path_(std::move(path)), cacheFolder_(std::move(cacheFolder)), arrived_(std::move(arrived)) {
  if (workers == 0) workers = 2;
  main_ = std::thread([this, workers] { Run(workers); });
}

WaveformBuild::~WaveformBuild() {
  // Decode() looks at the flag between chunks; Run() still goes to its end, so `arrived` has had
  // its last call, with true, before the destructor returns.
  stop_.store(true);
  main_.join();
}

std::shared_ptr<const WaveformSummary> WaveformBuild::summary() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return summary_;
}

std::string WaveformBuild::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void WaveformBuild::Run(unsigned workers) {
  if (!cacheFolder_.empty()) {
    if (auto kept = LoadWaveform(cacheFolder_, path_)) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        summary_ = std::move(kept);
      }
      finished_.store(true, std::memory_order_release);
      Tell(true);
      return;
    }
  }
  OpenedSong opened = OpenSong(path_);
  if (!opened.decoder) {
    Fail(opened.what);
  } else {
    const SongFormat& format = opened.decoder->format();
    const std::vector<std::int64_t> starts = SegmentStarts(format.length, workers);
    building_ = std::make_shared<WaveformSummary>(format.sampleRate, format.channels, format.length, starts);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Published before any decoding, so readers can show what is in so far: they hold the same
      // object the workers fill.
      summary_ = building_;
    }
    // The other segments each open the song again: a decoder is for one thread.
    std::vector<std::thread> others;
    for (std::size_t segment = 1; segment < starts.size(); ++segment) {
      others.emplace_back([this, segment] {
        OpenedSong own = OpenSong(path_);
        if (!own.decoder) {
          Fail(own.what);
          return;
        }
        Decode(*own.decoder, segment);
      });
    }
    Decode(*opened.decoder, 0);
    for (std::thread& other : others) other.join();
    // A copy that cannot be kept costs only the next opening's decode.
    if (!cacheFolder_.empty() && building_->complete()) SaveWaveform(cacheFolder_, path_, *building_);
  }
  // Set before the last Tell(), so whoever it reaches finds finished() true.
  finished_.store(true, std::memory_order_release);
  Tell(true);
}

void WaveformBuild::Decode(SongDecoder& decoder, std::size_t segment) {
  WaveformSummary& summary = *building_;
  const std::int64_t begin = summary.segmentBegin(segment);
  const std::int64_t end = summary.segmentEnd(segment);
  if (begin > 0 && !decoder.seek(begin)) {
    Fail(decoder.error());
    return;
  }
  std::vector<float> buffer(kChunkFrames * static_cast<std::size_t>(summary.channels()));
  for (std::int64_t position = begin; position < end && !stop_.load(std::memory_order_relaxed);) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(kChunkFrames, end - position));
    const std::size_t got = decoder.read(buffer.data(), wanted);
    summary.Add(segment, buffer.data(), got);
    position += static_cast<std::int64_t>(got);
    if (got < wanted) {
      // A short read ends the segment. If the decoder gives no error of its own, the song ran out
      // before its stated length, which counts as damage at that sample.
      if (position < end) Fail(decoder.error().empty() ? SongDamagedText(position, summary.sampleRate()) : decoder.error());
      return;
    }
    Tell(false);
  }
}

void WaveformBuild::Tell(bool always) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (!always && now - lastTold_ < kTellEvery) return;
    lastTold_ = now;
  }
  // Called without the mutex, as summary() and error() lock it and the callback may use both. Two
  // workers can be in the callback at once if it is slow.
  if (arrived_) arrived_(always);
}

void WaveformBuild::Fail(const std::string& what) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first reason is kept. The other workers go on, so their segments still fill.
  if (error_.empty()) error_ = what;
}

}  // namespace audio
