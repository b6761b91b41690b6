// The Linux side of a song played by the Windows build under Wine: a sound
// server of its own (its null sink recorded from the monitor) and the
// controller's end of a pseudo-terminal. It prints where both are,
//
//   terminal PATH
//   server ADDRESS
//
// and writes the show it listens for into the folder --folder names
// (show.seq, a ClickShow of --frames frames of --delay ms set to a click
// track as long as its loop, clicks.wav), printing
//
//   show PATH
//
// then waits for it to play for --seconds, and prints each click heard against
// the packet that changed the lamps nearest it, then "mean M p99 P frames
// F/N": the offsets in ms (positive: the lamps late) and how many clicks
// were met by their own frame. The exit status is 0 when the mean is within
// --within ms and every click met its frame.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "device/line_settings.h"
#include "tests/support/click_show.h"
#include "tests/support/click_track.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/monitor_recording.h"
#include "tests/support/sound_server.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using Clock = std::chrono::steady_clock;
  int seconds = 12, frames = 8, delay = 250;
  double within = 20;
  std::string folder = ".";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--delay")) delay = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--within")) within = std::atof(argv[i + 1]);
    if (!std::strcmp(argv[i], "--folder")) folder = argv[i + 1];
  }
  SoundServer server;
  if (!server.running()) {
    std::printf("no sound server: %s\n", server.whyNot().c_str());
    return 2;
  }
  ControllerTerminal controller;
  MonitorRecording recording(SoundServer::monitor(), 44100);
  if (!recording.waitUntilRecording()) {
    std::printf("parec cannot record the null sink's monitor\n");
    return 2;
  }
  const std::string show = folder + "/show.seq";
  if (!WriteClickTrack(folder + "/clicks.wav", EvenClicks(44100, static_cast<std::int64_t>(frames) * delay, delay))) return 2;
  if (std::FILE* file = std::fopen(show.c_str(), "wb")) {
    const std::string text = ClickShow(frames, delay, "clicks.wav");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  std::printf("show %s\n", show.c_str());
  std::printf("terminal %s\nserver %s\n", controller.path().toLocal8Bit().constData(),
              server.address().toLocal8Bit().constData());
  std::fflush(stdout);

  std::vector<double> sinkLatencies;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    sinkLatencies.push_back(server.sinkLatencyMs());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the last clicks' reads
  recording.stop();
  std::sort(sinkLatencies.begin(), sinkLatencies.end());
  const auto afterSink = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(sinkLatencies[sinkLatencies.size() / 2]));

  const auto arrivals = controller.arrivals();
  const auto clicks = recording.clicks(44100 / 20);
  std::vector<double> offsets;
  std::size_t own = 0;
  for (const Clock::time_point played : clicks) {
    const Clock::time_point heard = played + afterSink;
    const auto lampsAt = [&](const ControllerTerminal::Arrival& a) { return a.at + device::PacketTime(); };
    const auto nearest = std::min_element(arrivals.begin(), arrivals.end(), [&](const auto& a, const auto& b) {
      return std::abs((lampsAt(a) - heard).count()) < std::abs((lampsAt(b) - heard).count());
    });
    if (nearest == arrivals.end()) break;
    const double offset = std::chrono::duration<double, std::milli>(lampsAt(*nearest) - heard).count();
    offsets.push_back(offset);
    // Which click of the loop this is, counted from the first heard.
    const double since = std::chrono::duration<double, std::milli>(played - clicks.front()).count();
    const int expected = static_cast<int>(std::lround(since / delay)) % frames;
    const auto frame = ClickShowFrame(nearest->packet);
    if (frame && offsets.size() > 0) {
      // The first click heard is frame 1's; the rest follow from it.
      static int first = *frame;
      if (*frame == (first + expected) % frames) ++own;
    }
    std::printf("click at %.1f ms: lamps %+.1f ms, frame %d\n", since, offset, frame ? *frame + 1 : 0);
  }
  if (offsets.empty()) {
    std::printf("no click was heard (%zu packets)\n", arrivals.size());
    return 1;
  }
  double mean = 0;
  for (double o : offsets) mean += o;
  mean /= static_cast<double>(offsets.size());
  std::vector<double> sizes;
  for (double o : offsets) sizes.push_back(std::abs(o));
  std::sort(sizes.begin(), sizes.end());
  const double p99 = sizes[std::min(sizes.size() - 1, static_cast<std::size_t>(0.99 * sizes.size()))];
  std::printf("mean %.2f p99 %.2f frames %zu/%zu\n", mean, p99, own, offsets.size());
  return std::abs(mean) <= within && own == offsets.size() ? 0 : 1;
}
