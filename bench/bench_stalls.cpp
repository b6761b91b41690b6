// How late the lamps' packets go out while a window is busy with something
// else, on the display a user has (bench/real_display.h).
//
// Orvanelle plays frames of 10 ms while its window
//  - opens Load File's dialog for the first time in the process, and again
//    later, each time browsed through two folders of 3,000 files it has
//    never listed, then cancelled: cancelling reloads the last file from
//    frame 1, so beside the stall while the dialog is open, the reload's
//    first packet is held against one delay after the cancel;
//  - beside it, the toolkit's dialog as it comes (which looks up every
//    file's type and icon, reading the start of every file whose name says
//    nothing), not held to the target;
//  - opens its dialog and a show is chosen in it: the file is read and its
//    box fills;
//  - is moved and resized over and over;
//  - has its box typed into;
//  - refuses a file with a 300,000-digit delay, and an 11 MB file whose last
//    frame is wrong, and their boxes come up;
//  - reads a show of 200,000 frames and fills its box.
// Then the show editor sends a 100,000-frame show of 50 ms frames to the
// controller while its window takes a paint stroke across the grid, a
// pattern over every frame and lamp, and a save.
//
// The figure is the latest any packet went out after its due time, as the
// player saw it (the editor: its clock's tick against the tick's deadline),
// over the action and the time after it. Every dialog case starts in a
// folder of its own, so no listing is cached by an earlier one.
//
// Run without arguments it runs twice, each time as a process of its own so
// that each has its dialog's first opening: on the machine as it is, then
// beside busy loops (ORVANELLE_BUSY_LOOPS of them, 4 unless set), each a
// thread that wants a whole core.
//
// On Linux the controller is a pseudo-terminal's end; elsewhere (under Wine)
// it is whatever serial port 1 or ORVANELLE_PORT leads to, and the player's
// timing is the same whether the port is there or not.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/big_show_in_editor.h"
#include "bench/busy_loops.h"
#include "bench/real_display.h"
#include "bench/sequence_text.h"
#include "bench/stall_controller.h"
#include "device/playback_clock.h"
#include "editor/grid_view.h"
#include "editor/show_player.h"
#include "program/dialog_file_chooser.h"
#include "ui/main_window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr int kFrameMs = 10;
constexpr int kFolderFiles = 3000;
#ifdef _WIN32
constexpr double kTargetMs = 5;  // under Wine
#else
constexpr double kTargetMs = 2;
#endif

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

// A folder as people keep one: shows, notes and pictures, many of them with
// a name that says nothing of what they hold.
QString MakeFolder(const QTemporaryDir& root, const QString& name) {
  const QString folder = QDir(root.path()).filePath(name);
  QDir().mkpath(folder);
  const char* endings[] = {".seq", ".txt", ".png", "", ".bak"};
  for (int i = 0; i < kFolderFiles; ++i) {
    WriteFile(QDir(folder).filePath(
                  QStringLiteral("show-%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(endings[i % 5]))),
              "# a show\n@100\n1\n1\n1\n");
  }
  return folder;
}

// Closes each message box a while after it shows, as a user would once they
// have read it.
class BoxesReadFor : public QObject {
 public:
  explicit BoxesReadFor(int ms) : ms_(ms) { QCoreApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) QTimer::singleShot(ms_, box, &QDialog::reject);
    }
    return false;
  }

 private:
  int ms_;
};

// How late each packet went out, as the player tells it from its thread, or
// as the editor's clock ticks on the window's.
class Lateness {
 public:
  void note(std::size_t frame, Clock::time_point due) {
    const Clock::time_point now = Clock::now();
    const std::lock_guard<std::mutex> lock(mutex_);
    worst_ = std::max(worst_, Ms(now - due));
    ++packets_;
    if (reloadFrom_ && !reloadSent_ && frame == 1) {
      reloadSent_ = now;
      reloadDue_ = due;
    }
  }
  void clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    worst_ = 0;
    packets_ = 0;
  }
  // The latest a packet went out since clear(); -1 if none did.
  double worstMs() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return packets_ == 0 ? -1 : worst_;
  }
  // From now, the first packet of frame 1 is the reload's.
  void reloadAfter(Clock::time_point cancelled) {
    const std::lock_guard<std::mutex> lock(mutex_);
    reloadFrom_ = cancelled;
    reloadSent_.reset();
  }
  // How late the reload's first packet went out against one frame's delay
  // after the cancel; -1 if it has not gone out.
  double reloadLateMs() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!reloadFrom_ || !reloadSent_) return -1;
    return Ms(*reloadSent_ - (*reloadFrom_ + std::chrono::milliseconds(kFrameMs)));
  }
  // When the player had the reload's first packet due, after the cancel.
  double reloadDueAfterMs() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!reloadFrom_ || !reloadSent_) return -1;
    return Ms(reloadDue_ - *reloadFrom_);
  }

 private:
  mutable std::mutex mutex_;
  double worst_ = 0;
  std::size_t packets_ = 0;
  std::optional<Clock::time_point> reloadFrom_;
  std::optional<Clock::time_point> reloadSent_;
  Clock::time_point reloadDue_{};
};

struct Row {
  std::string name;
  double worstMs;
  bool targeted;
};

class Table {
 public:
  void add(const Row& row) {
    const bool met = row.worstMs >= 0 && row.worstMs < kTargetMs;
    if (row.targeted) allMet_ = allMet_ && met;
    std::printf("  %-62s %10.3f", row.name.c_str(), row.worstMs);
    if (row.targeted) std::printf("   target < %.0f ms %s", kTargetMs, met ? "met" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);  // each case as it ends, also into a pipe
  }
  bool allMet() const { return allMet_; }

 private:
  bool allMet_ = true;
};

// The worst lateness over `busy` and `ms` after it.
double WorstWhile(Lateness& lateness, const std::function<void()>& busy, int ms) {
  QTest::qWait(200);
  lateness.clear();
  busy();
  QTest::qWait(ms);
  return lateness.worstMs();
}

void PlayerCases(Table& table, QTemporaryDir& root) {
  frmMain window;
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  Lateness lateness;
  QObject::connect(
      &window.player(), &device::FramePlayer::frameSent, &window,
      [&](std::size_t frame, Clock::time_point due) { lateness.note(frame, due); }, Qt::DirectConnection);

  // What each opening of Load File's dialog does once it is up; it closes the dialog.
  std::function<void(QFileDialog&)> whileOpen;
  std::function<void(QFileDialog&)> beforeShown;
  program::DialogFileChooser chooser([&](QFileDialog& dialog) {
    if (beforeShown) beforeShown(dialog);
    QMetaObject::invokeMethod(&dialog, [&whileOpen, shown = &dialog] { whileOpen(*shown); }, Qt::QueuedConnection);
  });
  const program::FileChooserInUse inUse(chooser);

  const QString show = QDir(root.path()).filePath(QStringLiteral("tens.seq"));
  const QByteArray showText = QByteArray::fromStdString(bench::MakeShowText(std::vector<int>(50, kFrameMs)));
  WriteFile(show, showText);
  const QString first = MakeFolder(root, QStringLiteral("first"));
  const QString firstOther = MakeFolder(root, QStringLiteral("first, other"));
  const QString later = MakeFolder(root, QStringLiteral("later"));
  const QString laterOther = MakeFolder(root, QStringLiteral("later, other"));
  const QString toolkit = MakeFolder(root, QStringLiteral("toolkit"));
  const QString chosenFolder = MakeFolder(root, QStringLiteral("chosen"));
  const QString chosen = QDir(chosenFolder).filePath(QStringLiteral("tens.seq"));
  WriteFile(chosen, showText);
  const QString longDelay = QDir(root.path()).filePath(QStringLiteral("long delay.seq"));
  WriteFile(longDelay, "@" + QByteArray(300000, '9') + "\n1\n1\n1\n");
  const QString wrongAtTheEnd = QDir(root.path()).filePath(QStringLiteral("wrong at the end.seq"));
  {
    std::string text = bench::MakeSequenceText(11 * 1024 * 1024 / 36);
    text += "\n@10\n1x\n1\n1\n";  // a letter among the lamps of the last frame
    WriteFile(wrongAtTheEnd, QByteArray::fromStdString(text));
  }
  const QString big = QDir(root.path()).filePath(QStringLiteral("big.seq"));
  WriteFile(big, QByteArray::fromStdString(bench::MakeShowText(std::vector<int>(200000, kFrameMs))));

  window.LoadSequence(show);
  QTest::qWait(300);
  if (lateness.worstMs() < 0) {
    std::fprintf(stderr, "bench_stalls: nothing is playing\n");
    std::exit(1);
  }

  // Load File browsed through two folders, a while in each, and cancelled.
  const auto browseAndCancel = [&](const char* name, const QString& folder, const QString& other) {
    double whileOpenMs = -1;
    whileOpen = [&](QFileDialog& dialog) {
      dialog.setDirectory(folder);
      QTest::qWait(700);
      dialog.setDirectory(other);
      QTest::qWait(700);
      whileOpenMs = lateness.worstMs();
      lateness.reloadAfter(Clock::now());
      dialog.reject();
    };
    WorstWhile(lateness, [&] { QTest::mouseClick(window.cmdLoad, Qt::LeftButton); }, 300);
    table.add({name, whileOpenMs, true});
    table.add({"  its reload's first packet, against one delay after the cancel", lateness.reloadLateMs(), true});
    std::printf("  %-62s %10.3f\n", "    (the player had it due this long after the cancel)", lateness.reloadDueAfterMs());
  };
  browseAndCancel("Load File's first dialog, 2 x 3,000 files browsed", first, firstOther);
  browseAndCancel("Load File's dialog later, 2 x 3,000 files browsed", later, laterOther);

  table.add({"beside: the toolkit's dialog as it comes, on 3,000 files",
             WorstWhile(
                 lateness,
                 [&] {
                   QFileDialog plain(&window);
                   plain.setDirectory(toolkit);
                   QMetaObject::invokeMethod(
                       &plain,
                       [&] {
                         QTest::qWait(1400);
                         plain.reject();
                       },
                       Qt::QueuedConnection);
                   plain.exec();
                 },
                 300),
             false});

  beforeShown = [&](QFileDialog& dialog) { dialog.selectFile(chosen); };
  whileOpen = [](QFileDialog& dialog) {
    QTest::qWait(700);
    static_cast<QDialog&>(dialog).accept();  // the dialog's own, which looks for the file
    if (dialog.isVisible()) {
      std::fprintf(stderr, "bench_stalls: the dialog did not take the show; cancelled instead\n");
      dialog.reject();
    }
  };
  table.add({"Load File's dialog, a show chosen and read",
             WorstWhile(lateness, [&] { QTest::mouseClick(window.cmdLoad, Qt::LeftButton); }, 500), true});
  beforeShown = {};

  table.add({"the window moved and resized for a second", WorstWhile(
                                                              lateness,
                                                              [&] {
                                                                const QPoint from = window.pos();
                                                                const QSize size = window.size();
                                                                for (int i = 0; i < 100; ++i) {
                                                                  window.move(from + QPoint(i % 40, i % 30));
                                                                  window.resize(size + QSize(i % 50, i % 20));
                                                                  QTest::qWait(10);
                                                                }
                                                                window.move(from);
                                                                window.resize(size);
                                                              },
                                                              500),
             true});
  table.add({"the box typed into for a second", WorstWhile(
                                                    lateness,
                                                    [&] {
                                                      window.txtInfo->setFocus();
                                                      for (int i = 0; i < 20; ++i) {
                                                        QTest::keyClicks(window.txtInfo,
                                                                         QStringLiteral("a note on the show "), {}, 2);
                                                      }
                                                    },
                                                    500),
             true});
  const BoxesReadFor boxes(700);
  table.add({"a file refused for a 300,000-digit delay, its box read",
             WorstWhile(lateness, [&] { window.LoadSequence(longDelay); }, 1500), true});
  table.add({"an 11 MB file refused at its last frame, its box read",
             WorstWhile(lateness, [&] { window.LoadSequence(wrongAtTheEnd); }, 1500), true});
  table.add({"a show of 200,000 frames read, its box filling",
             WorstWhile(lateness, [&] { window.LoadSequence(big); }, 2500), true});
  window.close();  // the port is the editor's next
}

void EditorCases(Table& table) {
  bench::BigShowInEditor show;
  editor::EditorWindow& window = show.window;
  if (!window.openFile(show.path)) {
    std::fprintf(stderr, "bench_stalls: the editor did not open its show\n");
    std::exit(1);
  }
  auto* player = window.findChild<editor::ShowPlayer*>();
  Lateness lateness;
  // On the player's thread, as each packet has been handed on.
  QObject::connect(
      &player->framePlayer(), &device::FramePlayer::frameSent, &window,
      [&](std::size_t frame, Clock::time_point due, const sequence::FramePacket&) { lateness.note(frame, due); },
      Qt::DirectConnection);
  const auto action = [&](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };
  action("actionSend")->trigger();
  if (!player->sendingToController()) {
    std::fprintf(stderr, "bench_stalls: the editor cannot send: %s\n", player->controllerMessage().toLocal8Bit().constData());
    std::exit(1);
  }
  action("actionPlay")->trigger();
  QTest::qWait(500);

  editor::GridView& grid = *window.grid();
  table.add({"the editor: a paint stroke across the zoomed-out grid",
             WorstWhile(
                 lateness,
                 [&] {
                   for (int i = 0; i < 10; ++i) grid.zoomOut();
                   QWidget* cells = grid.viewport();
                   const QPoint from(10, cells->height() / 4), to(cells->width() - 10, cells->height() * 3 / 4);
                   QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, from);
                   for (int step = 1; step <= 60; ++step) {
                     QTest::mouseMove(cells, from + (to - from) * step / 60);
                     QTest::qWait(15);
                   }
                   QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, to);
                 },
                 500),
             true});
  table.add({"the editor: a pattern over all 100,000 frames x 96 lamps", WorstWhile(
                                                                             lateness,
                                                                             [&] {
                                                                               grid.selectAll();
                                                                               action("actionPatternInvert")->trigger();
                                                                             },
                                                                             500),
             true});
  table.add({"the editor: its 100,000 frames saved", WorstWhile(lateness, [&] { action("actionSave")->trigger(); }, 500),
             true});
  action("actionPlay")->trigger();
  window.undoStack()->clear();  // nothing unsaved is left to ask about
  window.close();
}

int RunPass(int argc, char** argv, bool busy) {
  qInstallMessageHandler(Quiet);
  const bench::RealDisplay display;
  if (!display.failure().empty()) {
    std::fprintf(stderr, "bench_stalls: %s\n", display.failure().c_str());
    return 1;
  }
  QApplication app(argc, argv);
  const std::unique_ptr<bench::StallController> controller = bench::StallController::Plug();
  QTemporaryDir root;
  QDir::setCurrent(root.path());
  unsigned loops = 0;
  if (busy) {
    const QByteArray asked = qgetenv("ORVANELLE_BUSY_LOOPS");
    loops = asked.isEmpty() ? 4 : static_cast<unsigned>(std::max(1, asked.toInt()));
  }
  const std::unique_ptr<bench::BusyLoops> beside = busy ? std::make_unique<bench::BusyLoops>(loops) : nullptr;
  std::printf("The latest a packet went out after its due time, in ms; %s, %u cores, %s, controller: %s\n",
              display.name().c_str(), std::thread::hardware_concurrency(),
              busy ? (std::to_string(loops) + " busy loops beside").c_str() : "nothing else running here",
              controller->name().c_str());
  Table table;
  PlayerCases(table, root);
  EditorCases(table);
  std::printf("\n");
  return table.allMet() ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "quiet") == 0 || std::strcmp(argv[1], "busy") == 0)) {
    return RunPass(argc, argv, std::strcmp(argv[1], "busy") == 0);
  }
  // Both passes share one display.
  const bench::RealDisplay display;
  if (!display.failure().empty()) {
    std::fprintf(stderr, "bench_stalls: %s\n", display.failure().c_str());
    return 1;
  }
  QCoreApplication app(argc, argv);
  int status = 0;
  for (const char* pass : {"quiet", "busy"}) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(pass)});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) {
      std::fprintf(stderr, "bench_stalls: the %s pass did not finish\n", pass);
      return 1;
    }
    status = std::max(status, run.exitCode());
  }
  return status;
}
