// The show editor's files, as the window handles them, beside what each
// must cost at least:
// - opening a 100,000-frame file (500,000 lines) until the grid has painted
//   it, beside the player's own load of the same file (target: within 2x);
// - the memory the open show holds over the bare window, beside the file's
//   size (target: at most 3x);
// - saving it unedited, and with 1,000 frames edited, beside writing the
//   same bytes to a file (targets: within 2x and within 3x);
// - saving shows of 10,000 frames up to the largest the loader takes, with
//   1,000 frames edited and with every frame edited, beside writing the
//   same bytes to a file and syncing them to the disk, in place and, as the
//   least a save that keeps the old file whole until the new one is there
//   does, beside it then renamed over it (target: within 3x of each, at
//   every size).
// Each time is the median of the runs.
//
//   bench_editor_files [repetitions]   (default 9)

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/big_show_in_editor.h"
#include "bench/median_time.h"
#include "editor/editor_window.h"
#include "bench/sequence_text.h"
#include "sequence/load_messages.h"
#include "sequence/sequence_file.h"
#include "tests/support/process_memory.h"

namespace {

void Row(const char* what, double value, const char* unit, double against, double target) {
  const double ratio = value / against;
  std::printf("%-44s %10.2f %-3s %7.2fx   within %.0fx: %s\n", what, value, unit, ratio, target,
              ratio <= target ? "met" : "MISSED");
}

// The bytes written to `path` and synced to the disk; with `beside`, as
// the least a save that keeps the old file whole must do it: into a new
// file beside `path`, synced, then renamed over it. False if the system
// refused.
bool WriteAndSync(const std::string& path, const std::string& bytes, bool beside) {
  const std::string written = beside ? path + ".new" : path;
  const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  const bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !synced || done != bytes.size()) return false;
  return !beside || ::rename(written.c_str(), path.c_str()) == 0;
}

// Saves of a show of `frames` frames, with `edited` frames edited before
// each save (an invert, the only step kept; every frame when `edited` is
// 0), each beside writing and syncing as many bytes in place and beside
// the file, taken in turn so all three see the machine alike.
void SavesAtSize(const QTemporaryDir& dir, std::size_t frames, std::size_t edited, int repetitions) {
  const QString path = dir.filePath(QStringLiteral("sized.seq"));
  {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out << bench::MakeShowText(std::vector<int>(frames, 50));
  }
  std::vector<double> saves, writes, safeWrites;
  std::size_t bytes = 0;
  {
    editor::EditorWindow window;
    if (!window.openFile(path)) std::exit(1);
    QAction* all = window.findChild<QAction*>(QStringLiteral("actionSelectAll"));
    QAction* invert = window.findChild<QAction*>(QStringLiteral("actionPatternInvert"));
    QAction* save = window.findChild<QAction*>(QStringLiteral("actionSave"));
    const std::string plain = dir.filePath(QStringLiteral("plain.seq")).toStdString();
    if (edited == 0) all->trigger();
    for (int i = 0; i < repetitions; ++i) {
      window.undoStack()->clear();
      if (edited == 0) {
        invert->trigger();
      } else {
        for (std::size_t e = 0; e < edited; ++e) {
          window.grid()->setSelection(editor::GridRect{e * (frames / edited), 1, 0, editor::kLamps});
          invert->trigger();
        }
      }
      if (!window.isWindowModified()) std::exit(1);
      QElapsedTimer timer;
      timer.start();
      save->trigger();
      saves.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      if (window.isWindowModified()) std::exit(1);
      const std::string saved = window.document().Save();
      bytes = saved.size();
      timer.restart();
      if (!WriteAndSync(plain, saved, false)) std::exit(1);
      writes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      if (!WriteAndSync(plain, saved, true)) std::exit(1);
      safeWrites.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  const double save = bench::Median(saves);
  const double write = bench::Median(writes);
  const double safe = bench::Median(safeWrites);
  std::printf("%zu frames (%.1f MB), %s edited\n", frames, static_cast<double>(bytes) / (1 << 20),
              edited == 0 ? "every frame" : (std::to_string(edited) + " frames").c_str());
  std::printf("%-44s %10.2f ms\n%-44s %10.2f ms\n", "  writing and syncing in place", write,
              "  writing and syncing beside, then renaming", safe);
  Row("  saving, against writing in place", save, "ms", write, 3);
  Row("  saving, against writing beside and renaming", save, "ms", safe, 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = bench::Repetitions(argc, argv);
  bench::BigShowInEditor start;
  const QTemporaryDir& dir = start.dir;
  const QString& path = start.path;
  const std::string& text = start.text;
  editor::EditorWindow& window = start.window;
  const double fileMb = static_cast<double>(text.size()) / (1 << 20);
  QApplication::processEvents();

  // Memory first, before the timing runs leave their own marks on the heap.
  const std::int64_t bareKb = StatusKb("VmRSS");
  if (!window.openFile(path)) return 1;
  window.grid()->viewport()->repaint();
  const std::int64_t openKb = StatusKb("VmRSS");
  std::printf("%zu frames, %.1f MB, median of %d\n\n", window.document().frameCount(), fileMb, repetitions);
  std::printf("%-44s %10s %-3s %8s\n", "", "", "", "against");
  Row("memory of the open show over the bare window", static_cast<double>(openKb - bareKb) / 1024, "MB", fileMb, 3);

  const double load = bench::MedianMs(repetitions, [&] {
    const auto outcome = sequence::LoadSequenceFile(path.toStdString(), ".");
    if (outcome.status != sequence::LoadOutcome::Status::kLoaded) std::exit(1);
  });
  // Each into a window of its own, as the program opens a file: the show
  // before it is the new one, not another big show to free.
  std::vector<double> opens;
  for (int i = 0; i < repetitions; ++i) {
    editor::EditorWindow fresh;
    fresh.resize(1920, 1080);
    fresh.show();
    (void)QTest::qWaitForWindowExposed(&fresh);
    QElapsedTimer timer;
    timer.start();
    fresh.openFile(path);
    fresh.grid()->viewport()->repaint();
    opens.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(opens.begin(), opens.end());
  const double open = opens[opens.size() / 2];
  std::printf("%-44s %10.2f ms\n", "the player's load", load);
  Row("opening until the grid has painted", open, "ms", load, 2);
  // Where the time goes.
  const double read = bench::MedianMs(repetitions, [&] { (void)editor::ReadShowFile(path); });
  const editor::ReadResult bytes = editor::ReadShowFile(path);
  const double parse = bench::MedianMs(repetitions, [&] {
    (void)editor::ShowDocument::Open(bytes.bytes, {"big.seq", "."});
  });
  const double paint = bench::MedianMs(repetitions, [&] {
    window.grid()->framesChanged(0);
    window.grid()->viewport()->repaint();
  });
  std::printf("%-44s %10.2f ms\n%-44s %10.2f ms\n%-44s %10.2f ms\n", "  of which reading the file", read,
              "  of which the document's opening, bytes copied in", parse, "  of which the grid's paint", paint);

  const std::string saved = window.document().Save();
  const QString plain = dir.filePath(QStringLiteral("plain.seq"));
  const double write = bench::MedianMs(repetitions, [&] {
    std::ofstream out(plain.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(saved.data(), static_cast<std::streamsize>(saved.size()));
  });
  QAction* save = window.findChild<QAction*>(QStringLiteral("actionSave"));
  const double unedited = bench::MedianMs(repetitions, [&] { save->trigger(); });
  std::printf("%-44s %10.2f ms\n", "writing the same bytes", write);
  Row("saving, unedited", unedited, "ms", write, 2);
  const double making = bench::MedianMs(repetitions, [&] { (void)window.document().Save(); });
  const double putting = bench::MedianMs(repetitions, [&] { (void)editor::SaveShowFile(plain, saved); });
  std::printf("%-44s %10.2f ms\n%-44s %10.2f ms\n", "  of which making the bytes", making,
              "  of which writing them beside the file and putting them in its place", putting);

  // 1,000 frames edited, one lamp each, spread over the show: made again
  // before each save, on the file as it was, since a save makes its edits
  // the new original.
  QAction* light = window.findChild<QAction*>(QStringLiteral("actionLight"));
  std::vector<double> edits;
  for (int i = 0; i < repetitions; ++i) {
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << text;
    if (!window.openFile(path)) return 1;
    for (std::size_t frame = 0; frame < 1000; ++frame) {
      window.grid()->setCursor({frame * 100, static_cast<int>(frame % editor::kLamps)});
      light->trigger();
    }
    QElapsedTimer timer;
    timer.start();
    save->trigger();
    edits.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(edits.begin(), edits.end());
  Row("saving, 1,000 frames edited", edits[edits.size() / 2], "ms", write, 3);

  // Every size up to the largest show the loader takes: frames of 50 ms in
  // the house form, with the comment lines every few frames.
  std::printf("\nsaves by size, median of %d (3 from a million frames)\n", repetitions);
  const std::size_t sample = bench::MakeShowText(std::vector<int>(10000, 50)).size();
  const std::size_t largest = static_cast<std::size_t>(sequence::kLargestFileBytes / (sample / 10000.0 * 1.01));
  for (const std::size_t frames : {std::size_t{10000}, std::size_t{100000}, std::size_t{1000000}, largest}) {
    for (const std::size_t edited : {std::size_t{1000}, std::size_t{0}}) {
      SavesAtSize(dir, frames, edited, frames >= 1000000 ? std::min(repetitions, 3) : repetitions);
    }
  }
  return 0;
}
