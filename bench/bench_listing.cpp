// Showing a loaded sequence's listing in the window's box.
//
// The box is set up as frmMain sets up txtInfo (837 x 257, wrapped at the
// widget's width, vertical scroll bar always on) and gets the listing the way
// the window converts it. The time runs until the event loop has laid out and
// painted the result. A QTextEdit, which lays out the whole document rather
// than what is on screen, is measured beside it for comparison. A file whose
// one data line is 3,000,000 digits long is shown beside the 32,766-line
// file: the box cuts such a line, and a line shown whole is measured at
// lengths where that still ends, to show how its cost grows. Then the box
// filled in slices by ListingFill, beside the bare setPlainText of the same
// listing. Last, the whole Load File path through frmMain::LoadSequence, each
// file in a fresh process: the first packet on the controller's line, when
// the box is full, how long any slice of the fill held the window's thread
// and held up a playback tick, and the window's resident memory at its peak
// and once the box is full; for the largest files, the first packet beside
// reading the file and a minimal scan of it in a fresh process.
//
//   bench_listing [repetitions]     (default 3; the median is reported)

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "bench/minimal_scan.h"
#include "bench/sequence_text.h"
#include "sequence/sequence_parser.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/process_memory.h"
#include "ui/large_buffers.h"
#include "ui/listing_fill.h"
#include "ui/listing_text.h"
#include "ui/main_window.h"

namespace {

const QString kStartText = QStringLiteral("Orvanelle\nLight sequences for the serial light controller.\n");

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Lets pending layout and paint work run; more than one pass, since a first
// layout can post further events (scroll bar ranges, a second paint).
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

struct Timing {
  double convert = 0;  // seconds: ToBoxText, decoding and line breaks
  double set = 0;      // setPlainText
  double events = 0;   // processEvents: layout and paint of what is on screen
  double rest = 0;     // layout the box would still do in the background afterwards
  double shown() const { return convert + set + events; }
  double total() const { return shown() + rest; }
  int blocks = 0;
  int scrollMax = 0;
  double height = 0;  // the document's, in the layout's units: lines for a QPlainTextEdit
};

// The listing as the box would get it with no line cut.
QString UncutBoxText(const std::string& listing) {
  QString text = QString::fromLocal8Bit(listing.data(), static_cast<qsizetype>(listing.size()));
  text.remove(QLatin1Char('\r'));
  return text;
}

// A box of the window's size and settings in `window`, shown, holding the
// text the window starts with.
template <typename Box>
Box* ShownBox(QWidget& window) {
  window.resize(842, 291);
  auto* box = new Box(&window);
  box->setGeometry(4, 28, 837, 257);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(Box::WidgetWidth);
  box->setPlainText(kStartText);
  window.show();
  Settle();
  return box;
}

template <typename Box>
Timing ShowIn(const std::string& listing, QString (*convert)(const std::string&) = ToBoxText) {
  QWidget window;
  auto* box = ShownBox<Box>(window);

  Timing timing;
  QElapsedTimer clock;
  clock.start();
  const QString text = convert(listing);
  timing.convert = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  clock.restart();
  box->setPlainText(text);
  timing.set = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  clock.restart();
  Settle();
  timing.events = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  // A QTextEdit lays out the rest of a long document in timed chunks after the
  // first screen is up, taking the window's thread from time to time; asking
  // for the document's size finishes that work now, so it is counted here.
  clock.restart();
  const QSizeF size = box->document()->documentLayout()->documentSize();
  timing.rest = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  timing.height = size.height();
  timing.blocks = box->document()->blockCount();
  timing.scrollMax = box->verticalScrollBar()->maximum();
  return timing;
}

Timing Median(std::vector<Timing> runs) {
  std::sort(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.total() < b.total(); });
  return runs[runs.size() / 2];
}

std::string ListingOf(const std::string& text) {
  auto parsed = sequence::ParseSequence(text, {"bench.seq", "."});
  return std::get<sequence::Sequence>(parsed).listing();
}

std::string ListingOf(std::size_t lines) { return ListingOf(bench::MakeSequenceText(lines)); }

// One frame whose first data line holds `digits` digits, of which only the
// first 96 are ever sent.
std::string LongLineText(std::size_t digits) { return "@10\n" + std::string(digits, '1') + "\n0\n0\n"; }

void PrintRow(const char* box, std::size_t lines, const Timing& t, int repetitions) {
  std::printf("%-24s %10zu %8d | %8.3f %8.3f %8.3f | %8.3f | %10.3f %8.3f s  (median of %d)\n", box, lines, t.blocks,
              t.convert, t.set, t.events, t.shown(), t.rest, t.total(), repetitions);
}

// Runs the event loop until `done` or `timeoutMs` has passed; false on the
// timeout. It waits for events as the program's own loop does, never
// spinning: a spinning process is the first the system takes the processor
// from, which would show up as late ticks.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QTimer look;
  look.start(5);
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The box alone, set up as frmMain sets up txtInfo, filled by ListingFill
// from a parsed sequence: seconds until it is full, and the longest slice.
struct Fill {
  double seconds = 0;
  double longestSliceMs = 0;
  int blocks = 0;
};

Fill FillBox(const sequence::Sequence& loaded) {
  QWidget window;
  auto* box = ShownBox<QPlainTextEdit>(window);
  ListingFill fill(*box);
  QElapsedTimer clock;
  clock.start();
  fill.start(loaded.text, loaded.places);
  RunUntil([&] { return !fill.isFilling(); }, 600000);
  Settle();
  Fill result;
  result.seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  result.longestSliceMs = static_cast<double>(fill.longestSlice().count()) * 1e-6;
  result.blocks = box->document()->blockCount();
  return result;
}

// The window as the user has it, in a fresh process: Load File on a file,
// the controller's port open on a pseudo-terminal.
struct WindowLoad {
  double firstPacket = -1;  // seconds from the call to the first packet's arrival
  double filled = -1;       // seconds from the call until the box is full
  double longestSliceMs = -1;
  double lateFillingMs = -1;  // the latest any tick came after its due time while the box filled
  int ticksFilling = 0;
  double lateAfterMs = -1;  // the same over the second after
  int ticksAfter = 0;
  double heldUpMs = -1;  // the longest a slice of the fill ran on past a tick's due time
  long long beforeKb = -1, peakKb = -1, steadyKb = -1;
  int blocks = 0;
  std::size_t frames = 0;
};

constexpr char kWindowLoad[] = "--window-load";
constexpr char kReadAndScan[] = "--read-and-scan";

int PrintWindowLoad(const QString& path) {
  using Clock = std::chrono::steady_clock;
  ControllerTerminal controller;
  controller.becomeTheProgramsPort();
  KeepLargeBuffersMapped();  // as the program's main does
  frmMain window;
  window.show();
  Settle();
  WindowLoad load;
  std::atomic<bool> filling{false};
  std::mutex seen;  // the figures below: the player's thread writes them
  double lateFilling = 0, lateAfter = 0, heldUp = 0;
  // The player sends on a thread of its own, so the fill can only hold a
  // tick up through the machine it shares: held up is how late a tick came
  // while the box filled.
  QObject::connect(
      &window.player(), &device::FramePlayer::frameSent, &window,
      [&](std::size_t, Clock::time_point due) {
        const double late = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
        const std::lock_guard<std::mutex> lock(seen);
        if (filling) {
          lateFilling = std::max(lateFilling, late);
          heldUp = std::max(heldUp, late);
          ++load.ticksFilling;
        } else {
          lateAfter = std::max(lateAfter, late);
          ++load.ticksAfter;
        }
      },
      Qt::DirectConnection);
  load.beforeKb = StatusKb("VmRSS");
  const auto start = Clock::now();
  window.LoadSequence(path);
  filling = window.listingFill().isFilling();
  if (RunUntil([&] { return controller.packetCount() > 0; }, 120000)) {
    load.firstPacket = std::chrono::duration<double>(controller.arrivals().front().at - start).count();
  }
  RunUntil([&] { return !window.listingFill().isFilling(); }, 900000);
  load.filled = std::chrono::duration<double>(Clock::now() - start).count();
  filling = false;
  load.peakKb = StatusKb("VmHWM");
  const auto after = Clock::now();
  RunUntil([&] { return Clock::now() - after > std::chrono::seconds(1); }, 2000);
  load.steadyKb = StatusKb("VmRSS");
  load.longestSliceMs = static_cast<double>(window.listingFill().longestSlice().count()) * 1e-6;
  window.close();  // no more ticks
  load.lateFillingMs = lateFilling;
  load.lateAfterMs = lateAfter;
  load.heldUpMs = heldUp;
  load.blocks = window.txtInfo->document()->blockCount();
  load.frames = window.frames().size() - 1;
  std::printf("%f %f %f %f %d %f %d %f %lld %lld %lld %d %zu\n", load.firstPacket, load.filled, load.longestSliceMs,
              load.lateFillingMs, load.ticksFilling, load.lateAfterMs, load.ticksAfter, load.heldUpMs, load.beforeKb,
              load.peakKb, load.steadyKb, load.blocks, load.frames);
  return 0;
}

WindowLoad LoadInFreshWindow(const QString& path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kWindowLoad), path});
  WindowLoad load;
  if (child.waitForFinished(1800000)) {
    std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %lf %d %lf %d %lf %lld %lld %lld %d %zu",
                &load.firstPacket, &load.filled, &load.longestSliceMs, &load.lateFillingMs, &load.ticksFilling,
                &load.lateAfterMs, &load.ticksAfter, &load.heldUpMs, &load.beforeKb, &load.peakKb, &load.steadyKb,
                &load.blocks, &load.frames);
  }
  return load;
}

// Reading the file and the minimal scan of it in a fresh process, as the
// window's load runs: the median of three, in seconds; negative if it failed.
double ReadAndScanInFreshProcess(const QString& path) {
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kReadAndScan), path});
    double seconds = -1;
    if (child.waitForFinished(600000)) std::sscanf(child.readAllStandardOutput().constData(), "%lf", &seconds);
    runs.push_back(seconds);
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

// Loads from 32,766 lines up to the largest file accepted, each in a fresh
// process; the median of `repetitions` by first packet for the files small
// enough to repeat.
void PrintWindowLoads(int repetitions) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
    double firstPacketTarget;  // seconds, 0 for none
    int runs;
    bool bigLoadTargets;  // first packet beside read and scan, and memory
  };
  // About 23 bytes a line: 4,400,000 lines make about 100 MB, 11,600,000
  // lines nearly the most a file may hold (256 MB).
  const Case cases[] = {
      {"32,766 lines", [] { return bench::MakeSequenceText(32766); }, 0, repetitions, false},
      {"1,000,000 lines", [] { return bench::MakeSequenceText(1000000); }, 0.250, repetitions, false},
      {"1M lines, 10 ms", [] { return bench::MakeShowText(std::vector<int>(200000, 10)); }, 0, repetitions, false},
      {"100 MB", [] { return bench::MakeSequenceText(4400000); }, 0, 1, true},
      {"256 MB", [] { return bench::MakeSequenceText(11600000); }, 2.5, 1, true},
      {"3 MB line", [] { return LongLineText(3000000); }, 0, repetitions, false},
  };
  std::printf("\nfrmMain::LoadSequence in a fresh process (read, parse, first screen, then play as the box fills)\n");
  std::printf("%16s %12s | %12s %10s | %9s %7s %13s %13s | %7s %7s | %s\n", "file", "bytes", "first packet",
              "box full", "slice max", "held up", "late, filling", "late, after", "peak", "steady", "blocks");
  std::printf("%16s %12s | %12s %10s | %9s %7s %13s %13s | %7s %7s |\n", "", "", "s", "s", "ms", "ms", "ms (ticks)",
              "ms (ticks)", "x file", "x file");
  std::vector<std::string> verdicts;
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.seq"));
    std::size_t bytes = 0;
    {
      const std::string text = c.make();
      bytes = text.size();
      std::ofstream out(path.toStdString(), std::ios::binary);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::vector<WindowLoad> runs;
    for (int i = 0; i < c.runs; ++i) runs.push_back(LoadInFreshWindow(path));
    std::sort(runs.begin(), runs.end(),
              [](const WindowLoad& a, const WindowLoad& b) { return a.firstPacket < b.firstPacket; });
    const WindowLoad& load = runs[runs.size() / 2];
    if (load.firstPacket < 0 || load.peakKb < 0) {
      std::printf("%16s %12zu | the load did not finish\n", c.name, bytes);
      verdicts.push_back(std::string(c.name) + ": the load did not finish, MISSED");
      continue;
    }
    const double peak = static_cast<double>(load.peakKb - load.beforeKb) * 1024.0 / static_cast<double>(bytes);
    const double steady = static_cast<double>(load.steadyKb - load.beforeKb) * 1024.0 / static_cast<double>(bytes);
    char lateFilling[32], lateAfter[32];
    std::snprintf(lateFilling, sizeof lateFilling, "%.3f (%d)", load.lateFillingMs, load.ticksFilling);
    std::snprintf(lateAfter, sizeof lateAfter, "%.3f (%d)", load.lateAfterMs, load.ticksAfter);
    std::printf("%16s %12zu | %12.3f %10.3f | %9.3f %7.3f %13s %13s | %7.2f %7.2f | %d  (median of %d)\n", c.name,
                bytes, load.firstPacket, load.filled, load.longestSliceMs, load.heldUpMs, lateFilling, lateAfter, peak,
                steady, load.blocks, c.runs);
    char verdict[200];
    if (c.firstPacketTarget > 0) {
      std::snprintf(verdict, sizeof verdict, "%s: first packet under %.2f s: %.3f s, %s", c.name, c.firstPacketTarget,
                    load.firstPacket, load.firstPacket < c.firstPacketTarget ? "met" : "MISSED");
      verdicts.push_back(verdict);
    }
    if (load.ticksFilling > 0) {
      std::snprintf(verdict, sizeof verdict,
                    "%s: no tick held up more than 1 ms while the box fills: %.3f ms at most over %d ticks, %s", c.name,
                    load.heldUpMs, load.ticksFilling, load.heldUpMs <= 1.0 ? "met" : "MISSED");
      verdicts.push_back(verdict);
    }
    if (c.bigLoadTargets) {
      const double readAndScan = ReadAndScanInFreshProcess(path);
      const double ratio = readAndScan > 0 ? load.firstPacket / readAndScan : 0;
      std::printf("%16s %12s | read and scan in a fresh process %.3f s: first packet %.2fx that\n", "", "",
                  readAndScan, ratio);
      std::snprintf(verdict, sizeof verdict, "%s: first packet within 1.5x reading and a minimal scan: %.2fx, %s",
                    c.name, ratio, ratio <= 0 ? "not run" : ratio <= 1.5 ? "met" : "MISSED");
      verdicts.push_back(verdict);
      std::snprintf(verdict, sizeof verdict, "%s: peak at most 5.5x the file: %.2fx, %s", c.name, peak,
                    peak <= 5.5 ? "met" : "MISSED");
      verdicts.push_back(verdict);
      std::snprintf(verdict, sizeof verdict, "%s: steady at most 4.5x the file: %.2fx, %s", c.name, steady,
                    steady <= 4.5 ? "met" : "MISSED");
      verdicts.push_back(verdict);
    }
  }
  std::printf("first packet: from the call to its first byte read on the controller's end; box full: until the\n"
              "last slice of the listing is in; slice max: the longest the fill held the window's thread at once;\n"
              "held up: the latest a tick came after its due time while the box filled (the player sends on a\n"
              "thread of its own, so only the machine they share can hold it up); late: the\n"
              "latest a tick came after its due time for any reason (the machine's own jitter included), while\n"
              "the box filled and in the second after; peak, and steady a second after the box is full:\n"
              "resident memory over that before the load.\n");
  std::printf("\nTargets\n");
  for (const std::string& verdict : verdicts) std::printf("  %s\n", verdict.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(Quiet);
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == kWindowLoad) return PrintWindowLoad(QString::fromLocal8Bit(argv[2]));
  if (argc == 3 && std::string(argv[1]) == kReadAndScan) {
    std::printf("%f\n", bench::ReadAndScanSeconds(argv[2]));
    return 0;
  }
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

  constexpr std::size_t kLarge = 1000000;
  constexpr std::size_t kMedium = 32766;
  const std::string large = ListingOf(kLarge);
  const std::string medium = ListingOf(kMedium);

  std::printf("Showing the listing in an 837x257 box, wrapped at widget width (platform %s)\n",
              qgetenv("QT_QPA_PLATFORM").constData());
  std::printf("seconds; 'on screen' ends when the event loop has laid out and painted the first screen,\n"
              "'rest' is layout still pending after that, forced to finish\n");
  std::printf("%-24s %10s %8s | %8s %8s %8s | %8s | %10s %8s\n", "box", "file lines", "blocks", "convert", "set",
              "events", "on screen", "rest", "total");

  auto measure = [&](const char* name, std::size_t lines, const std::string& listing,
                     const std::function<Timing(const std::string&)>& show) {
    std::vector<Timing> runs;
    for (int i = 0; i < repetitions; ++i) runs.push_back(show(listing));
    const Timing median = Median(runs);
    PrintRow(name, lines, median, repetitions);
    return median;
  };
  auto plain = [](const std::string& listing) { return ShowIn<QPlainTextEdit>(listing); };
  auto rich = [](const std::string& listing) { return ShowIn<QTextEdit>(listing); };
  const Timing plainLarge = measure("QPlainTextEdit", kLarge, large, plain);
  const Timing plainMedium = measure("QPlainTextEdit", kMedium, medium, plain);
  const Timing richMedium = measure("QTextEdit", kMedium, medium, rich);
  // A single run: it is slow enough that one says enough.
  const Timing richLarge = ShowIn<QTextEdit>(large);
  PrintRow("QTextEdit", kLarge, richLarge, 1);

  std::printf("QTextEdit / QPlainTextEdit, measured side by side: %.1fx at %zu lines, %.1fx at %zu lines\n",
              richMedium.total() / plainMedium.total(), kMedium, richLarge.total() / plainLarge.total(), kLarge);

  // One data line of 3,000,000 digits, cut in the box, beside the 32,766-line
  // file; a line shown whole costs the square of its length, measured here
  // where that still ends (the whole 3,000,000 would take minutes).
  constexpr std::size_t kLongDigits = 3000000;
  const std::string longText = LongLineText(kLongDigits);
  const std::string longListing = ListingOf(longText);
  std::printf("\nOne line of %zu digits (a %zu-byte file) in QPlainTextEdit\n", kLongDigits, longText.size());
  const Timing cutLong = measure("3 MB line, cut at 4,096", 4, longListing, plain);
  const Timing mediumBeside = measure("32,766-line file", kMedium, medium, plain);
  double previous = 0;
  for (const std::size_t digits : {50000, 100000, 200000}) {
    const Timing whole = ShowIn<QPlainTextEdit>(ListingOf(LongLineText(digits)), UncutBoxText);
    const std::string name = "line of " + std::to_string(digits / 1000) + "k, whole";
    PrintRow(name.c_str(), 4, whole, 1);
    if (previous > 0) std::printf("%-24s twice the length, %.1fx the time\n", "", whole.total() / previous);
    previous = whole.total();
  }
  std::printf("3 MB line cut / 32,766-line file, side by side: %.2fx\n", cutLong.total() / mediumBeside.total());

  // The box filled by ListingFill, beside the bare setPlainText above.
  {
    const auto parsed = sequence::ParseSequence(bench::MakeSequenceText(kLarge), {"bench.seq", "."});
    const auto& loaded = std::get<sequence::Sequence>(parsed);
    std::vector<Fill> fills;
    for (int i = 0; i < repetitions; ++i) fills.push_back(FillBox(loaded));
    std::sort(fills.begin(), fills.end(), [](const Fill& a, const Fill& b) { return a.seconds < b.seconds; });
    const Fill& fill = fills[fills.size() / 2];
    std::printf("\nThe box filled in slices by ListingFill with no playback, %zu lines: %.3f s in all, %d blocks,\n"
                "  longest slice %.3f ms; the bare setPlainText of the same listing above: %.3f s,\n"
                "  so the fill takes %.2fx it (median of %d)\n",
                kLarge, fill.seconds, fill.blocks, fill.longestSliceMs, plainLarge.total(),
                fill.seconds / plainLarge.total(), repetitions);
  }

  PrintWindowLoads(repetitions);
  return 0;
}
