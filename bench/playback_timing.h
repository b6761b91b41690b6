#pragma once
// Playback timing as the light controller sees it: a show played by some
// player into the pseudo-terminal the tests use as the controller, each
// packet's arrival held against the ideal schedule. The benchmarks of the
// player and of the show editor's preview measure through these.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include "bench/cpu_clock.h"
#include "sequence/frame_packet.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Before the application is made: the offscreen platform unless one is
// named, and only the toolkit's critical messages, so a table is not broken up.
void QuietOffscreenToolkit();

// The system's load averages over 1, 5 and 15 minutes; -1 where unknown.
std::array<double, 3> LoadAverages();

// Runs the window's event loop for `ms`, ended by a timer.
void RunEventLoop(int ms);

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
  double playerThreadCpuSeconds = 0;  // of cpuSeconds, the player's thread's alone
  std::vector<double> tickLateMs;  // the window's: each tick against its clock's deadline
  std::vector<Clock::time_point> sentAt;  // the window's: as each packet was handed on
};

struct Errors {
  double medianMs = 0, p99Ms = 0, maxMs = 0, driftMs = 0;
};

// Absolute errors by nearest rank. Drift is how far the schedule slid over
// the run: the median of the last tenth of the errors (signed) against the
// median of the first tenth, so one late packet at either end does not make it.
Errors Summarise(const std::vector<double>& signedMs);

struct Result {
  bool ok = false;
  std::string problem;
  std::size_t packets = 0;  // checked against the schedule
  std::size_t wrong = 0;    // not the frame that was due
  Errors fromSchedule;      // packets 0..frames against the ideal schedule
  Errors fromFirst;         // packets 1..frames against the first packet's arrival plus the delays
  double cpuPercent = 0;
  double playerThreadCpuPercent = 0;
  double shortestGapMs = 0;      // between two packets that follow each other at the controller
  double shortestSentGapMs = 0;  // the same as the program handed them on, where it says
  // The most packets in a row the program handed on more than 1 ms sooner
  // than their frame's delay after the one before: a catch-up after a late
  // tick shows as a long run, a late tick alone as one.
  std::size_t longestHurriedRun = 0;
  std::vector<double> tickLateMs;
  double loadingMs = 0;
};

// `show` written as show.seq in a folder of its own, for as long as this lives.
struct ShowFile {
  explicit ShowFile(const Show& show);
  QTemporaryDir dir;
  std::vector<sequence::FramePacket> packets;  // its frames', in file order, as the encoder makes them
  QString path;
  int loopMs = 0;  // once round the file
};

// Plays `show` with `play` (which starts playback and returns when the event
// loop has run for the show's length), then holds what arrived against the
// ideal schedule.
Result Measure(const Show& show, const std::function<Player(const QString& path, int runMs)>& play);

// The program's own path: a shown frmMain, Load File on the file, its
// player; CPU time is the player's thread's and the window's together.
Player PlayInWindow(const QString& path, int runMs);

}  // namespace bench
