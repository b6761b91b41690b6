// The lamps against the song as heard, end to end: a click track played
// through a private sound server's null sink and recorded from its monitor
// (parec), beside the packets of a show with a frame on each click, read on
// a pseudo-terminal standing in for the controller. The player and the song
// are wired as the window wires them.
//
// A click is heard when the monitor had it plus the sink's reported
// latency; a frame's lamps change when its packet has arrived, a packet
// time after its first byte. Beside the lamps, the song's own account (its
// heard position at each click) shows what of the offset is the audio
// side's.
//
//   bench_song_lamps            a 10-minute song, played through: ten minutes
//   bench_song_lamps --quick    a 1-minute song

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "audio/song_output.h"
#include "bench/song_heard_rig.h"
#include "device/frame_player.h"
#include "device/line_settings.h"
#include "device/song_follower.h"
#include "sequence/sequence_file.h"
#include "tests/support/click_show.h"
#include "tests/support/click_track.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/monitor_recording.h"
#include "tests/support/sound_server.h"

namespace {

using rig::Clock;
using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr int kFrameMs = 250;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Line(const char* what, double value, double within, bool absolute = true) {
  const bool met = (absolute ? std::abs(value) : value) <= within;
  std::printf("  %-44s %9s (target within %s): %s\n", what, rig::Milliseconds(value).c_str(),
              rig::Milliseconds(within).c_str(), met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::int64_t songMs = quick ? 60'000 : 600'000;

  SoundServer server;
  if (!server.running()) {
    std::printf("no sound server: %s\n", server.whyNot().c_str());
    return 1;
  }
  ControllerTerminal controller;
  controller.becomeTheProgramsPort();
  QTemporaryDir dir;
  const std::string song = dir.filePath(QStringLiteral("clicks.wav")).toStdString();
  if (!WriteClickTrack(song, EvenClicks(kRate, songMs, kFrameMs))) return 1;
  const std::string showPath = dir.filePath(QStringLiteral("show.seq")).toStdString();
  {
    std::FILE* show = std::fopen(showPath.c_str(), "wb");
    const std::string text = ClickShow(static_cast<int>(songMs / kFrameMs), kFrameMs, "clicks.wav");
    std::fwrite(text.data(), 1, text.size(), show);
    std::fclose(show);
  }
  sequence::LoadOutcome loaded = sequence::LoadSequenceFile(showPath, ".");
  if (loaded.status != sequence::LoadOutcome::Status::kLoaded) return 1;
  const auto frames = std::make_shared<const device::FramePlayer::Frames>(std::move(loaded.sequence.encoded));

  std::printf("A %lld s click track, a click on each %d ms frame's start, through a null sink, and the show's "
              "packets on a pseudo-terminal.\n",
              static_cast<long long>(songMs / 1000), kFrameMs);
  std::fflush(stdout);
  MonitorRecording recording(SoundServer::monitor(), kRate);
  if (!recording.waitUntilRecording()) {
    std::printf("parec cannot record the null sink's monitor\n");
    return 1;
  }

  // As the window: the song and frame 1 together, the frames following the song.
  auto output = std::make_shared<audio::SongOutput>();
  device::FramePlayer player;
  player.setHeardPosition(output);
  const device::SongFollower show(*frames, 1);
  output->play(song, "clicks.wav", show.loopLength());
  player.play(frames, 1);

  // The song's own account, read every few milliseconds, and the sink's latency now and then.
  std::vector<std::pair<Clock::time_point, std::chrono::nanoseconds>> heard;
  std::vector<double> sinkLatencies, songLatencies;
  QTimer ask;
  QObject::connect(&ask, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    if (const auto at = output->heardAt(now)) heard.emplace_back(now, *at);
    if (heard.size() % 500 == 250) {
      sinkLatencies.push_back(server.sinkLatencyMs());
      songLatencies.push_back(static_cast<double>(output->reportedLatency().count()) / 1000.0);
    }
  });
  ask.start(4);
  QTimer::singleShot(std::chrono::milliseconds(songMs - 500), &app, [&] {
    ask.stop();
    player.close();
    output->stop();
    QTimer::singleShot(1200, &app, &QCoreApplication::quit);  // the last clicks' reads
  });
  app.exec();
  recording.stop();

  const auto afterSink =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(rig::Median(sinkLatencies)));
  const std::vector<ControllerTerminal::Arrival> arrivals = controller.arrivals();
  std::vector<double> lamps, songSide;
  std::size_t wrongFrame = 0;
  std::size_t next = 0;
  for (const Clock::time_point played : recording.clicks(kRate / 20)) {
    const Clock::time_point click = played + afterSink;
    // The packet whose lamps change nearest the click.
    while (next + 1 < arrivals.size() &&
           std::abs(Ms(arrivals[next + 1].at + device::PacketTime() - click)) <=
               std::abs(Ms(arrivals[next].at + device::PacketTime() - click))) {
      ++next;
    }
    if (arrivals.empty()) break;
    lamps.push_back(Ms(arrivals[next].at + device::PacketTime() - click));
    // Which click of the song this is, from the song's account.
    const auto reading = std::lower_bound(heard.begin(), heard.end(), click,
                                          [](const auto& r, Clock::time_point t) { return r.first < t; });
    if (reading == heard.end()) continue;
    const double position = Ms(reading->second) - Ms(reading->first - click);
    const double nearest = std::round(position / kFrameMs) * kFrameMs;
    songSide.push_back(position - nearest);
    const auto index = static_cast<std::int64_t>(nearest) / kFrameMs % static_cast<std::int64_t>(frames->size() - 1);
    const auto frame = ClickShowFrame(arrivals[next].packet);
    if (!frame || *frame != static_cast<int>(index % 32)) ++wrongFrame;
  }

  const rig::OffsetFigures figures = rig::Figures(lamps);
  const rig::OffsetFigures audioSide = rig::Figures(songSide);
  std::printf("%zu clicks heard, %zu packets; the device reported %s (the song's output %s, the sink %s)\n",
              figures.count, arrivals.size(), rig::Milliseconds(rig::Median(songLatencies) + rig::Median(sinkLatencies)).c_str(),
              rig::Milliseconds(rig::Median(songLatencies)).c_str(), rig::Milliseconds(rig::Median(sinkLatencies)).c_str());
  std::printf("Lamps against the clicks as heard (positive: the lamps late):\n");
  Line("mean offset", figures.mean, 10);
  Line("99th percentile of |offset|", figures.p99, 20);
  Line("drift, last tenth of the song less first", figures.drift, 2);
  std::printf("  clicks met by a frame other than their own: %zu\n", wrongFrame);
  std::printf("Beside them, the song's heard position against the same clicks: mean %s, |p99| %s, drift %s\n",
              rig::Milliseconds(audioSide.mean).c_str(), rig::Milliseconds(audioSide.p99).c_str(),
              rig::Milliseconds(audioSide.drift).c_str());
  return 0;
}
