// The show editor's preview with "Send to the controller" on, timed as the
// light controller sees it, beside the player's own window in the same run.
//
// Both play the same made-up shows into a pseudo-terminal of their own, the
// way bench_playback measures the player: every packet's arrival against the
// ideal schedule, the first packet due when the clock first ticks. The
// player's window loads the file through LoadSequence; the editor opens it as
// a show document and plays it from the first frame, its lamps painted in a
// lamp panel on screen as the preview paints them.

#include <pthread.h>

#include <QApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "bench/playback_timing.h"
#include "device/frame_player.h"
#include "editor/show_document.h"
#include "editor/show_player.h"
#include "monitor/lamp_panel.h"

namespace {

using bench::Clock;

// The editor's path: the file opened as a document, its player sending to
// the controller, each frame shown in a lamp panel.
bench::Player PlayInEditor(const QString& path, int runMs) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto opened = editor::ShowDocument::Open(std::move(bytes), {"show.seq", "."});
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) throw std::runtime_error(error->message);
  const editor::ShowDocument& document = std::get<editor::ShowDocument>(opened);

  monitor::LampPanel panel;
  editor::ShowPlayer player(document);
  QObject::connect(&player, &editor::ShowPlayer::frameShown, &panel,
                   [&panel](std::size_t, const monitor::LampPanel::FrameData& lamps) { panel.setFrame(lamps); });
  if (!player.setSendingToController(true)) throw std::runtime_error(player.controllerMessage().toStdString());
  panel.show();
  bench::RunEventLoop(100);  // first paint and such out of the way

  bench::Player measured;
  measured.tickLateMs.reserve(4096);
  // The player's thread's CPU clock is read from here, at the start and the
  // end, as for the player's window.
  clockid_t playerClock{};
  double playerCpu = 0;
  Clock::time_point first{};
  QObject::connect(
      &player.framePlayer(), &device::FramePlayer::frameSent, &player,
      [&](std::size_t, Clock::time_point due) {
        const auto now = Clock::now();
        if (measured.tickLateMs.empty()) {
          first = now;
          pthread_getcpuclockid(pthread_self(), &playerClock);
          playerCpu = bench::CpuSeconds(playerClock);
          measured.firstDue = due;
        }
        measured.tickLateMs.push_back(std::chrono::duration<double, std::milli>(now - due).count());
      },
      Qt::DirectConnection);
  const auto called = Clock::now();
  player.play(0);
  const double windowCpu = bench::ThreadCpuSeconds();
  bench::RunEventLoop(runMs);
  if (measured.tickLateMs.empty()) throw std::runtime_error("the editor's player never ticked");
  const double playerCpuAtEnd = bench::CpuSeconds(playerClock);
  measured.loading = measured.firstDue - called;
  measured.playing = Clock::now() - first;
  measured.cpuSeconds = playerCpuAtEnd - playerCpu + bench::ThreadCpuSeconds() - windowCpu;
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  bench::QuietOffscreenToolkit();
  QApplication app(argc, argv);
  const std::array<double, 3> load = bench::LoadAverages();
  std::printf("The editor's preview and live output at the controller (pseudo-terminal), beside the player's window\n");
  std::printf("load average %.2f %.2f %.2f, %u cores\n", load[0], load[1], load[2],
              std::thread::hardware_concurrency());

  constexpr double kTargetMs = 0.25;
  const bench::Show shows[] = {
      {"500 frames of 10 ms", std::vector<int>(500, 10), 1},
      {"3-frame loop 100/200/300 ms, 6 s", {100, 200, 300}, 10},
  };
  bool allMet = true;
  bool allRan = true;
  for (const bench::Show& show : shows) {
    const bench::Result players = bench::Measure(show, bench::PlayInWindow);
    const bench::Result editors = bench::Measure(show, PlayInEditor);
    std::printf("\n%s\n", show.name);
    std::printf("  %-28s %8s %10s %10s %10s %12s %8s\n", "", "packets", "median ms", "p99 ms", "max ms", "drift",
                "CPU %");
    for (const auto& [name, r] :
         {std::pair<const char*, const bench::Result&>{"player (frmMain)", players},
          std::pair<const char*, const bench::Result&>{"editor (ShowPlayer, sending)", editors}}) {
      if (!r.ok) {
        std::printf("  %-28s FAILED: %s\n", name, r.problem.c_str());
        allRan = false;
        continue;
      }
      const bench::Errors& e = r.fromSchedule;
      std::printf("  %-28s %8zu %10.3f %10.3f %10.3f %+12.3f %8.3f\n", name, r.packets, e.medianMs, e.p99Ms, e.maxMs,
                  e.driftMs, r.cpuPercent);
    }
    if (!players.ok || !editors.ok) continue;
    const double median = editors.fromSchedule.medianMs;
    const bool met = median <= kTargetMs;
    std::printf("  editor / player, median: %.2fx\n", median / std::max(players.fromSchedule.medianMs, 1e-6));
    std::printf("  editor median <= %.2f ms: %s\n", kTargetMs, met ? "met" : "MISSED");
    // Where the lateness comes from: each program's ticks against its clock's own deadlines.
    auto tickLate = [](const bench::Result& r) {
      return r.tickLateMs.empty() ? 0.0 : bench::Summarise(r.tickLateMs).medianMs;
    };
    std::printf("  ticks after their deadline, in the program, median: player %.3f ms, editor %.3f ms\n",
                tickLate(players), tickLate(editors));
    allMet = allMet && met;
  }
  return allRan ? (allMet ? 0 : 2) : 1;
}
