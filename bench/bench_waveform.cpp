// A five-minute VBR MP3's waveform, on two cores (the process pinned to two
// of its processors, as `taskset -c` would), beside the decoder library's
// bare decode of the same file in the same run:
// - bare decode: mpg123 opened on the file with the decoder's own settings
//   (gapless, float samples), every sample read to the end, nothing kept;
// - waveform: a WaveformBuild from its start until every block is in (the
//   song opened, its samples counted, decoded and summarised);
// - from the cache: the summary read back from its copy on disk.
// Each is the median of the repetitions.
//
//   bench_waveform [repetitions]     (default 5)

#include <mpg123.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "audio/waveform_build.h"
#include "audio/waveform_cache.h"
#include "bench/five_minute_song.h"
#include "bench/median_time.h"
#include "bench/two_cores.h"

namespace {

namespace fs = std::filesystem;

long long BareDecode(const fs::path& song) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  long long samples = 0;
  if (mpg123_open(handle, song.string().c_str()) == MPG123_OK) {
    std::vector<unsigned char> buffer(16384 * 2 * sizeof(float));
    for (;;) {
      size_t done = 0;
      const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
      samples += static_cast<long long>(done / (2 * sizeof(float)));
      if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
  }
  mpg123_delete(handle);
  return samples;
}

std::shared_ptr<const audio::WaveformSummary> Summarise(const fs::path& song, unsigned workers) {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  audio::WaveformBuild build(song, workers, [&](bool last) {
    std::lock_guard<std::mutex> lock(mutex);
    finished = finished || last;
    ended.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  ended.wait(lock, [&] { return finished; });
  return build.summary();
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string why;
  const fs::path song = bench::FiveMinuteVbrMp3(why);
  const fs::path folder = song.parent_path();
  if (song.empty()) {
    std::fprintf(stderr, "bench_waveform: %s\n", why.c_str());
    return 1;
  }
  if (!bench::PinToTwoCores()) {
    std::fprintf(stderr, "bench_waveform: this machine does not give two processors to the process\n");
    return 1;
  }
  mpg123_init();
  std::printf("song: %s (%.1f MB, VBR), process on 2 cores\n", song.c_str(),
              static_cast<double>(fs::file_size(song)) / 1e6);

  long long decoded = 0;
  std::shared_ptr<const audio::WaveformSummary> summary;
  const double bare = bench::MedianMs(repetitions, [&] { decoded = BareDecode(song); });
  const double one = bench::MedianMs(repetitions, [&] { summary = Summarise(song, 1); });
  const double two = bench::MedianMs(repetitions, [&] { summary = Summarise(song, 2); });
  if (!summary || !summary->complete()) {
    std::fprintf(stderr, "bench_waveform: the waveform was not built\n");
    return 1;
  }
  const fs::path cache = folder / "waveforms";
  const std::string saved = audio::SaveWaveform(cache, song, *summary);
  if (!saved.empty()) {
    std::fprintf(stderr, "bench_waveform: %s\n", saved.c_str());
    return 1;
  }
  std::shared_ptr<const audio::WaveformSummary> loaded;
  const double cached = bench::MedianMs(repetitions, [&] { loaded = audio::LoadWaveform(cache, song); });
  if (!loaded) {
    std::fprintf(stderr, "bench_waveform: the cached waveform was not read back\n");
    return 1;
  }

  std::printf("bare decode (mpg123):         %8.1f ms  (%lld samples)\n", bare, decoded);
  std::printf("waveform, 1 worker:           %8.1f ms  (%.2fx the bare decode)\n", one, one / bare);
  std::printf("waveform, 2 workers:          %8.1f ms  (%.2fx the bare decode)\n", two, two / bare);
  std::printf("waveform from the cache:      %8.2f ms  (%.3fx the bare decode)\n", cached, cached / bare);
  std::printf("waveform within 1.3x the bare decode on 2 cores: %s\n", two <= 1.3 * bare ? "met" : "MISSED");
  std::printf("waveform from the cache within 20 ms: %s\n", cached <= 20.0 ? "met" : "MISSED");
  return 0;
}
