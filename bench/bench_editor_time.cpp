// The show editor's typed times on a 100,000-frame show in its window at
// 1920 x 1080, on a real display: Select range, Go to, Zoom to fit and Set
// show length (from one frame to 100,000), each from the box's OK until
// the window has painted what it changed. Each is timed side by side with
// the same action on a show of one screenful of frames, and held against
// one refresh of a 60 Hz screen (target: within it, 1.00x at most).
//
//   xvfb-run -a bench_editor_time [repetitions]   (default 9; the median is reported)

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/big_show_in_editor.h"
#include "bench/median_time.h"
#include "bench/sequence_text.h"
#include "editor/editor_window.h"
#include "editor/typed_box.h"

namespace {

constexpr double kRefreshMs = 1000.0 / 60;

editor::TypedBox* OpenBox(editor::EditorWindow& window, const char* action) {
  window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
  for (auto* box : window.findChildren<editor::TypedBox*>()) {
    if (box->isVisible()) return box;
  }
  std::fprintf(stderr, "%s opened no box\n", action);
  std::exit(1);
}

// The paints the window asked for, made and sent to the display, as the
// event loop makes them once the action returns.
void PaintWhatChanged(editor::EditorWindow& window) {
  QApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
  QApplication::processEvents();
}

// The box filled in, untimed; then its OK and the paint of what it changed, timed.
double Typed(editor::EditorWindow& window, const char* action,
             const std::vector<std::pair<const char*, QString>>& fields) {
  editor::TypedBox* box = OpenBox(window, action);
  for (const auto& [name, text] : fields) box->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
  QApplication::processEvents();
  return bench::MedianMs(1, [&] {
    box->accept();
    PaintWhatChanged(window);
  });
}

void Row(const char* what, double big, double screenful) {
  std::printf("%-40s %8.3f ms   %6.2fx one screenful   %5.2fx a 60 Hz refresh: %s\n", what, big, big / screenful,
              big / kRefreshMs, big <= kRefreshMs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const int repetitions = bench::Repetitions(argc, argv);
  bench::BigShowInEditor big;
  editor::EditorWindow& window = big.window;
  std::printf("platform %s, window %d x %d, median of %d\n", qPrintable(QApplication::platformName()), window.width(),
              window.height(), repetitions);

  const QString screenfulPath = big.dir.filePath(QStringLiteral("screenful.seq"));
  {
    const std::string text = bench::MakeShowText(std::vector<int>(150, 50));
    QFile file(screenfulPath);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  const QString shows[] = {screenfulPath, big.path};

  struct Case {
    const char* name;
    std::function<double()> run;
  };
  const Case cases[] = {
      {"the whole window repainted (for scale)",
       [&] {
         return bench::MedianMs(1, [&] {
           window.repaint();
           QApplication::processEvents();
         });
       }},
      {"Select range, a tenth of the show",
       [&] {
         const std::size_t frames = window.document().frameCount();
         return Typed(window, "actionSelectRange",
                      {{"frames", QStringLiteral("%1-%2").arg(frames / 2).arg(frames / 2 + frames / 10)},
                       {"lamps", QStringLiteral("1-96")}});
       }},
      {"Go to the show's middle, as a time",
       [&] {
         const std::int64_t middle = window.document().lengthMs() / 2;
         return Typed(window, "actionGoTo", {{"place", QStringLiteral("%1 ms").arg(middle)}});
       }},
      {"Zoom to fit, frames and time layouts",
       [&] {
         double total = 0;
         for (const char* layout : {"actionFramesLayout", "actionTimeLayout"}) {
           window.findChild<QAction*>(QString::fromLatin1(layout))->trigger();
           window.findChild<QAction*>(QStringLiteral("actionZoomIn"))->trigger();
           QApplication::processEvents();
           total += bench::MedianMs(1, [&] {
             window.findChild<QAction*>(QStringLiteral("actionZoomToFit"))->trigger();
             PaintWhatChanged(window);
           });
         }
         window.findChild<QAction*>(QStringLiteral("actionFramesLayout"))->trigger();
         return total / 2;
       }},
      {"Set show length, 1 frame to the show's",
       [&] {
         const std::size_t frames = window.document().frameCount();
         const std::int64_t length = window.document().lengthMs();
         // From one frame, untimed, as a new show starts.
         Typed(window, "actionShowLength", {{"length", QStringLiteral("50 ms")}, {"delay", QStringLiteral("50")}});
         const double ms = Typed(window, "actionShowLength",
                                 {{"length", QStringLiteral("%1 ms").arg(length)}, {"delay", QStringLiteral("50")}});
         if (window.document().frameCount() != frames) std::fprintf(stderr, "the show length made the wrong show\n");
         return ms;
       }},
  };

  std::vector<std::vector<double>> times(std::size(cases) * 2);
  for (int i = 0; i < repetitions; ++i) {
    // Side by side: the two shows take turns, so a busy moment of the machine falls on both.
    for (int show = 0; show < 2; ++show) {
      window.openFile(shows[show]);
      QApplication::processEvents();
      for (std::size_t c = 0; c < std::size(cases); ++c) times[c * 2 + show].push_back(cases[c].run());
    }
  }
  std::printf("a show of %zu frames beside one of 150\n\n", bench::BigShowInEditor::kFrames);
  // The first is a measure to read the others by, not a target.
  std::printf("%-40s %8.3f ms\n", cases[0].name, bench::Median(times[1]));
  for (std::size_t c = 1; c < std::size(cases); ++c) {
    Row(cases[c].name, bench::Median(times[c * 2 + 1]), bench::Median(times[c * 2]));
  }
  return 0;
}
