// The show editor's patterns over a whole 100,000-frame show (every lamp of
// every frame selected), each as the window makes it: the frames' lamps
// copied out of the document, the pattern run, one undoable step pushed;
// then its undo and its redo. Beside them, the copy alone, which every
// pattern needs: a pattern should cost a few copies, never a per-frame
// overhead of its own. The target is under 50 ms for each.
//
//   bench_editor_patterns [repetitions]   (default 9; the median is reported)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "bench/median_time.h"
#include "bench/sequence_text.h"
#include "editor/editor_window.h"

namespace {

constexpr double kTargetMs = 50.0;
constexpr std::size_t kFrames = 100000;

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());  // the recovery copies
  const QString path = dir.filePath(QStringLiteral("big.seq"));
  std::ofstream(path.toStdString(), std::ios::binary) << bench::MakeShowText(std::vector<int>(kFrames, 50));

  editor::EditorWindow window;
  window.resize(1920, 1080);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  if (!window.openFile(path) || window.document().frameCount() != kFrames) {
    std::fprintf(stderr, "the bench show does not open\n");
    return 1;
  }
  window.grid()->selectAll();
  std::printf("%zu frames x %d lamps selected, median of %d\n\n", kFrames, editor::kLamps, repetitions);

  std::vector<double> copies;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer timer;
    timer.start();
    std::vector<editor::FrameContent> frames;
    frames.reserve(kFrames);
    for (std::size_t frame = 0; frame < kFrames; ++frame) frames.push_back(window.document().frame(frame));
    copies.push_back(Ms(timer));
  }
  const double copy = bench::Median(copies);
  std::printf("%-34s %8.2f ms\n\n", "copying every frame out", copy);
  std::printf("%-34s %10s %10s %10s   %s\n", "pattern", "apply ms", "undo ms", "redo ms",
              "under 50 ms / apply against the copy");

  for (const char* name : {"actionPatternInvert", "actionPatternAlternate", "actionPatternMirror", "actionLight"}) {
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(name));
    std::vector<double> applies, undos, redos;
    for (int i = 0; i < repetitions; ++i) {
      QElapsedTimer timer;
      timer.start();
      action->trigger();
      applies.push_back(Ms(timer));
      timer.restart();
      window.undoStack()->undo();
      undos.push_back(Ms(timer));
      timer.restart();
      window.undoStack()->redo();
      redos.push_back(Ms(timer));
      window.undoStack()->undo();
    }
    const double apply = bench::Median(applies), undo = bench::Median(undos), redo = bench::Median(redos);
    const bool met = std::max({apply, undo, redo}) < kTargetMs;
    std::printf("%-34s %10.2f %10.2f %10.2f   %-6s %.2fx\n", name, apply, undo, redo, met ? "met" : "MISSED",
                apply / copy);
  }
  window.undoStack()->clear();  // nothing unsaved is left to ask about
  return 0;
}
