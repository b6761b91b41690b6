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
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include "bench/big_show_in_editor.h"
#include "bench/median_time.h"
#include "editor/editor_window.h"

namespace {

constexpr double kTargetMs = 50.0;
constexpr std::size_t kFrames = bench::BigShowInEditor::kFrames;

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = bench::Repetitions(argc, argv);
  bench::BigShowInEditor show;
  if (!show.window.openFile(show.path) || show.window.document().frameCount() != kFrames) {
    std::fprintf(stderr, "the bench show does not open\n");
    return 1;
  }
  show.window.grid()->selectAll();
  std::printf("%zu frames x %d lamps selected, median of %d\n\n", kFrames, editor::kLamps, repetitions);

  std::vector<double> copies;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer timer;
    timer.start();
    std::vector<editor::FrameContent> frames;
    frames.reserve(kFrames);
    for (std::size_t frame = 0; frame < kFrames; ++frame) frames.push_back(show.window.document().frame(frame));
    copies.push_back(Ms(timer));
  }
  const double copy = bench::Median(copies);
  std::printf("%-34s %8.2f ms\n\n", "copying every frame out", copy);
  std::printf("%-34s %10s %10s %10s   %s\n", "pattern", "apply ms", "undo ms", "redo ms",
              "under 50 ms / apply against the copy");

  for (const char* name : {"actionPatternInvert", "actionPatternAlternate", "actionPatternMirror", "actionLight"}) {
    QAction* action = show.window.findChild<QAction*>(QString::fromLatin1(name));
    std::vector<double> applies, undos, redos;
    for (int i = 0; i < repetitions; ++i) {
      QElapsedTimer timer;
      timer.start();
      action->trigger();
      applies.push_back(Ms(timer));
      timer.restart();
      show.window.undoStack()->undo();
      undos.push_back(Ms(timer));
      timer.restart();
      show.window.undoStack()->redo();
      redos.push_back(Ms(timer));
      show.window.undoStack()->undo();
    }
    const double apply = bench::Median(applies), undo = bench::Median(undos), redo = bench::Median(redos);
    const bool met = std::max({apply, undo, redo}) < kTargetMs;
    std::printf("%-34s %10.2f %10.2f %10.2f   %-6s %.2fx\n", name, apply, undo, redo, met ? "met" : "MISSED",
                apply / copy);
  }
  show.window.undoStack()->clear();  // nothing unsaved is left to ask about
  return 0;
}
