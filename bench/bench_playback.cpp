// Playback timing as the light controller sees it.
//
// The controller is a pseudo-terminal: ORVANELLE_PORT names its slave side, so
// frmMain opens it as it would a USB adapter, and a file is played through
// frmMain::LoadSequence as Load File does. The controller's end timestamps the
// first byte of every packet as it is read. Beside each run, the
// same file is played by a restart-the-countdown timer, the way a simple
// player does it, through the same SerialLink.
//
// Errors are against the ideal schedule: the first packet due 1 ms after
// playback starts (the interval in force when nothing has played yet; for the
// window that is once LoadSequence has read the file and filled the box), each
// later one the delays of the frames before it after that. Beside them, the same arrivals
// against a schedule anchored at the first packet's arrival, which leaves out
// how late the first one was. CPU time is the player's thread's from the
// first packet to the last, with the window's thread's once LoadSequence has
// returned, per second of playback: reading the file is not playback.
//
// A minimal writer (absolute deadlines, one wake-up and one write a frame)
// plays the same 10 ms frames, for what this machine itself charges for a
// frame's wake-up and write and how late its packets arrive; the window's
// figures are given as ratios to it, its CPU target on the player's thread.
// Beside 15 busy loops ticks come late: a late one never bursts, and the
// shortest gap between packets shows it. Pinned to two cores, only the
// program is pinned: the controller's reader stands for a device of its own.
//
// A last case plays frames shorter than a packet, where the line sets the
// pace: it prints each frame's share of the packets received and the gaps
// between them.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/playback_timing.h"
#include "device/line_settings.h"
#include "device/serial_link.h"
#include "sequence/sequence_file.h"
#include "tests/support/controller_terminal.h"

namespace {

using bench::Clock;
using bench::Errors;
using bench::Measure;
using bench::Player;
using bench::PlayInWindow;
using bench::Result;
using bench::RunEventLoop;
using bench::Show;
using bench::Summarise;
using bench::ThreadCpuSeconds;
using sequence::FramePacket;

// Frames shorter than a packet: the line sets the pace. What matters is
// that every frame gets its share of the packets and that packets follow each
// other a packet time apart, neither skipped nor queued.
struct Shares {
  bool ok = false;
  std::string problem;
  std::size_t packets = 0;
  std::vector<double> percent;  // of the packets received, per frame of the file
  std::size_t strangers = 0;    // packets that are no frame of the file
  double medianGapMs = 0, longestGapMs = 0;
};

Shares MeasureShares(const Show& show, const std::function<Player(const QString& path, int runMs)>& play) {
  Shares shares;
  const bench::ShowFile file(show);
  const std::vector<FramePacket>& expected = file.packets;

  std::vector<ControllerTerminal::Arrival> arrivals;
  {
    ControllerTerminal controller;
    controller.becomeTheProgramsPort();
    try {
      play(file.path, file.loopMs * show.loops);
    } catch (const std::exception& e) {
      shares.problem = e.what();
      return shares;
    }
    arrivals = controller.arrivals();
  }
  // The first gap can hold the controller's reader waking up to a newly opened port.
  if (arrivals.size() < 3) {
    shares.problem = "only " + std::to_string(arrivals.size()) + " packets arrived";
    return shares;
  }
  std::vector<std::size_t> counts(expected.size());
  for (const auto& arrival : arrivals) {
    const auto frame = std::find(expected.begin(), expected.end(), arrival.packet);
    if (frame == expected.end()) {
      ++shares.strangers;
    } else {
      ++counts[static_cast<std::size_t>(frame - expected.begin())];
    }
  }
  for (const std::size_t count : counts) {
    shares.percent.push_back(100.0 * static_cast<double>(count) / static_cast<double>(arrivals.size()));
  }
  std::vector<double> gaps;
  for (std::size_t i = 2; i < arrivals.size(); ++i) {
    gaps.push_back(std::chrono::duration<double, std::milli>(arrivals[i].at - arrivals[i - 1].at).count());
  }
  std::sort(gaps.begin(), gaps.end());
  shares.packets = arrivals.size();
  shares.medianGapMs = gaps[gaps.size() / 2];
  shares.longestGapMs = gaps.back();
  shares.ok = shares.strangers == 0;
  if (!shares.ok) shares.problem = std::to_string(shares.strangers) + " packets were no frame of the file";
  return shares;
}

// A simple player: each tick sends the frame and restarts the countdown with
// its delay, so every tick's lateness is added to all the ones after it.
Player PlayByRestartingTimer(const QString& path, int runMs) {
  auto loaded = sequence::LoadSequenceFile(path.toStdString(), ".");
  if (loaded.status != sequence::LoadOutcome::Status::kLoaded) throw std::runtime_error(loaded.message);
  const auto& frames = loaded.sequence.encoded;

  device::SerialLink link;
  link.setCommPort(1);
  link.setPortOpen(true);
  if (!link.portOpen()) throw std::runtime_error("the simple player could not open the pseudo-terminal");

  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(1);
  std::size_t frame = 1;
  Player player;
  double cpu = 0;
  Clock::time_point first{};
  QObject::connect(&timer, &QTimer::timeout, [&] {
    timer.setInterval(frames[frame].delayMs);
    link.Send(frames[frame].packet);
    if (first == Clock::time_point{}) {
      first = Clock::now();
      cpu = ThreadCpuSeconds();
    }
    frame = frame + 1 == frames.size() ? 1 : frame + 1;
  });

  player.firstDue = Clock::now() + std::chrono::milliseconds(1);
  timer.start();
  RunEventLoop(runMs);
  timer.stop();
  if (first == Clock::time_point{}) throw std::runtime_error("the simple player never ticked");
  player.playing = Clock::now() - first;
  player.cpuSeconds = ThreadCpuSeconds() - cpu;
  return player;
}

// A writer as small as one can be, beside the program for its CPU figure
// (its drift as the window's, the schedule's slide over the run):
// the frame's packet written straight to the terminal on absolute
// deadlines, one wake-up a frame, on this thread.
struct MinimalWriter {
  double cpuPercent = 0;
  double medianMs = 0;  // against its own deadlines, at the controller
  double driftMs = 0;
};

MinimalWriter PlayMinimally(int frames, int delayMs) {
  ControllerTerminal controller;
  const int fd = ::open(controller.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw std::runtime_error("the minimal writer could not open the pseudo-terminal");
  FramePacket packet{};
  packet[0] = sequence::kStartOfFrame;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  const auto start = Clock::now();  // the steady clock is the monotonic one
  const double cpu = ThreadCpuSeconds();
  for (int i = 0; i < frames; ++i) {
    next.tv_nsec += static_cast<long>(delayMs) * 1000000;
    while (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    if (::write(fd, packet.data(), packet.size()) < 0) break;
  }
  MinimalWriter result;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.cpuPercent = 100.0 * (ThreadCpuSeconds() - cpu) / seconds;
  ::close(fd);
  controller.waitForPackets(static_cast<std::size_t>(frames), std::chrono::seconds(2));
  const auto arrivals = controller.arrivals();
  if (!arrivals.empty()) {
    std::vector<double> late;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
      const auto deadline = start + std::chrono::milliseconds(delayMs) * static_cast<long long>(i + 1);
      late.push_back(std::chrono::duration<double, std::milli>(arrivals[i].at - deadline).count());
    }
    const Errors errors = Summarise(late);
    result.medianMs = errors.medianMs;
    result.driftMs = errors.driftMs;
  }
  return result;
}

// Busy processes beside the run, each spinning until it is killed; with
// `cpus`, they keep to those cores, as on a small machine.
class BusyLoops {
 public:
  BusyLoops(int count, const std::vector<int>& cpus) {
    for (int i = 0; i < count; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        if (!cpus.empty()) KeepTo(cpus);
        for (volatile unsigned long n = 0;; n = n + 1) {
        }
      }
      if (child > 0) children_.push_back(child);
    }
  }
  ~BusyLoops() {
    for (const pid_t child : children_) ::kill(child, SIGKILL);
    for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

  // Keeps the calling thread, and every thread it starts from now on, to `cpus`.
  static void KeepTo(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
  }

 private:
  std::vector<pid_t> children_;
};

// The window's play, its threads kept to `cpus` beside the busy loops. The
// controller's reader, started before, is left where it was: the controller
// is a device of its own, not starved by the computer's load, and a reader
// starved with the program would date the packets as late as it is woken.
Player PlayInWindowOn(const std::vector<int>& cpus, const QString& path, int runMs) {
  cpu_set_t saved;
  sched_getaffinity(0, sizeof saved, &saved);
  BusyLoops::KeepTo(cpus);
  Player player;
  try {
    player = PlayInWindow(path, runMs);
  } catch (...) {
    sched_setaffinity(0, sizeof saved, &saved);
    throw;
  }
  sched_setaffinity(0, sizeof saved, &saved);
  return player;
}

// The first two cores this process may run on.
std::vector<int> TwoCores() {
  cpu_set_t set;
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
  }
  return cores;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

std::string Ratio(double naive, double ours) {
  char buffer[32];
  if (ours <= 0) return "-";
  std::snprintf(buffer, sizeof buffer, "%.0fx", naive / ours);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  bench::QuietOffscreenToolkit();
  QApplication app(argc, argv);
  const std::array<double, 3> load = bench::LoadAverages();
  std::printf("Playback timing at the controller (pseudo-terminal), load average %.2f %.2f %.2f, %u cores\n", load[0],
              load[1], load[2], std::thread::hardware_concurrency());

  const Show shows[] = {
      {"500 frames of 10 ms", std::vector<int>(500, 10), 1},
      {"3-frame loop 100/200/300 ms, 6 s", {100, 200, 300}, 10},
  };
  bool allMet = true;
  bool allRan = true;
  Result tenMs;  // the first show's, beside the minimal writer
  for (const Show& show : shows) {
    const Result ours = Measure(show, PlayInWindow);
    if (&show == &shows[0]) tenMs = ours;
    const Result naive = Measure(show, PlayByRestartingTimer);
    std::printf("\n%s\n", show.name);
    std::printf("  %-26s %8s %10s %10s %10s %12s %10s\n", "", "packets", "median ms", "p99 ms", "max ms",
                "drift", "CPU %");
    auto row = [](const char* name, const Result& r, const Errors& e) {
      std::printf("  %-26s %8zu %10.3f %10.3f %10.3f %+12.3f %10.3f\n", name, r.packets, e.medianMs, e.p99Ms, e.maxMs,
                  e.driftMs, r.cpuPercent);
    };
    for (const auto& [name, r] : {std::pair<const char*, const Result&>{"frmMain (FramePlayer)", ours},
                                  std::pair<const char*, const Result&>{"restarted QTimer", naive}}) {
      if (r.ok) {
        row(name, r, r.fromSchedule);
      } else {
        std::printf("  %-26s FAILED: %s\n", name, r.problem.c_str());
        allRan = false;
      }
    }
    if (!ours.ok || !naive.ok) continue;
    auto ratios = [](const Errors& naive, const Errors& ours) {
      std::printf("  %-26s %8s %10s %10s %10s %12s\n", "restarted / ours", "",
                  Ratio(naive.medianMs, ours.medianMs).c_str(), Ratio(naive.p99Ms, ours.p99Ms).c_str(),
                  Ratio(naive.maxMs, ours.maxMs).c_str(),
                  Ratio(std::fabs(naive.driftMs), std::fabs(ours.driftMs)).c_str());
    };
    ratios(naive.fromSchedule, ours.fromSchedule);
    const Errors& e = ours.fromSchedule;
    const bool median = e.medianMs < 0.3, p99 = e.p99Ms < 1.0, cpu = ours.cpuPercent < 1.0;
    const bool drift = std::fabs(e.driftMs) < 1.0;
    std::printf("  targets: median < 0.3 ms %s, p99 < 1 ms %s, drift < 1 ms %s, CPU < 1%% %s\n", Verdict(median),
                Verdict(p99), Verdict(drift), Verdict(cpu));
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(ours.packets)));
    if (rank == ours.packets) std::printf("  (with %zu packets the p99 is the largest error)\n", ours.packets);

    // Where the error comes from: the same arrivals against the first
    // packet's arrival, and the window's ticks against its own deadlines.
    std::printf("  anchored at the first packet's arrival:\n");
    row("  frmMain (FramePlayer)", ours, ours.fromFirst);
    row("  restarted QTimer", naive, naive.fromFirst);
    ratios(naive.fromFirst, ours.fromFirst);
    if (ours.tickLateMs.size() > 1) {
      std::vector<double> later(ours.tickLateMs.begin() + 1, ours.tickLateMs.end());
      const Errors late = Summarise(later);
      std::printf("  window ticks after their deadline, in the program: 1st %.3f ms; later ones median %.3f ms, "
                  "max %.3f ms\n",
                  ours.tickLateMs.front(), late.medianMs, late.maxMs);
      std::printf("  LoadSequence read the file and filled the box in %.3f ms before its clock started\n",
                  ours.loadingMs);
    }
    allMet = allMet && median && p99 && drift && cpu;
  }
  {
    // The same 10 ms frames written as simply as can be, for what the
    // machine itself charges for a frame's wake-up and write. A wake-up's
    // cost moves by a fifth from run to run on a shared machine, so the
    // writer and the window take turns, five runs each, and their medians
    // are held side by side.
    constexpr int kTurns = 5;
    const Show show = shows[0];
    std::vector<double> writerCpu, playerCpu, windowCpu;
    MinimalWriter minimal;
    for (int turn = 0; turn < kTurns; ++turn) {
      minimal = PlayMinimally(500, 10);
      writerCpu.push_back(minimal.cpuPercent);
      const Result ours = turn == 0 ? tenMs : Measure(show, PlayInWindow);
      if (!ours.ok) continue;
      playerCpu.push_back(ours.playerThreadCpuPercent);
      windowCpu.push_back(ours.cpuPercent);
    }
    auto median = [](std::vector<double> v) {
      if (v.empty()) return 0.0;
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    const double writer = median(writerCpu), player = median(playerCpu), both = median(windowCpu);
    std::printf("\nA minimal writer beside it (absolute deadlines, one wake-up and one write a frame), 500 frames of "
                "10 ms: CPU %.3f %% (median of %d runs), last run's median %.3f ms, drift %+.3f ms\n",
                writer, kTurns, minimal.medianMs, minimal.driftMs);
    if (writer > 0 && minimal.medianMs > 0) {
      // Playback's cost is the player's thread's; the window's thread
      // meanwhile fills the box with the listing, which is no playback.
      const double cpu = player / writer;
      std::printf("  frmMain / minimal writer, 500 frames of 10 ms, medians of %zu runs taken in turn: the player's "
                  "thread's CPU %.3f %%, %.2fx; with the window's thread (filling the box) %.3f %%, %.2fx; "
                  "median lateness %.2fx\n",
                  playerCpu.size(), player, cpu, both, both / writer, tenMs.fromSchedule.medianMs / minimal.medianMs);
      std::printf("  target: the player's thread's CPU within 1.2x the minimal writer's %s\n", Verdict(cpu <= 1.2));
      allMet = allMet && cpu <= 1.2;
    }
  }
  {
    // Beside 15 busy processes ticks come late. A tick late by less than
    // its frame's delay keeps the schedule; one later than that starts a
    // fresh one rather than bursting, and the time it lost is written off,
    // so the drift shows how often that happened. What counts is that
    // packets never come faster than the line carries them.
    const Show show = {"3,000 frames of 10 ms beside 15 busy loops", std::vector<int>(3000, 10), 1};
    const std::vector<int> cores = TwoCores();
    std::printf("\n%s\n", show.name);
    std::printf("  %-26s %8s %10s %10s %10s %12s %14s %14s %12s\n", "", "packets", "median ms", "p99 ms", "max ms",
                "drift", "shortest gap", "sent gap", "hurried run");
    for (const bool pinned : {false, true}) {
      Result r;
      {
        BusyLoops busy(15, pinned ? cores : std::vector<int>{});
        if (pinned) {
          r = Measure(show, [&](const QString& path, int runMs) { return PlayInWindowOn(cores, path, runMs); });
        } else {
          r = Measure(show, PlayInWindow);
        }
      }
      const char* name = pinned ? "pinned to 2 cores" : "unpinned";
      if (!r.ok) {
        std::printf("  %-26s FAILED: %s\n", name, r.problem.c_str());
        allRan = false;
        continue;
      }
      const Errors& e = r.fromSchedule;
      std::printf("  %-26s %8zu %10.3f %10.3f %10.3f %+12.3f %14.3f %14.3f %12zu\n", name, r.packets, e.medianMs,
                  e.p99Ms, e.maxMs, e.driftMs, r.shortestGapMs, r.shortestSentGapMs, r.longestHurriedRun);
      // Beside the arrivals, the program's own ticks.
      const Errors ticks = Summarise(r.tickLateMs);
      std::printf("  %-26s %8zu %10.3f %10.3f %10.3f %+12.3f  (the window's ticks against their deadlines, "
                  "the last one at the end)\n",
                  "", r.tickLateMs.size(), ticks.medianMs, ticks.p99Ms, ticks.maxMs, r.tickLateMs.back());
      // A late tick hurries the one frame after it; a catch-up would hurry
      // every frame until the schedule was met again. The controller's
      // reader, starved beside the loops when nothing is pinned, may read
      // two packets at once and date them alike, so this is held to the
      // program's own sends (as it said of each on its thread).
      const bool noBurst = r.longestHurriedRun <= 2;
      std::printf("  target: no burst, at most 2 frames in a row cut short by more than 1 ms %s\n", Verdict(noBurst));
      allMet = allMet && noBurst;
    }
  }
  {
    const double packetMs = std::chrono::duration<double, std::milli>(device::PacketTime()).count();
    const Show show = {"4 frames of 5 ms, 4 s", {5, 5, 5, 5}, 200};
    const Shares ours = MeasureShares(show, PlayInWindow);
    const Shares naive = MeasureShares(show, PlayByRestartingTimer);
    std::printf("\n%s (a packet takes %.2f ms)\n", show.name, packetMs);
    std::printf("  %-26s %8s %9s %9s %9s %9s %14s %15s\n", "", "packets", "frame 1 %", "frame 2 %", "frame 3 %",
                "frame 4 %", "median gap ms", "longest gap ms");
    for (const auto& [name, r] : {std::pair<const char*, const Shares&>{"frmMain (FramePlayer)", ours},
                                  std::pair<const char*, const Shares&>{"restarted QTimer", naive}}) {
      if (!r.ok) {
        std::printf("  %-26s FAILED: %s\n", name, r.problem.c_str());
        allRan = false;
        continue;
      }
      std::printf("  %-26s %8zu", name, r.packets);
      for (const double percent : r.percent) std::printf(" %9.2f", percent);
      std::printf(" %14.3f %15.3f\n", r.medianGapMs, r.longestGapMs);
    }
    if (ours.ok) {
      bool even = true;
      for (const double percent : ours.percent) even = even && std::fabs(percent - 25.0) <= 1.0;
      const bool paced = std::fabs(ours.medianGapMs - packetMs) <= 0.3;
      std::printf("  targets: each frame 25 %% +- 1 point %s, median gap %.2f +- 0.3 ms %s\n", Verdict(even), packetMs,
                  Verdict(paced));
      allMet = allMet && even && paced;
    }
  }
  std::printf("\nThe restarted QTimer plays without a window on screen, so its CPU figure leaves out painting.\n");
  return allRan ? (allMet ? 0 : 2) : 1;
}
