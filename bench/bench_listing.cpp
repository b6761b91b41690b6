// Showing a loaded sequence's listing in the window's box.
//
// The box is set up as frmMain sets up txtInfo (837 x 257, wrapped at the
// widget's width, vertical scroll bar always on) and gets the listing the way
// the window converts it. The time runs until the event loop has laid out and
// painted the result. A QTextEdit, which lays out the whole document rather
// than what is on screen, is measured beside it for comparison. A file whose
// one data line is 3,000,000 digits long is shown beside the 32,766-line
// file: the box cuts such a line, and a line shown whole is measured at
// lengths where that still ends, to show how its cost grows. Last, the whole
// Load File path through frmMain::LoadSequence on real files, and the peak
// resident memory of the window loading a 100 MB file, in a fresh process.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "bench/sequence_text.h"
#include "sequence/sequence_parser.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/process_memory.h"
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

template <typename Box>
Timing ShowIn(const std::string& listing, QString (*convert)(const std::string&) = ToBoxText) {
  QWidget window;
  window.resize(842, 291);
  auto* box = new Box(&window);
  box->setGeometry(4, 28, 837, 257);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(Box::WidgetWidth);
  box->setPlainText(kStartText);
  window.show();
  Settle();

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

// The window as the user has it: Load File on a file holding `text`, with
// the controller's port open on a pseudo-terminal. Seconds from the call until
// the event loop has shown the result, and until the first packet arrived.
struct WindowLoad {
  double shown = 0;
  double firstPacket = -1;
  int blocks = 0;
};

WindowLoad LoadInWindow(const std::string& text) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("show.seq"));
  {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  ControllerTerminal controller;
  controller.becomeTheProgramsPort();
  frmMain window;
  window.show();
  Settle();
  WindowLoad load;
  QElapsedTimer clock;
  clock.start();
  window.LoadSequence(path);
  Settle();
  load.shown = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  if (QTest::qWaitFor([&] { return controller.packetCount() > 0; }, 60000)) {
    load.firstPacket = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
  }
  load.blocks = window.txtInfo->document()->blockCount();
  return load;
}

constexpr char kWindowPeak[] = "--window-peak";

// In the fresh process: the window loads `path`; prints the resident memory
// before the load and at its peak, in kB.
int PrintWindowPeak(const QString& path) {
  ControllerTerminal controller;
  controller.becomeTheProgramsPort();
  frmMain window;
  window.show();
  Settle();
  const std::int64_t before = StatusKb("VmRSS");
  const std::int64_t spaceBefore = StatusKb("VmSize");
  window.LoadSequence(path);
  Settle();
  std::printf("%lld %lld %zu %lld %lld %lld\n", static_cast<long long>(before),
              static_cast<long long>(StatusKb("VmHWM")), window.frames().size(), static_cast<long long>(spaceBefore),
              static_cast<long long>(StatusKb("VmPeak")), static_cast<long long>(StatusKb("VmRSS")));
  return 0;
}

void MeasureWindowPeak(std::size_t lines) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.seq"));
  std::size_t bytes = 0;
  {
    const std::string text = bench::MakeSequenceText(lines);
    bytes = text.size();
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kWindowPeak), path});
  long long before = -1, peak = -1, spaceBefore = -1, spacePeak = -1, after = -1;
  std::size_t frames = 0;
  if (child.waitForFinished(300000)) {
    std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld %zu %lld %lld %lld", &before, &peak, &frames,
                &spaceBefore, &spacePeak, &after);
  }
  if (peak < 0) {
    std::printf("  window peak for a %zu-byte file: the load did not finish\n", bytes);
    return;
  }
  const double loadMb = static_cast<double>(peak - before) / 1024.0;
  std::printf("  %zu-byte file (%zu frames): before %.1f MB, peak %.1f MB, load %.1f MB = %.2fx the file\n", bytes,
              frames - 1, static_cast<double>(before) / 1024.0, static_cast<double>(peak) / 1024.0, loadMb,
              loadMb * 1024.0 * 1024.0 / static_cast<double>(bytes));
  std::printf("  once the box is filled: %.1f MB resident (%.2fx the file)\n", static_cast<double>(after) / 1024.0,
              static_cast<double>(after - before) * 1024.0 / static_cast<double>(bytes));
  std::printf("  address space: %.1f MB before, %.1f MB at the peak\n", static_cast<double>(spaceBefore) / 1024.0,
              static_cast<double>(spacePeak) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(Quiet);
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == kWindowPeak) return PrintWindowPeak(QString::fromLocal8Bit(argv[2]));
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

  std::printf("\nfrmMain::LoadSequence (read, parse, show; then the first packet on the line)\n");
  const WindowLoad whole = LoadInWindow(bench::MakeSequenceText(kLarge));
  std::printf("  %zu-line file: shown in %.3f s, %d blocks in the box\n", kLarge, whole.shown, whole.blocks);
  const WindowLoad longLoad = LoadInWindow(longText);
  std::printf("  3 MB line:         shown in %.3f s, first packet after %.3f s, %d blocks in the box\n",
              longLoad.shown, longLoad.firstPacket, longLoad.blocks);

  std::printf("\nPeak resident memory of frmMain::LoadSequence in a fresh process (text, records, box)\n");
  MeasureWindowPeak(4400000);
  return 0;
}
