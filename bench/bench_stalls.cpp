// How late the lamps' packets go out while the window is busy with something else.
//
// Orvanelle plays frames of 10 ms while the window
//  - opens the open-file dialog on a folder of 3,000 files it has never
//    listed, and it is cancelled: the window's own dialog, beside the
//    toolkit's defaults (QFileDialog::getOpenFileName, which looks up every
//    file's type and icon, reading the start of every file whose name says
//    nothing);
//  - opens its dialog and a show is chosen in it: the file is read and its
//    box fills;
//  - is moved and resized over and over;
//  - has its box typed into;
//  - refuses a file with a 300,000-digit delay, and an 11 MB file whose last
//    frame is wrong, and their boxes come up;
//  - reads a show of 200,000 frames and fills its box.
// The figure is the latest any packet went out after its due time, as the
// player saw it when it had handed the packet on, over the action and the
// second after it. Every dialog case starts in a folder of its own, so no
// listing is cached by an earlier one. Before the show starts the dialog is
// opened once and cancelled, as a user's first Load File always comes
// before anything plays: a process's first file dialog loads the system's
// dialog libraries (under Wine that held every thread of the process up for
// 14 to 23 ms in most runs), and no show can be playing through that.
//
// On Linux the controller is a pseudo-terminal's end; elsewhere (under Wine)
// it is whatever serial port 1 or ORVANELLE_PORT leads to, and the player's
// timing is the same whether the port is there or not.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/sequence_text.h"
#include "bench/stall_controller.h"
#include "ui/main_window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr int kFrameMs = 10;
constexpr int kFolderFiles = 3000;
constexpr double kTargetMs = 5;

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

// In the dialog that is up after `ms`, chooses `path` as a user would.
void ChooseInDialogAfter(int ms, const QString& path) {
  QTimer::singleShot(ms, [path] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(path);
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
  });
}

// How late each packet went out, as the player tells it from its thread.
class Lateness {
 public:
  explicit Lateness(const device::FramePlayer& player) {
    QObject::connect(
        &player, &device::FramePlayer::frameSent, &anchor_,
        [this](std::size_t, Clock::time_point due) {
          const double late = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
          const std::lock_guard<std::mutex> lock(mutex_);
          worst_ = std::max(worst_, late);
          ++packets_;
        },
        Qt::DirectConnection);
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

 private:
  QObject anchor_;
  mutable std::mutex mutex_;
  double worst_ = 0;
  std::size_t packets_ = 0;
};

double WorstWhile(Lateness& lateness, const std::function<void()>& busy, int ms) {
  QTest::qWait(200);
  lateness.clear();
  busy();
  QTest::qWait(ms);
  return lateness.worstMs();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(Quiet);
  QApplication app(argc, argv);
  const std::unique_ptr<bench::StallController> controller = bench::StallController::Plug();
  QTemporaryDir root;

  frmMain window;
  window.show();
  Lateness lateness(window.player());
  const QString show = QDir(root.path()).filePath(QStringLiteral("tens.seq"));
  const QByteArray showText = QByteArray::fromStdString(bench::MakeShowText(std::vector<int>(50, kFrameMs)));
  WriteFile(show, showText);
  QDir::setCurrent(root.path());
  CloseModalsAfter(1000);
  QTimer::singleShot(0, [&] { QTest::mouseClick(window.cmdLoad, Qt::LeftButton); });
  QTest::qWait(1300);
  window.LoadSequence(show);
  QTest::qWait(300);
  if (lateness.worstMs() < 0) {
    std::fprintf(stderr, "bench_stalls: nothing is playing\n");
    return 1;
  }
  std::printf("The latest a packet of 10 ms frames went out after its due time, %u cores, controller: %s\n\n",
              std::thread::hardware_concurrency(), controller->name().c_str());

  const QString ours = MakeFolder(root, QStringLiteral("ours"));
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

  struct Case {
    const char* name;
    std::function<void()> busy;
    int runMs;
    bool targeted;
  };
  const Case cases[] = {
      {"Load File's dialog on 3,000 files, cancelled",
       [&] {
         QDir::setCurrent(ours);
         CloseModalsAfter(1500);
         QTimer::singleShot(0, [&] { QTest::mouseClick(window.cmdLoad, Qt::LeftButton); });
       },
       1800, true},
      {"the toolkit's defaults on 3,000 files",
       [&] {
         QDir::setCurrent(toolkit);
         CloseModalsAfter(1500);
         QTimer::singleShot(0, [&] { QFileDialog::getOpenFileName(&window, QString(), QString(), QString()); });
       },
       1800, false},
      {"Load File's dialog, a show chosen and read",
       [&] {
         QDir::setCurrent(chosenFolder);
         ChooseInDialogAfter(1000, chosen);
         CloseModalsAfter(1800);
         QTimer::singleShot(0, [&] { QTest::mouseClick(window.cmdLoad, Qt::LeftButton); });
       },
       2000, true},
      {"the window moved and resized for a second",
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
       1000, true},
      {"the box typed into for a second",
       [&] {
         window.txtInfo->setFocus();
         for (int i = 0; i < 20; ++i) QTest::keyClicks(window.txtInfo, QStringLiteral("a note on the show "), {}, 2);
       },
       1000, true},
      {"a file refused for a 300,000-digit delay",
       [&] {
         CloseModalsAfter(1000);
         window.LoadSequence(longDelay);
       },
       1800, true},
      {"an 11 MB file refused at its last frame",
       [&] {
         CloseModalsAfter(1000);
         window.LoadSequence(wrongAtTheEnd);
       },
       1800, true},
      {"a show of 200,000 frames read, its box filling",
       [&] {
         CloseModalsAfter(1000);
         window.LoadSequence(big);
       },
       2500, true},
  };
  bool allMet = true;
  std::printf("  %-48s %14s\n", "", "latest ms");
  for (const Case& c : cases) {
    const double worst = WorstWhile(lateness, c.busy, c.runMs);
    const bool met = worst >= 0 && worst < kTargetMs;
    if (c.targeted) allMet = allMet && met;
    std::printf("  %-48s %14.3f%s\n", c.name, worst,
                c.targeted ? (met ? "   target < 5 ms met" : "   target < 5 ms MISSED") : "");
    std::fflush(stdout);  // each case as it ends, also into a pipe
  }
  window.close();
  return allMet ? 0 : 2;
}
