// How long the lamps stall while the window is busy with something else.
//
// Orvanelle plays frames of 10 ms into the controller's pseudo-terminal while
//  - the open-file dialog lists a folder of 3,000 files for the first time:
//    the window's own dialog, beside the toolkit's defaults
//    (QFileDialog::getOpenFileName, which looks up every file's type and
//    icon, reading the start of every file whose name says nothing);
//  - a file with a 300,000-digit delay is refused and its box comes up.
// The figure is the longest gap between packets at the controller, less the
// frame's 10 ms; every case starts in a folder of its own, so no listing is
// cached by an earlier one.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/sequence_text.h"
#include "tests/support/controller_terminal.h"
#include "ui/main_window.h"

namespace {

using namespace std::chrono_literals;
constexpr int kFrameMs = 10;
constexpr int kFolderFiles = 3000;
constexpr double kTargetMs = 50;

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A folder as people keep one: shows, notes and pictures, many of them with
// a name that says nothing of what they hold.
QString MakeFolder(const QTemporaryDir& root, const QString& name) {
  const QString folder = QDir(root.path()).filePath(name);
  QDir().mkpath(folder);
  const char* endings[] = {".seq", ".txt", ".png", "", ".bak"};
  for (int i = 0; i < kFolderFiles; ++i) {
    QFile file(QDir(folder).filePath(QStringLiteral("show-%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(endings[i % 5]))));
    file.open(QIODevice::WriteOnly);
    file.write("# a show\n@100\n1\n1\n1\n");
  }
  return folder;
}

// Closes whatever dialog or box is up, as a user would after a while.
void CloseModalsAfter(int ms) {
  QTimer::singleShot(ms, [] {
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      QApplication::processEvents();
    }
  });
}

// The longest gap between packets while `busy` runs and the event loop turns
// for `ms` more, less one frame.
double LongestStallMs(ControllerTerminal& controller, const std::function<void()>& busy, int ms) {
  controller.clear();
  QTest::qWait(200);
  busy();
  QTest::qWait(ms);
  const auto arrivals = controller.arrivals();
  double longest = 0;
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    longest = std::max(longest, std::chrono::duration<double, std::milli>(arrivals[i].at - arrivals[i - 1].at).count());
  }
  return arrivals.size() < 2 ? -1 : longest - kFrameMs;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(Quiet);
  QApplication app(argc, argv);
  ControllerTerminal controller;
  controller.becomeTheProgramsPort();
  QTemporaryDir root;

  frmMain window;
  window.show();
  const QString show = QDir(root.path()).filePath(QStringLiteral("tens.seq"));
  {
    QFile file(show);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(bench::MakeShowText(std::vector<int>(50, kFrameMs))));
  }
  window.LoadSequence(show);
  if (!controller.waitForPackets(10, 3s)) {
    std::fprintf(stderr, "bench_stalls: nothing is playing\n");
    return 1;
  }
  std::printf("The lamps' longest stall (longest gap between packets less the frame's %d ms), %u cores\n\n", kFrameMs,
              std::thread::hardware_concurrency());

  struct Case {
    const char* name;
    std::function<void()> busy;
    bool targeted;
  };
  const QString ours = MakeFolder(root, QStringLiteral("ours"));
  const QString toolkit = MakeFolder(root, QStringLiteral("toolkit"));
  const QString refused = QDir(root.path()).filePath(QStringLiteral("long delay.seq"));
  {
    QFile file(refused);
    file.open(QIODevice::WriteOnly);
    file.write("@" + QByteArray(300000, '9') + "\n1\n1\n1\n");
  }
  const Case cases[] = {
      {"Load File's dialog on 3,000 files", [&] {
         QDir::setCurrent(ours);
         CloseModalsAfter(1500);
         QTimer::singleShot(0, [&] { QTest::mouseClick(window.cmdLoad, Qt::LeftButton); });
       }, true},
      {"the toolkit's defaults on 3,000 files", [&] {
         QDir::setCurrent(toolkit);
         CloseModalsAfter(1500);
         QTimer::singleShot(0, [&] { QFileDialog::getOpenFileName(&window, QString(), QString(), QString()); });
       }, false},
      {"a file refused for a 300,000-digit delay", [&] {
         CloseModalsAfter(1000);
         window.LoadSequence(refused);
       }, true},
  };
  bool allMet = true;
  std::printf("  %-44s %16s\n", "", "longest stall ms");
  for (const Case& c : cases) {
    const double stall = LongestStallMs(controller, c.busy, 1800);
    if (c.targeted) allMet = allMet && stall >= 0 && stall < kTargetMs;
    std::printf("  %-44s %16.1f%s\n", c.name, stall,
                c.targeted ? (stall >= 0 && stall < kTargetMs ? "   target < 50 ms met" : "   target < 50 ms MISSED") : "");
  }
  return allMet ? 0 : 2;
}
