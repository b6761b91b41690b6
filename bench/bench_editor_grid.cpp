// The show editor's grid at 1920 x 1080: one full paint of a 100,000-frame
// show in the frames layout (at the opening zoom and at the narrowest
// columns, where most frames are on screen) and in the time layout; a
// scroll by one screen and its paint; and a paint stroke, each mouse move
// made an edit in the document as the window makes it, then painted. A
// show of one screenful of frames is painted beside it: the big show should
// cost what that one does, since only what is on screen is read. A 10-frame
// show fills a tenth of the screen, so it paints faster than either.
//
// Every lamp of the made-up show is lit or dark at random, so lit runs are
// as short as they get: the slowest show to paint.
//
//   bench_editor_grid [repetitions] [picture.png]   (default 30; the median is reported;
//                                                    the picture is the opening screen)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "bench/median_time.h"
#include "bench/sequence_text.h"
#include "editor/grid_view.h"
#include "editor/show_document.h"

namespace {

constexpr double kPaintTargetMs = 8.0;
constexpr double kRefreshMs = 1000.0 / 60;

editor::ShowDocument MakeShow(std::size_t frames) {
  // Mostly ordinary delays, with frames of 0 ms and shorter than a packet among them to be marked.
  static constexpr int kDelays[] = {50, 100, 40, 250, 0, 25, 5, 100, 50, 500};
  std::vector<int> delays(frames);
  for (std::size_t i = 0; i < frames; ++i) delays[i] = kDelays[i % std::size(kDelays)];
  auto opened = editor::ShowDocument::Open(bench::MakeShowText(delays), sequence::ParseOptions{"bench.seq", "."});
  if (auto* error = std::get_if<sequence::LoadError>(&opened)) {
    std::fprintf(stderr, "the bench show does not open: %s\n", error->message.c_str());
    std::exit(1);
  }
  return std::move(std::get<editor::ShowDocument>(opened));
}

void PaintInto(editor::GridView& view, QImage& image) { view.viewport()->render(&image); }

const char* Verdict(double ms, double target) { return ms < target ? "met" : "MISSED"; }

void Row(const char* what, double ms) {
  std::printf("%-52s %8.3f ms   under 8 ms: %-6s  60 Hz (16.7 ms): %s\n", what, ms, Verdict(ms, kPaintTargetMs),
              Verdict(ms, kRefreshMs));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const char* picture = argc > 2 ? argv[2] : nullptr;

  QElapsedTimer opening;
  opening.start();
  editor::ShowDocument big = MakeShow(100000);
  std::printf("made and opened a show of %zu frames in %.0f ms\n", big.frameCount(),
              static_cast<double>(opening.nsecsElapsed()) / 1e6);
  editor::ShowDocument tiny = MakeShow(10);

  editor::GridView view;
  view.resize(1920, 1080);
  view.show();
  (void)QTest::qWaitForWindowExposed(&view);
  // The grid itself, not the scroll area round it, is the size of the screen.
  view.resize(view.size() + (QSize(1920, 1080) - view.viewport()->size()));
  QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  std::printf("viewport %d x %d, median of %d\n\n", image.width(), image.height(), repetitions);

  view.setDocument(&big);
  editor::ShowDocument screenful = MakeShow(view.visibleCells().frameCount);
  // Side by side: the three shows take turns, so a busy moment of the machine falls on all of them.
  std::vector<double> tinyTimes, screenfulTimes, bigTimes;
  for (int i = 0; i < repetitions; ++i) {
    for (auto [show, times] :
         {std::pair{&tiny, &tinyTimes}, std::pair{&screenful, &screenfulTimes}, std::pair{&big, &bigTimes}}) {
      view.setDocument(show);
      times->push_back(bench::MedianMs(1, [&] { PaintInto(view, image); }));
    }
  }
  const double tinyPaint = bench::Median(tinyTimes), screenfulPaint = bench::Median(screenfulTimes),
               bigPaint = bench::Median(bigTimes);
  if (picture) image.save(QString::fromLocal8Bit(picture));
  std::printf("%-52s %8.3f ms\n", "full paint, frames layout, 10 frames", tinyPaint);
  std::printf("%-52s %8.3f ms   (%zu frames)\n", "full paint, frames layout, one screenful", screenfulPaint,
              screenful.frameCount());
  Row("full paint, frames layout, 100,000 frames", bigPaint);
  std::printf("%-52s %8.2fx\n\n", "  100,000 frames against one screenful", bigPaint / screenfulPaint);

  QScrollBar* across = view.horizontalScrollBar();
  across->setValue(across->maximum() / 2);
  Row("full paint, frames layout, mid-show", bench::MedianMs(repetitions, [&] { PaintInto(view, image); }));
  Row("scroll one screen and paint, frames layout", bench::MedianMs(repetitions, [&] {
        across->setValue(across->value() + across->pageStep());
        PaintInto(view, image);
      }));
  for (int i = 0; i < 30; ++i) view.zoomOut();
  std::printf("narrowest columns: %zu frames on screen\n", view.visibleCells().frameCount);
  Row("full paint, frames layout, narrowest columns", bench::MedianMs(repetitions, [&] { PaintInto(view, image); }));
  Row("scroll one screen and paint, narrowest columns", bench::MedianMs(repetitions, [&] {
        across->setValue(across->value() + across->pageStep());
        PaintInto(view, image);
      }));

  view.setLayout(editor::GridView::Layout::kTime);
  across->setValue(across->maximum() / 2);
  std::printf("time layout: %zu frames on screen\n", view.visibleCells().frameCount);
  Row("full paint, time layout", bench::MedianMs(repetitions, [&] { PaintInto(view, image); }));
  Row("scroll one screen and paint, time layout", bench::MedianMs(repetitions, [&] {
        across->setValue(across->value() + across->pageStep());
        PaintInto(view, image);
      }));
  for (int i = 0; i < 10; ++i) view.zoomOut();
  std::printf("time layout zoomed out: %zu frames on screen\n", view.visibleCells().frameCount);
  Row("full paint, time layout zoomed out", bench::MedianMs(repetitions, [&] { PaintInto(view, image); }));

  // A stroke across the screen: each move's cells go into the document as
  // the window puts them there, and the screen is painted again.
  view.setLayout(editor::GridView::Layout::kFrames);
  for (int i = 0; i < 6; ++i) view.zoomIn();
  QObject::connect(&view, &editor::GridView::cellsPainted,
                   [&](int, const std::vector<editor::GridCell>& cells, std::uint8_t value) {
                     for (const editor::GridCell& cell : cells) {
                       editor::FrameContent frame = big.frame(cell.frame);
                       frame.lamps[static_cast<std::size_t>(cell.lamp)] = value;
                       big.Replace(cell.frame, 1, {frame});
                     }
                     view.framesChanged(cells.front().frame);
                   });
  const editor::GridRect shown = view.visibleCells();
  const QPoint start = view.cellRect({shown.firstFrame + 1, 20}).center();
  const QPoint end = view.cellRect({shown.firstFrame + shown.frameCount - 2, 70}).center();
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
  int step = 0;
  const int moves = std::max(repetitions, 60);
  const double move = bench::MedianMs(moves, [&] {
    ++step;
    QTest::mouseMove(view.viewport(), start + (end - start) * step / moves);
    PaintInto(view, image);
  });
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, end);
  Row("paint stroke: one mouse move, its edits and a paint", move);
  return 0;
}
