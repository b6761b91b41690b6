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
#include <QEventLoop>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "bench/sequence_text.h"
#include "device/frame_player.h"
#include "device/serial_link.h"
#include "sequence/sequence_file.h"
#include "tests/support/controller_terminal.h"
#include "ui/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using sequence::FramePacket;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the window's event loop for `ms`, ended by a timer.
void RunEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Show {
  const char* name;
  std::vector<int> delays;  // ms, one per frame, played in a loop
  int loops;                // how many times round the whole file
};

struct Player {
  Clock::time_point firstDue{};  // when the first packet should leave
  Clock::duration loading{};     // the window's: from the LoadSequence call until its clock started
  Clock::duration playing{};     // from the first packet until the loop quit
  double cpuSeconds = 0;
  std::vector<double> tickLateMs;  // the window's: each tick against its clock's deadline
};

struct Errors {
  double medianMs = 0, p99Ms = 0, maxMs = 0, driftMs = 0;
};

// Absolute errors by nearest rank; drift is the last one, signed.
Errors Summarise(const std::vector<double>& signedMs) {
  Errors e;
  if (signedMs.empty()) return e;
  e.driftMs = signedMs.back();
  std::vector<double> absolute(signedMs.size());
  std::transform(signedMs.begin(), signedMs.end(), absolute.begin(), [](double v) { return std::fabs(v); });
  std::sort(absolute.begin(), absolute.end());
  auto percentile = [&](double p) {
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(absolute.size())));
    return absolute[std::min(absolute.size(), std::max<std::size_t>(rank, 1)) - 1];
  };
  e.medianMs = percentile(0.5);
  e.p99Ms = percentile(0.99);
  e.maxMs = absolute.back();
  return e;
}

struct Result {
  bool ok = false;
  std::string problem;
  std::size_t packets = 0;  // checked against the schedule
  std::size_t wrong = 0;    // not the frame that was due
  Errors fromSchedule;      // packets 0..frames against the ideal schedule
  Errors fromFirst;         // packets 1..frames against the first packet's arrival plus the delays
  double cpuPercent = 0;
  std::vector<double> tickLateMs;
  double loadingMs = 0;
};

// Writes `show` as show.seq in `dir` and returns its path; `packets` gets its
// frames' packets, in file order, as the encoder makes them.
QString WriteShowFile(const QTemporaryDir& dir, const Show& show, std::vector<FramePacket>& packets) {
  const std::string text = bench::MakeShowText(show.delays);
  auto parsed = sequence::ParseSequence(text, {"bench.seq", "."});
  const auto& encoded = std::get<sequence::Sequence>(parsed).encoded;
  packets.clear();
  for (std::size_t i = 1; i < encoded.size(); ++i) packets.push_back(encoded[i].packet);
  const QString path = dir.filePath(QStringLiteral("show.seq"));
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

// Plays `show` with `play` (which starts playback and returns when the event
// loop has run for the show's length), then holds what arrived against the
// ideal schedule.
Result Measure(const Show& show, const std::function<Player(const QString& path, int runMs)>& play) {
  Result result;
  std::vector<FramePacket> expected;
  QTemporaryDir dir;
  const QString path = WriteShowFile(dir, show, expected);

  int loopMs = 0;
  for (int d : show.delays) loopMs += d;
  // Packet n (from 0) is due n frames after the first. The run goes on a
  // tenth longer than the show, so a player that drifts late still gets to the
  // packet that closes the last loop; later packets are not looked at.
  const std::size_t frames = show.delays.size() * static_cast<std::size_t>(show.loops);
  const int runMs = loopMs * show.loops * 11 / 10 + 100;

  Player player;
  std::vector<ControllerTerminal::Arrival> arrivals;
  {
    ControllerTerminal controller;
    controller.becomeTheProgramsPort();
    try {
      player = play(path, runMs);
    } catch (const std::exception& e) {
      result.problem = e.what();
    }
    arrivals = controller.arrivals();
  }
  if (!result.problem.empty()) return result;
  if (arrivals.size() < frames + 1) {
    result.problem = "only " + std::to_string(arrivals.size()) + " packets arrived, " + std::to_string(frames + 1) +
                     " expected";
    return result;
  }

  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::vector<double> fromSchedule, fromFirst;  // ms, signed
  Clock::duration ideal{};                      // packet n's due time after packet 0's
  for (std::size_t n = 0; n <= frames; ++n) {
    if (arrivals[n].packet != expected[n % expected.size()]) ++result.wrong;
    if (n > 0) ideal += std::chrono::milliseconds(show.delays[(n - 1) % show.delays.size()]);
    fromSchedule.push_back(ms(arrivals[n].at - (player.firstDue + ideal)));
    if (n > 0) fromFirst.push_back(ms(arrivals[n].at - (arrivals[0].at + ideal)));
  }
  result.packets = frames + 1;
  result.fromSchedule = Summarise(fromSchedule);
  result.fromFirst = Summarise(fromFirst);
  result.tickLateMs = player.tickLateMs;
  result.loadingMs = ms(player.loading);
  const double seconds = std::chrono::duration<double>(player.playing).count();
  result.cpuPercent = seconds > 0 ? 100.0 * player.cpuSeconds / seconds : 0;
  result.ok = result.wrong == 0;
  if (!result.ok) result.problem = std::to_string(result.wrong) + " packets were not the frame due";
  return result;
}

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
  std::vector<FramePacket> expected;
  QTemporaryDir dir;
  const QString path = WriteShowFile(dir, show, expected);
  int loopMs = 0;
  for (int d : show.delays) loopMs += d;

  std::vector<ControllerTerminal::Arrival> arrivals;
  {
    ControllerTerminal controller;
    controller.becomeTheProgramsPort();
    try {
      play(path, loopMs * show.loops);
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

// The program's own path: a shown frmMain, Load File on the file, its
// player. The player's ticks run on its own thread; what they record is read
// once the window is closed. CPU time is the player's thread's and the
// window's together.
Player PlayInWindow(const QString& path, int runMs) {
  frmMain window;
  if (!window.player().portOpen()) throw std::runtime_error("the window could not open the pseudo-terminal");
  window.show();
  RunEventLoop(100);  // first paint and such out of the way

  Player player;
  player.tickLateMs.reserve(4096);
  double playerCpu = 0, playerCpuAtEnd = 0, windowCpu = 0;
  Clock::time_point first{}, last{};
  QObject::connect(
      &window.player(), &device::FramePlayer::frameSent, &window,
      [&](std::size_t, Clock::time_point due) {
        const auto now = Clock::now();
        if (player.tickLateMs.empty()) {
          first = now;
          playerCpu = ThreadCpuSeconds();
          player.firstDue = due;
        }
        last = now;
        playerCpuAtEnd = ThreadCpuSeconds();
        player.tickLateMs.push_back(std::chrono::duration<double, std::milli>(now - due).count());
      },
      Qt::DirectConnection);
  const auto called = Clock::now();
  window.LoadSequence(path);
  windowCpu = ThreadCpuSeconds();
  // A file of frames shorter than a packet is loaded with a warning box; it is
  // answered as a user would, or its modal loop would outlast the run.
  QTimer::singleShot(50, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) box->accept();
    }
  });
  RunEventLoop(runMs);
  windowCpu = ThreadCpuSeconds() - windowCpu;
  window.close();
  if (player.tickLateMs.empty()) throw std::runtime_error("the window never ticked");
  player.loading = player.firstDue - std::chrono::milliseconds(1) - called;
  player.playing = last - first;
  player.cpuSeconds = playerCpuAtEnd - playerCpu + windowCpu;
  return player;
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

// A writer as small as one can be, beside the program for its CPU figure:
// the frame's packet written straight to the terminal on absolute
// deadlines, one wake-up a frame, on this thread.
struct MinimalWriter {
  double cpuPercent = 0;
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
  const auto start = Clock::now();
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
    const auto due = arrivals.front().at + std::chrono::milliseconds(delayMs) * (arrivals.size() - 1);
    result.driftMs = std::chrono::duration<double, std::milli>(arrivals.back().at - due).count();
  }
  return result;
}

// Busy processes beside the run, each spinning until it is killed; with
// `cpus`, they and this thread (and so every thread it starts) keep to
// those cores, as on a small machine.
class BusyLoops {
 public:
  BusyLoops(int count, const std::vector<int>& cpus) {
    sched_getaffinity(0, sizeof saved_, &saved_);
    if (!cpus.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu : cpus) CPU_SET(cpu, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    for (int i = 0; i < count; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        for (volatile unsigned long n = 0;; n = n + 1) {
        }
      }
      if (child > 0) children_.push_back(child);
    }
  }
  ~BusyLoops() {
    for (const pid_t child : children_) ::kill(child, SIGKILL);
    for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
    sched_setaffinity(0, sizeof saved_, &saved_);
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::vector<pid_t> children_;
  cpu_set_t saved_{};
};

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

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(Quiet);
  QApplication app(argc, argv);

  double load[3] = {};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
    std::fclose(f);
  }
  std::printf("Playback timing at the controller (pseudo-terminal), load average %.2f %.2f %.2f, %u cores\n", load[0],
              load[1], load[2], std::thread::hardware_concurrency());

  const Show shows[] = {
      {"500 frames of 10 ms", std::vector<int>(500, 10), 1},
      {"3-frame loop 100/200/300 ms, 6 s", {100, 200, 300}, 10},
  };
  bool allMet = true;
  bool allRan = true;
  for (const Show& show : shows) {
    const Result ours = Measure(show, PlayInWindow);
    const Result naive = Measure(show, PlayByRestartingTimer);
    std::printf("\n%s\n", show.name);
    std::printf("  %-26s %8s %10s %10s %10s %12s %10s\n", "", "packets", "median ms", "p99 ms", "max ms",
                "drift at end", "CPU %");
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
      std::printf("  %-26s %8s %10s %10s %10s %12s\n", "restarted / ours", "", Ratio(naive.medianMs, ours.medianMs).c_str(),
                  Ratio(naive.p99Ms, ours.p99Ms).c_str(), Ratio(naive.maxMs, ours.maxMs).c_str(),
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
    // machine itself charges for a frame's wake-up and write.
    const MinimalWriter minimal = PlayMinimally(500, 10);
    std::printf("\nA minimal writer beside it (absolute deadlines, one wake-up and one write a frame), 500 frames of "
                "10 ms: CPU %.3f %%, drift %+.3f ms\n",
                minimal.cpuPercent, minimal.driftMs);
  }
  {
    // Beside 15 busy processes a late tick must be caught up on, not
    // written off: what counts is the drift at the end.
    const Show show = {"3,000 frames of 10 ms beside 15 busy loops", std::vector<int>(3000, 10), 1};
    const std::vector<int> cores = TwoCores();
    std::printf("\n%s\n", show.name);
    std::printf("  %-26s %8s %10s %10s %10s %12s\n", "", "packets", "median ms", "p99 ms", "max ms", "drift at end");
    for (const bool pinned : {false, true}) {
      Result r;
      {
        BusyLoops busy(15, pinned ? cores : std::vector<int>{});
        r = Measure(show, PlayInWindow);
      }
      const char* name = pinned ? "pinned to 2 cores" : "unpinned";
      if (!r.ok) {
        std::printf("  %-26s FAILED: %s\n", name, r.problem.c_str());
        allRan = false;
        continue;
      }
      const Errors& e = r.fromSchedule;
      std::printf("  %-26s %8zu %10.3f %10.3f %10.3f %+12.3f\n", name, r.packets, e.medianMs, e.p99Ms, e.maxMs,
                  e.driftMs);
      const bool drift = std::fabs(e.driftMs) < 1.0;
      std::printf("  target: drift < 1 ms %s\n", Verdict(drift));
      allMet = allMet && drift;
    }
  }
  {
    const double packetMs = sequence::kPacketSendMs;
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
