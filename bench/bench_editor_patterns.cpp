// The show editor's patterns over a whole 100,000-frame show (every lamp of
// every frame selected), each as the window makes it: the frames' lamps
// copied out of the document, the pattern run, one undoable step pushed;
// then its undo and its redo. Beside them, the copy alone, which every
// pattern needs: a pattern should cost a few copies, never a per-frame
// overhead of its own. The target is under 50 ms for each.
//
// Then a flash of 100 ms every 500 ms, with its frames split so its times
// are exact, over a 100,000-frame show whose delays (30 to 129 ms) fall on
// no flash's times, as the window makes it from its box: a setting changed
// (the grid shows the flash), OK (the preview taken back, one step pushed),
// then its undo and redo. Beside them, copying that show's frames out. The
// target is under 50 ms for each.
//
//   bench_editor_patterns [repetitions]   (default 9; the median is reported)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <fstream>

#include "bench/big_show_in_editor.h"
#include "bench/median_time.h"
#include "bench/sequence_text.h"
#include "editor/editor_window.h"
#include "editor/pattern_dialogs.h"

namespace {

constexpr double kTargetMs = 50.0;
constexpr std::size_t kFrames = bench::BigShowInEditor::kFrames;

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

double CopyMs(const editor::ShowDocument& document, int repetitions) {
  std::vector<double> copies;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer timer;
    timer.start();
    std::vector<editor::FrameContent> frames;
    frames.reserve(document.frameCount());
    for (std::size_t frame = 0; frame < document.frameCount(); ++frame) frames.push_back(document.frame(frame));
    copies.push_back(Ms(timer));
  }
  return bench::Median(copies);
}

editor::PatternBox* OpenBox(editor::EditorWindow& window) {
  for (auto* box : window.findChildren<editor::PatternBox*>()) {
    if (box->isVisible()) return box;
  }
  return nullptr;
}

// The flash over every frame of `window`'s show, from its box, `repetitions` times.
bool BenchFlash(editor::EditorWindow& window, int repetitions) {
  window.grid()->selectAll();
  const std::size_t frames = window.document().frameCount();
  const double copy = CopyMs(window.document(), repetitions);
  std::printf("\n%zu frames of 30 to 129 ms, every lamp selected, median of %d\n\n", frames, repetitions);
  std::printf("%-34s %8.2f ms\n\n", "copying every frame out", copy);
  QAction* flash = window.findChild<QAction*>(QStringLiteral("actionPatternFlash"));
  std::vector<double> previews, applies, undos, redos;
  std::size_t made = 0;
  for (int i = 0; i < repetitions; ++i) {
    flash->trigger();
    editor::PatternBox* box = OpenBox(window);
    if (box == nullptr) return false;
    box->findChild<QCheckBox*>(QStringLiteral("split"))->setChecked(true);
    box->findChild<QSpinBox*>(QStringLiteral("on"))->setValue(100);
    auto* every = box->findChild<QSpinBox*>(QStringLiteral("every"));
    every->setValue(501);
    QElapsedTimer timer;
    timer.start();
    every->setValue(500);
    previews.push_back(Ms(timer));
    timer.restart();
    box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    applies.push_back(Ms(timer));
    made = window.document().frameCount();
    timer.restart();
    window.undoStack()->undo();
    undos.push_back(Ms(timer));
    timer.restart();
    window.undoStack()->redo();
    redos.push_back(Ms(timer));
    window.undoStack()->undo();
    QApplication::processEvents();  // the closed box goes
  }
  if (window.document().frameCount() != frames || made <= frames) return false;
  std::printf("%-34s %10s %10s %10s %10s   %s\n", "flash, split into", "preview ms", "OK ms", "undo ms", "redo ms",
              "under 50 ms / OK against the copy");
  const double preview = bench::Median(previews), apply = bench::Median(applies), undo = bench::Median(undos),
               redo = bench::Median(redos);
  const bool met = std::max({preview, apply, undo, redo}) < kTargetMs;
  std::printf("%-34s %10.2f %10.2f %10.2f %10.2f   %-6s %.2fx\n",
              (std::to_string(made) + " frames").c_str(), preview, apply, undo, redo, met ? "met" : "MISSED",
              apply / copy);
  return true;
}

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

  std::vector<int> delays(kFrames);
  std::uint32_t x = 1;
  for (int& delay : delays) {
    x = x * 1103515245u + 12345u;
    delay = 30 + static_cast<int>((x >> 16) % 100);
  }
  const QString uneven = show.dir.filePath(QStringLiteral("uneven.seq"));
  std::ofstream(uneven.toStdString(), std::ios::binary) << bench::MakeShowText(delays);
  if (!show.window.openFile(uneven) || !BenchFlash(show.window, repetitions)) {
    std::fprintf(stderr, "the flash over the uneven show did not run\n");
    return 1;
  }
  show.window.undoStack()->clear();
  return 0;
}
