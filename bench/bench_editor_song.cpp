// The show editor opening a show set to a five-minute VBR MP3, in a window
// on a real display (run it under Xvfb: xvfb-run -a bench_editor_song), the
// process on two cores:
// - the window's thread: the longest it went without running its event
//   loop while the song loaded (its waveform built on the workers), from a
//   timer asking every millisecond, beside the same window held as long
//   with no song (target: never more than 16 ms);
// - the waveform on screen: from opening the show until the whole waveform
//   is painted in the time layout's lanes, beside mpg123's bare decode of
//   the same file in this run (target: within 1.3x);
// - the same show opened again, its waveform from the cache on disk
//   (target: within 20 ms).
//
//   bench_editor_song [repetitions]   (default 5)

#include <mpg123.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "bench/five_minute_song.h"
#include "bench/median_time.h"
#include "bench/two_cores.h"
#include "editor/editor_window.h"
#include "editor/grid_view.h"
#include "editor/song_controls.h"
#include "editor/song_lanes.h"

namespace {

double BareDecodeMs(const std::string& song) {
  QElapsedTimer timer;
  timer.start();
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open(handle, song.c_str()) == MPG123_OK) {
    std::vector<unsigned char> buffer(16384 * 2 * sizeof(float));
    for (;;) {
      size_t done = 0;
      const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
      if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
  }
  mpg123_delete(handle);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The longest gap between a 1 ms timer's calls while `until` is false, in ms.
double LongestHold(const std::function<bool()>& until) {
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  qint64 longest = 0;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  ticker.start();
  while (!until()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return static_cast<double>(longest) / 1e6;
}

struct Opened {
  double onScreenMs = 0;
  double longestHoldMs = 0;
};

// Opens `show` in a new window in the time layout and waits, through the
// event loop, until the whole waveform is painted.
Opened OpenAndWait(const QString& show) {
  editor::EditorWindow window;
  window.resize(1920, 1080);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  window.findChild<QAction*>(QStringLiteral("actionTimeLayout"))->trigger();
  window.grid()->setFocus();
  QApplication::processEvents();
  editor::SongControls& controls = *window.songControls();
  bool painted = false;
  QElapsedTimer timer;
  QObject::connect(&controls.song(), &editor::ShowSong::waveformArrived, &window, [&] {
    if (!controls.song().loaded() || !controls.song().waveform()) return;
    controls.lanes()->repaint();
    painted = true;
  });
  timer.start();
  window.openFile(show);
  Opened opened;
  opened.longestHoldMs = LongestHold([&] { return painted; });
  opened.onScreenMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return opened;
}

void Row(const char* what, double value, double against, const char* target, bool met) {
  std::printf("%-52s %9.2f ms  %9.2f ms  %-16s %s\n", what, value, against, target, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "bench_editor_song: needs a real display (xcb); run it as xvfb-run -a bench_editor_song\n");
    return 1;
  }
  if (!bench::PinToTwoCores()) {
    std::fprintf(stderr, "bench_editor_song: this machine does not give two processors to the process\n");
    return 1;
  }
  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Orvanelle"));
  std::string problem;
  const auto song = bench::FiveMinuteVbrMp3(problem);
  if (song.empty()) {
    std::fprintf(stderr, "bench_editor_song: %s\n", problem.c_str());
    return 1;
  }
  mpg123_init();
  const QString show = dir.filePath(QStringLiteral("show.seq"));
  std::ofstream(show.toStdString()) << "# music: " << song.string() << "\n@300000\n0\n0\n0\n\n";
  const QString cache = dir.filePath(QStringLiteral("data/Orvanelle/waveforms"));

  std::vector<double> holds, screens, bares, cached, cachedHolds, idles;
  for (int i = 0; i < repetitions; ++i) {
    QDir(cache).removeRecursively();
    bares.push_back(BareDecodeMs(song.string()));
    const Opened fresh = OpenAndWait(show);
    holds.push_back(fresh.longestHoldMs);
    screens.push_back(fresh.onScreenMs);
    const Opened again = OpenAndWait(show);
    cached.push_back(again.onScreenMs);
    cachedHolds.push_back(again.longestHoldMs);
    // The same window held as long with nothing loading.
    editor::EditorWindow idle;
    idle.resize(1920, 1080);
    idle.show();
    (void)QTest::qWaitForWindowExposed(&idle);
    QElapsedTimer waited;
    waited.start();
    idles.push_back(LongestHold([&] { return waited.elapsed() >= static_cast<qint64>(fresh.onScreenMs); }));
  }
  const double hold = *std::max_element(holds.begin(), holds.end());
  const double cachedHold = *std::max_element(cachedHolds.begin(), cachedHolds.end());
  const double idle = *std::max_element(idles.begin(), idles.end());
  const double screen = bench::Median(screens), bare = bench::Median(bares), fromCache = bench::Median(cached);
  std::printf("%s, on 2 cores, %d runs (holds: the longest of them; times: the median)\n\n", song.c_str(), repetitions);
  std::printf("%-52s %12s  %12s\n", "", "", "against");
  Row("longest hold of the window while the song loads", hold, idle, "at most 16 ms", hold <= 16.0);
  Row("longest hold while the song loads from the cache", cachedHold, idle, "at most 16 ms", cachedHold <= 16.0);
  char within[32];
  std::snprintf(within, sizeof within, "%.2fx, within 1.3x", screen / bare);
  Row("waveform on screen (against mpg123's bare decode)", screen, bare, within, screen <= 1.3 * bare);
  Row("waveform on screen from the cache", fromCache, 20.0, "within 20 ms", fromCache <= 20.0);
  return 0;
}
