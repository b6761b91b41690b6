// Where each sound library says a song is heard, against where the sink
// played it: a click track through a private null sink, its monitor
// recorded, and the song's heard position read every millisecond. The
// library whose account is closest and steadiest plays the songs.
//
//   bench_song_clock [--seconds N] [--each]    (default 60 s; --each prints every click's offset)

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "audio/output_stream.h"
#include "audio/song_output.h"
#include "bench/bench_backends.h"
#include "bench/song_heard_rig.h"
#include "tests/support/monitor_recording.h"
#include "tests/support/sound_server.h"

namespace {

using rig::Clock;
using namespace std::chrono_literals;

constexpr int kRate = 44100;
// The spacing also sets how far an offset can be told: each click is matched to the nearest
// multiple of it, so offsets fold into 125 ms either way, and a position 130 ms ahead would read
// as 120 ms behind.
constexpr std::int64_t kEveryMs = 250;

// One poll of the output; heard is empty when the output gave no position at that moment.
struct Reading {
  Clock::time_point at;
  std::optional<std::chrono::nanoseconds> heard;
};

// Plays the song once through one backend and prints its line of figures. The recording has to be
// running before play, or the first clicks would be missing, and it is stopped only after the
// output. The matching of clicks to readings waits until both are complete.
void Measure(const audio::OutputBackend& backend, SoundServer& server, const std::string& song, std::int64_t lengthMs,
             bool printEach) {
  MonitorRecording recording(SoundServer::monitor(), kRate);
  if (!recording.waitUntilRecording()) {
    std::printf("%s: parec cannot record the monitor\n", backend.name);
    return;
  }

  audio::SongOutput output({}, backend.open);
  std::vector<Reading> readings;
  // One reading falls due each millisecond, so this room keeps the vector from growing, and
  // copying itself, in the middle of the timed loop.
  readings.reserve(static_cast<std::size_t>(lengthMs) + 2000);
  std::vector<double> latencies;
  std::vector<double> sinkLatencies;
  const Clock::time_point asked = Clock::now();
  output.play(song, "clicks.wav", std::chrono::milliseconds(lengthMs));
  Clock::time_point firstHeard{};
  // Polling ends 200 ms before the song does, so its very end is not read.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(lengthMs - 200);
  Clock::time_point next = Clock::now();
  while (Clock::now() < end) {
    // Sleeping until a fixed schedule rather than for 1 ms keeps wake-up delays from adding up;
    // after a slow turn the next ones run at once until they have caught up.
    std::this_thread::sleep_until(next);
    const Clock::time_point now = Clock::now();
    readings.push_back({now, output.heardAt(now)});
    if (readings.back().heard && firstHeard == Clock::time_point{}) firstHeard = now;
    // Roughly once a second. The first two sink figures are passed over and a negative one is
    // dropped, so the earliest that counts comes at reading 3000.
    if (readings.size() % 1000 == 0) {
      latencies.push_back(static_cast<double>(output.reportedLatency().count()) / 1000.0);
      const double sink = server.sinkLatencyMs();
      if (sink >= 0 && readings.size() > 2000) sinkLatencies.push_back(sink);  // once the stream has set it
    }
    next += 1ms;
  }
  output.stop();
  std::this_thread::sleep_for(1200ms);  // the last clicks' reads
  recording.stop();

  // Each click as heard: when the monitor had it, and the sink's latency
  // after that; against the heard position then.
  const double sinkLatency = rig::Median(sinkLatencies);
  std::vector<double> offsets;
  // Only moves forward across the loop below, which relies on clicks and readings both being in
  // time order.
  std::size_t reading = 0;
  const auto afterSink = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(sinkLatency));
  for (const Clock::time_point played : recording.clicks(kRate / 10)) {
    const Clock::time_point click = played + afterSink;
    while (reading + 1 < readings.size() && readings[reading + 1].at <= click) ++reading;
    // A click at or past the last reading, or one whose reading has no position, is left out of
    // the figures.
    if (reading + 1 >= readings.size() || !readings[reading].heard) continue;
    // The position is carried on from the last reading before the click: 4990.0 ms read 0.4 ms
    // earlier gives 4990.4 ms.
    const double heardMs = std::chrono::duration<double, std::milli>(*readings[reading].heard +
                                                                     (click - readings[reading].at)).count();
    // Clicks lie on multiples of 250 ms, so 4990.4 / 250 rounds to 20, the click at 5000 ms, and
    // the offset is -9.6 ms. Negative means the library's position is behind the click, positive
    // ahead of it.
    const double nearest = std::round(heardMs / kEveryMs) * kEveryMs;
    offsets.push_back(heardMs - nearest);
  }
  if (printEach) {
    for (double o : offsets) std::printf("%.2f ", o);
    std::printf("\n");
  }
  const double latency = rig::Median(latencies);
  const rig::OffsetFigures figures = rig::Figures(offsets);
  std::printf("%-18s clicks %4zu  heard position less the click's: mean %9s  |p99| %9s  p1..p99 spread %9s  "
              "drift %9s  library's latency %9s, sink's %s; heard %s after play\n",
              backend.name, figures.count, rig::Milliseconds(figures.mean).c_str(), rig::Milliseconds(figures.p99).c_str(),
              rig::Milliseconds(figures.spread).c_str(), rig::Milliseconds(figures.drift).c_str(),
              rig::Milliseconds(latency).c_str(), rig::Milliseconds(sinkLatency).c_str(),
              rig::Milliseconds(std::chrono::duration<double, std::milli>(firstHeard - asked).count()).c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::int64_t seconds = 60;
  bool printEach = false;
  for (int i = 1; i < argc; ++i) {
    // The value is consumed along with its flag; a --seconds with nothing after it is ignored and
    // the default stays.
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoll(argv[++i]);
    if (std::strcmp(argv[i], "--each") == 0) printEach = true;
  }
  SoundServer server;
  if (!server.running()) {
    std::printf("no sound server: %s\n", server.whyNot().c_str());
    return 1;
  }
  QTemporaryDir dir;
  const std::string song = dir.filePath(QStringLiteral("clicks.wav")).toStdString();
  if (!WriteClickTrack(song, EvenClicks(kRate, seconds * 1000, kEveryMs))) return 1;
  std::printf("A %lld s click track, a click every %lld ms, through a null sink; each click is heard when its "
              "monitor had it plus the sink's reported latency, and set against the heard position then.\n",
              static_cast<long long>(seconds), static_cast<long long>(kEveryMs));
  for (const audio::OutputBackend& backend : BenchBackends()) Measure(backend, server, song, seconds * 1000, printEach);

  // How soon each library notices that the server has gone away.
  for (const audio::OutputBackend& backend : BenchBackends()) {
    audio::SongOutput output({}, backend.open);
    output.play(song, "clicks.wav", std::chrono::milliseconds(seconds * 1000));
    // Waits up to 5 s for a position, since the time until it vanishes means something only once
    // there was one.
    const Clock::time_point start = Clock::now();
    while (!output.heardAt(Clock::now()) && Clock::now() - start < 5s) std::this_thread::sleep_for(1ms);
    if (!output.heardAt(Clock::now())) {
      std::printf("%-18s not heard again once the server had gone and come back\n", backend.name);
      continue;
    }
    std::this_thread::sleep_for(500ms);
    server.kill();
    // Taken after kill returns, so the time spent killing is not counted. The wait below gives up
    // at 10 s, so a figure of about that much means the loss went unnoticed.
    const Clock::time_point gone = Clock::now();
    while (output.heardAt(Clock::now()) && Clock::now() - gone < 10s) std::this_thread::sleep_for(1ms);
    std::printf("%-18s the server killed: the song stops being heard %s later\n", backend.name,
                rig::Milliseconds(std::chrono::duration<double, std::milli>(Clock::now() - gone).count()).c_str());
    output.stop();
    // The next backend needs a live server to play on, so a failed restart ends the run.
    if (!server.start()) return 1;
  }
  return 0;
}
