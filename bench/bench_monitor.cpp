// The lamp monitor's cost at the line's limit.
//
// The real orvanelle-monitor runs on a real display (see below), listening on
// its own pseudo-terminal; this process plays 150 packets a second into it
// (a 13-byte packet takes 6.8 ms at 19200 baud, so no line carries more), on
// absolute deadlines, each packet lighting different lamps so that every one
// repaints: either one lamp walking through all 96 (two lamps change per
// packet) or all 96 blinking (every lamp changes every packet). The
// monitor's CPU time (all its threads, off its CPU-time clock) over the run
// is shown as a share of one core, beside the same program with the line
// quiet, beside --dump at the same rate, beside a minimal reader (a process
// that sleeps on a pseudo-terminal and reads, one wake-up a packet) for what
// this machine charges for the wake-ups alone, and beside a minimal window
// (such a reader in a thread, and a window that repaints one lamp each time
// the reader hands over, as often as the monitor's relay does) for what the
// toolkit's repaints add to them. The dump's lines are counted to show that
// every packet was framed (or left unsure, where the machine held the reader
// up).
// The windows are on the display a user has (bench/real_display.h: an X
// server of the benchmark's own with the xcb platform), and beside each
// share of a core is how often the window's thread woke a second (its
// voluntary switches off the processor): the minimal window's thread wakes
// once per hand-over, so the monitor's against it is its wake-ups per
// hand-over.
// Targets: the window under 2 % of a core at the line's full rate and under
// 0.5 % on a quiet line, --dump under 2 % at full rate, and the window's
// thread woken once per hand-over (within a tenth of the minimal window's
// wake-ups). Exits 2 when one is missed.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "bench/cpu_clock.h"
#include "bench/real_display.h"
#include "sequence/frame_packet.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPacketsPerSecond = 150;
constexpr auto kRun = std::chrono::seconds(10);

struct Result {
  double cpuPercent = 0;
  double wakeupsPerSecond = -1;  // of the window's thread
  int sent = 0;
  int dumped = -1;  // lines that are packets, for --dump
  int malformed = -1;
  int unsure = -1;
};

enum class Play { kNothing, kWalk, kBlink };

// Plays into `line` for kRun at 150 packets a second, on absolute
// deadlines; returns the packets sent.
int PlayInto(int line, Play play) {
  int sent = 0;
  const auto start = Clock::now();
  const auto period = std::chrono::nanoseconds(1'000'000'000 / kPacketsPerSecond);
  sequence::FramePacket packet{};
  for (auto due = start; due < start + kRun; due += period) {
    std::this_thread::sleep_until(due);
    if (play == Play::kNothing) continue;
    packet.fill(play == Play::kBlink && sent % 2 == 0 ? 0xFF : 0x00);
    packet[0] = sequence::kStartOfFrame;
    if (play == Play::kWalk) {
      const int lamp = sent % static_cast<int>(sequence::kLampCount);
      const int digits = static_cast<int>(sequence::kDigitsPerByte);
      packet[sequence::kStartSize + static_cast<std::size_t>(lamp / digits)] =
          static_cast<std::uint8_t>(0x80 >> (lamp % digits));
    }
    if (::write(line, packet.data(), packet.size()) == static_cast<ssize_t>(packet.size())) ++sent;
  }
  return sent;
}

// A reader as small as one can be, beside the monitor for its CPU figure: a
// process of its own (as the monitor is, so that each wake-up switches to
// it from the player's process) that sleeps in ppoll() on a pseudo-terminal
// and reads what comes, one wake-up a packet, framing and showing nothing.
Result MinimalReader() {
  Result result;
  int master = -1, slave = -1;
  int told[2] = {-1, -1};
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || ::pipe(told) != 0) return result;
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(slave);
    const double before = bench::ThreadCpuSeconds();
    char buffer[4096];
    for (;;) {
      pollfd watched{master, POLLIN, 0};
      if (::ppoll(&watched, 1, nullptr, nullptr) < 0 && errno != EINTR) break;
      if (::read(master, buffer, sizeof buffer) <= 0) break;  // the line hung up: the run is over
    }
    const double cpu = bench::ThreadCpuSeconds() - before;
    [[maybe_unused]] const auto wrote = ::write(told[1], &cpu, sizeof cpu);
    ::_exit(0);
  }
  ::close(master);
  const auto start = Clock::now();
  result.sent = PlayInto(slave, Play::kWalk);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(slave);
  double cpu = 0;
  if (::read(told[0], &cpu, sizeof cpu) == static_cast<ssize_t>(sizeof cpu)) result.cpuPercent = 100 * cpu / wall;
  ::waitpid(reader, nullptr, 0);
  ::close(told[0]);
  ::close(told[1]);
  return result;
}

// How often the main thread of `process` has been switched off the
// processor to wait, and woken; -1 if the system does not say.
long long Wakeups(qint64 process) {
  const std::string status = "/proc/" + std::to_string(process) + "/task/" + std::to_string(process) + "/status";
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stoll(line.substr(line.find(':') + 1));
  }
  return -1;
}

// Runs `program` (the monitor, or the minimal window) on the display and
// plays into the pseudo-terminal it names on its first line.
Result Run(const char* program, bool dump, Play play) {
  QProcess monitor;
  monitor.start(QString::fromUtf8(program), dump ? QStringList{QStringLiteral("--dump")} : QStringList{});
  if (!monitor.waitForStarted() || !monitor.waitForReadyRead(5000)) {
    std::fprintf(stderr, "%s did not start\n", program);
    std::exit(1);
  }
  const QByteArray path = monitor.readLine().trimmed();
  const int line = ::open(path.constData(), O_WRONLY | O_NOCTTY);
  if (line < 0) {
    std::fprintf(stderr, "cannot open %s\n", path.constData());
    std::exit(1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the window is up and painted

  Result result;
  clockid_t monitorClock{};
  if (::clock_getcpuclockid(static_cast<pid_t>(monitor.processId()), &monitorClock) != 0) {
    std::fprintf(stderr, "cannot read the CPU time of %s\n", program);
    std::exit(1);
  }
  const double cpuBefore = bench::CpuSeconds(monitorClock);
  const long long wakeupsBefore = Wakeups(monitor.processId());
  const auto start = Clock::now();
  result.sent = PlayInto(line, play);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  result.cpuPercent = 100 * (bench::CpuSeconds(monitorClock) - cpuBefore) / wall;
  const long long wakeupsAfter = Wakeups(monitor.processId());
  if (!dump && wakeupsBefore >= 0 && wakeupsAfter >= 0) {
    result.wakeupsPerSecond = static_cast<double>(wakeupsAfter - wakeupsBefore) / wall;
  }

  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (dump) {
    result.dumped = result.malformed = result.unsure = 0;
    monitor.waitForReadyRead(100);
    for (const QByteArray& output : monitor.readAllStandardOutput().split('\n')) {
      if (output.startsWith("malformed"))
        ++result.malformed;
      else if (output.startsWith("unsure"))
        ++result.unsure;
      else if (!output.isEmpty())
        ++result.dumped;
    }
  }
  ::close(line);
  monitor.kill();
  monitor.waitForFinished();
  return result;
}

}  // namespace

// A run's row: what was sent, what the dump framed, the share of a core and
// the window thread's wake-ups a second.
void PrintRow(const char* name, const Result& r) {
  char framed[16] = "-", malformed[16] = "-", unsure[16] = "-", wakeups[16] = "-";
  if (r.dumped >= 0) {
    std::snprintf(framed, sizeof framed, "%d", r.dumped);
    std::snprintf(malformed, sizeof malformed, "%d", r.malformed);
    std::snprintf(unsure, sizeof unsure, "%d", r.unsure);
  }
  if (r.wakeupsPerSecond >= 0) std::snprintf(wakeups, sizeof wakeups, "%.1f", r.wakeupsPerSecond);
  std::printf("%-36s %8d %8s %10s %8s %12.2f %10s\n", name, r.sent, framed, malformed, unsure, r.cpuPercent, wakeups);
}

int main(int argc, char** argv) {
  const bench::RealDisplay display;  // the programs started here inherit it
  if (!display.failure().empty()) {
    std::fprintf(stderr, "bench_monitor: %s\n", display.failure().c_str());
    return 1;
  }
  QCoreApplication app(argc, argv);
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("orvanelle-monitor on its pseudo-terminal, %s, %lld s per run, load average %.2f %.2f %.2f\n",
              display.name().c_str(), static_cast<long long>(kRun.count()), load[0], load[1], load[2]);
  std::printf("%-36s %8s %8s %10s %8s %12s %10s\n", "run", "sent", "framed", "malformed", "unsure", "CPU % core",
              "wakes/s");
  struct Scenario {
    const char* name;
    bool dump;
    Play play;
  };
  const Scenario scenarios[] = {
      {"window, line quiet (baseline)", false, Play::kNothing},
      {"window, 150/s, one lamp walking", false, Play::kWalk},
      {"window, 150/s, all 96 blinking", false, Play::kBlink},
      {"--dump, 150/s, one lamp walking", true, Play::kWalk},
  };
  double quiet = 0, busy = 0, dumped = 0, walkingWakeups = -1;
  for (const Scenario& s : scenarios) {
    const Result r = Run(ORVANELLE_MONITOR_PROGRAM, s.dump, s.play);
    PrintRow(s.name, r);
    if (s.play == Play::kNothing) quiet = r.cpuPercent;
    if (s.play != Play::kNothing && !s.dump) busy = std::max(busy, r.cpuPercent);
    if (s.play == Play::kWalk && !s.dump) walkingWakeups = r.wakeupsPerSecond;
    if (s.dump) dumped = r.cpuPercent;
  }
  struct Target {
    const char* what;
    double percent;
    double limit;
  };
  const Target targets[] = {
      {"the window on a quiet line", quiet, 0.5},
      {"the window at 150 packets/s", busy, 2.0},
      {"--dump at 150 packets/s", dumped, 2.0},
  };
  // The same packets into a reader that does nothing else: what this machine
  // charges for a wake-up a packet, in this run.
  const Result minimalRun = MinimalReader();
  const double minimal = minimalRun.cpuPercent;
  PrintRow("minimal reader, 150/s, lamp walking", minimalRun);
  if (minimal > 0) {
    std::printf("The window at 150 packets/s / the minimal reader: %.2fx; --dump / the minimal reader: %.2fx\n",
                busy / minimal, dumped / minimal);
  }
  // And into a window that does no more than read and repaint one lamp at
  // each hand-over: what this machine charges for the toolkit's repaints
  // at the monitor's pace on top of the wake-ups.
  const Result windowRun = Run(MINIMAL_WINDOW_PROGRAM, false, Play::kWalk);
  PrintRow("minimal window, 150/s, lamp walking", windowRun);
  if (windowRun.cpuPercent > 0) {
    std::printf("The window at 150 packets/s / the minimal window: %.2fx\n", busy / windowRun.cpuPercent);
  }
  bool met = true;
  for (const Target& t : targets) {
    std::printf("Target: %s under %.1f%% of a core: %.2f%%, %s\n", t.what, t.limit, t.percent,
                t.percent < t.limit ? "met" : "MISSED");
    met = met && t.percent < t.limit;
  }
  if (walkingWakeups >= 0 && windowRun.wakeupsPerSecond > 0) {
    const double perHandOver = walkingWakeups / windowRun.wakeupsPerSecond;
    const bool once = perHandOver < 1.1;
    std::printf("Target: the window's thread woken once per hand-over: %.2f a hand-over (%.1f/s against the "
                "minimal window's %.1f/s), %s\n",
                perHandOver, walkingWakeups, windowRun.wakeupsPerSecond, once ? "met" : "MISSED");
    met = met && once;
  }
  return met ? 0 : 2;
}
