#include "bench/playback_timing.h"

#include <pthread.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <variant>

#include "bench/sequence_text.h"
#include "device/frame_player.h"
#include "sequence/sequence_parser.h"
#include "tests/support/controller_terminal.h"
#include "ui/main_window.h"

namespace bench {

using sequence::FramePacket;

// Runs the window's event loop for `ms`, ended by a timer.
void RunEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// Absolute errors by nearest rank; drift as the header says.
Errors Summarise(const std::vector<double>& signedMs) {
  Errors e;
  if (signedMs.empty()) return e;
  const std::size_t tenth = std::max<std::size_t>(signedMs.size() / 10, 1);
  auto median = [](std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  e.driftMs = median({signedMs.end() - tenth, signedMs.end()}) - median({signedMs.begin(), signedMs.begin() + tenth});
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

ShowFile::ShowFile(const Show& show) {
  const std::string text = MakeShowText(show.delays);
  auto parsed = sequence::ParseSequence(text, {"bench.seq", "."});
  const auto& encoded = std::get<sequence::Sequence>(parsed).encoded;
  for (std::size_t i = 1; i < encoded.size(); ++i) packets.push_back(encoded[i].packet);
  path = dir.filePath(QStringLiteral("show.seq"));
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  for (int d : show.delays) loopMs += d;
}

// Plays `show` with `play` (which starts playback and returns when the event
// loop has run for the show's length), then holds what arrived against the
// ideal schedule.
Result Measure(const Show& show, const std::function<Player(const QString& path, int runMs)>& play) {
  Result result;
  const ShowFile file(show);
  const std::vector<FramePacket>& expected = file.packets;
  const QString& path = file.path;
  const int loopMs = file.loopMs;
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
  result.shortestGapMs = ms(arrivals[1].at - arrivals[0].at);
  for (std::size_t n = 2; n <= frames; ++n) {
    result.shortestGapMs = std::min(result.shortestGapMs, ms(arrivals[n].at - arrivals[n - 1].at));
  }
  const std::size_t sent = std::min(player.sentAt.size(), frames + 1);
  for (std::size_t n = 1, run = 0; n < sent; ++n) {
    const auto delay = std::chrono::milliseconds(show.delays[(n - 1) % show.delays.size()]);
    run = player.sentAt[n] - player.sentAt[n - 1] < delay - std::chrono::milliseconds(1) ? run + 1 : 0;
    result.longestHurriedRun = std::max(result.longestHurriedRun, run);
  }
  result.shortestSentGapMs = sent > 1 ? ms(player.sentAt[1] - player.sentAt[0]) : 0;
  for (std::size_t n = 2; n < sent; ++n) {
    result.shortestSentGapMs = std::min(result.shortestSentGapMs, ms(player.sentAt[n] - player.sentAt[n - 1]));
  }
  result.fromSchedule = Summarise(fromSchedule);
  result.fromFirst = Summarise(fromFirst);
  result.tickLateMs = player.tickLateMs;
  result.loadingMs = ms(player.loading);
  const double seconds = std::chrono::duration<double>(player.playing).count();
  result.cpuPercent = seconds > 0 ? 100.0 * player.cpuSeconds / seconds : 0;
  result.playerThreadCpuPercent = seconds > 0 ? 100.0 * player.playerThreadCpuSeconds / seconds : 0;
  result.ok = result.wrong == 0;
  if (!result.ok) result.problem = std::to_string(result.wrong) + " packets were not the frame due";
  return result;
}

// The program's own path: a shown frmMain, Load File on the file, its
// player. The player's ticks run on its own thread; what they record is read
// once the window is closed. CPU time is the player's thread's and the
// window's together.
Player PlayInWindow(const QString& path, int runMs) {
  frmMain window;
  if (!window.player().portOpen()) {
    // The player's thread opens the port; it says so on this one.
    QEventLoop opening;
    QTimer::singleShot(2000, &opening, &QEventLoop::quit);
    QObject::connect(&window.player(), &device::FramePlayer::portChanged, &opening, &QEventLoop::quit);
    opening.exec();
  }
  if (!window.player().portOpen()) throw std::runtime_error("the window could not open the pseudo-terminal");
  window.show();
  RunEventLoop(100);  // first paint and such out of the way

  Player player;
  player.tickLateMs.reserve(4096);
  player.sentAt.reserve(4096);
  // The player's thread's CPU clock is read from here, at the start and the
  // end: reading it on each tick would charge the reading to playback.
  clockid_t playerClock{};
  double playerCpu = 0, windowCpu = 0;
  Clock::time_point first{};
  QObject::connect(
      &window.player(), &device::FramePlayer::frameSent, &window,
      [&](std::size_t, Clock::time_point due) {
        const auto now = Clock::now();
        if (player.tickLateMs.empty()) {
          first = now;
          pthread_getcpuclockid(pthread_self(), &playerClock);
          playerCpu = CpuSeconds(playerClock);
          player.firstDue = due;
        }
        player.tickLateMs.push_back(std::chrono::duration<double, std::milli>(now - due).count());
        player.sentAt.push_back(now);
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
  if (player.tickLateMs.empty()) throw std::runtime_error("the window never ticked");
  const double playerCpuAtEnd = CpuSeconds(playerClock);
  player.playing = Clock::now() - first;
  window.close();
  player.loading = player.firstDue - std::chrono::milliseconds(1) - called;
  player.playerThreadCpuSeconds = playerCpuAtEnd - playerCpu;
  player.cpuSeconds = player.playerThreadCpuSeconds + windowCpu;
  return player;
}

void QuietOffscreenToolkit() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  });
}

std::array<double, 3> LoadAverages() {
  std::array<double, 3> load{-1, -1, -1};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load = {-1, -1, -1};
    std::fclose(f);
  }
  return load;
}

}  // namespace bench
