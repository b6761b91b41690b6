#include "monitor/monitor_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "monitor/line_listener.h"
#include "monitor/monitor_messages.h"
#include "monitor/pseudo_terminal.h"
#include "sequence/frame_encoder.h"
#include "sequence/frame_record.h"
#include "tests/support/lock_files.h"
#include "tests/support/process_files.h"

namespace {

using monitor::LampPanel;

// Three data lines as a file has them: every row, group and end looks different.
const char* const kLines[] = {
    "10000000.00000001.00000000.11111111",
    "01010101.10101010.11110000.00001111",
    "00000000.00000000.00000000.00000011",
};

const char* const kDarkLines[] = {"0", "0", "0"};

sequence::FramePacket PacketOf(const char* const lines[3]) {
  const auto encoded =
      sequence::EncodeFrameRecord(sequence::MakeFrameRecord("@100", lines[0], lines[1], lines[2]), ".");
  return std::get<sequence::EncodedFrame>(encoded).packet;
}

// The program's end of the monitor's terminal.
class Sender {
 public:
  explicit Sender(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_NOCTTY)) {
    EXPECT_GE(fd_, 0) << path;
  }
  ~Sender() { ::close(fd_); }
  void Send(const void* bytes, std::size_t size) const {
    ASSERT_EQ(::write(fd_, bytes, size), static_cast<ssize_t>(size));
  }

 private:
  int fd_;
};

// Sends `packet` and waits until the window has framed `frames` packets in
// all; the time it was sent, or nothing when it never was framed. A monitor
// whose reader the machine held up says so, calling the packet unsure rather
// than framing it; then the packet is sent again, a few times at most.
std::optional<std::chrono::steady_clock::time_point> SendFramed(const Sender& program,
                                                                const sequence::FramePacket& packet,
                                                                const monitor::MonitorWindow& window, int frames) {
  const QString framed = QStringLiteral("Frames received: %1").arg(frames);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QString unsure = window.unsureLabel->text();
    program.Send(packet.data(), packet.size());
    const auto sent = std::chrono::steady_clock::now();
    (void)QTest::qWaitFor([&] { return window.framesLabel->text() == framed || window.unsureLabel->text() != unsure; });
    if (window.framesLabel->text() == framed) return sent;
  }
  return std::nullopt;
}

std::string Digits(const char* line) {
  std::string out;
  for (const char* c = line; *c; ++c) {
    if (*c != '.') out += *c;
  }
  out.resize(LampPanel::kColumns, '0');
  return out;
}

// The window as the screen has it.
QImage OnScreen(monitor::MonitorWindow& window) {
  QTest::qWait(3 * LampPanel::kRepaintGap);
  return window.screen()->grabWindow(window.winId()).toImage();
}

// Each lamp's centre lit or dark as its digit says, and the panel showing
// between groups of eight.
void CheckLamps(const monitor::MonitorWindow& window, const QImage& image, const char* const lines[3]) {
  const QPoint shift = window.lamps->mapTo(&window, QPoint());
  const LampPanel& lamps = *window.lamps;
  for (int row = 0; row < LampPanel::kRows; ++row) {
    const std::string digits = Digits(lines[row]);
    for (int column = 0; column < LampPanel::kColumns; ++column) {
      const QPoint centre = lamps.lampCentre(row, column).toPoint() + shift;
      ASSERT_TRUE(image.valid(centre)) << "row " << row << " lamp " << column << " is off the panel";
      if (column > 0) {
        EXPECT_GT(lamps.lampCentre(row, column).x(), lamps.lampCentre(row, column - 1).x() + 1);
      }
      const QColor want = digits[column] == '1' ? LampPanel::litColour() : LampPanel::darkColour();
      EXPECT_EQ(image.pixelColor(centre), want) << "row " << row << " lamp " << column << " at " << lamps.width();
    }
    for (int group = 1; group < LampPanel::kColumns / LampPanel::kGroup; ++group) {
      const int column = group * LampPanel::kGroup;
      const QPointF between = (lamps.lampCentre(row, column - 1) + lamps.lampCentre(row, column)) / 2;
      EXPECT_EQ(image.pixelColor(between.toPoint() + shift), LampPanel::backgroundColour())
          << "gap before lamp " << column;
    }
  }
}

// The window listening on a pseudo-terminal of its own, as the program sets
// it up; the listener ends first, so no read outlives the window.
struct ListeningWindow {
  monitor::PseudoTerminal terminal;
  monitor::MonitorWindow window;
  monitor::LineListener listener{window};
  std::string error;

  bool Listen() {
    if (!terminal.Create(error)) return false;
    listener.ListenOn(terminal.master());
    return true;
  }
};

TEST(MonitorWindowTest, LightsTheLampsOfTheFrameOnTheLineAndCountsWhatCame) {
  ListeningWindow listening;
  ASSERT_TRUE(listening.Listen()) << listening.error;
  monitor::PseudoTerminal& terminal = listening.terminal;
  monitor::MonitorWindow& window = listening.window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvanelle lamps"));

  QTest::qWait(5);  // the line is quiet before the first packet
  Sender program(terminal.path());
  const auto packet = PacketOf(kLines);
  const auto firstSent = SendFramed(program, packet, window, 1);
  ASSERT_TRUE(firstSent);

  // What the screen shows after the panel's own repaints, then at other sizes.
  for (const QSize size : {window.size(), QSize(1000, 260), QSize(520, 320)}) {
    window.resize(size);
    SCOPED_TRACE(size.width());
    CheckLamps(window, OnScreen(window), kLines);
  }

  // A second packet, then a stray byte.
  const auto dark = PacketOf(kDarkLines);
  const auto secondSent = SendFramed(program, dark, window, 2);
  ASSERT_TRUE(secondSent);
  const auto apart = std::chrono::duration_cast<std::chrono::milliseconds>(*secondSent - *firstSent);
  CheckLamps(window, OnScreen(window), kDarkLines);
  const int gap = window.gapLabel->text().section(QLatin1Char(' '), 2, 2).toInt();
  EXPECT_NEAR(gap, apart.count(), 15) << window.gapLabel->text().toStdString();
  EXPECT_EQ(window.rateLabel->text(), QStringLiteral("Packets per second: 2"));

  QTest::qWait(10);
  const std::uint8_t stray = 0xFE;
  program.Send(&stray, 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.malformedLabel->text().startsWith(QStringLiteral("Malformed packets: 1 ")); }));
  EXPECT_EQ(
      window.malformedLabel->text(),
      QStringLiteral("Malformed packets: 1 (last: 1 byte, the first byte after an idle line is not the start byte 1)"));
  EXPECT_EQ(window.framesLabel->text(), QStringLiteral("Frames received: 2"));

  // With the line quiet the rate falls to nothing.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window.rateLabel->text() == QStringLiteral("Packets per second: 0"); }, 2000));
}

// Counts the paints a widget gets.
class Paints : public QObject {
 public:
  explicit Paints(QWidget& widget) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// A hand-over's frames are painted once, in the turn that brought them once
// showWaiting says they are all in; frames that follow within a refresh
// wait for its end.
TEST(MonitorWindowTest, FramesHandedOverTogetherArePaintedOnceAndAtOnce) {
  LampPanel panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QTest::qWait(3 * LampPanel::kRepaintGap);  // the first showing's paints are over
  Paints paints(panel);
  LampPanel::FrameData frame{};
  const auto setLamp = [&](std::size_t byte, std::uint8_t bits) {
    frame[byte] = bits;
    panel.setFrame(frame);
  };

  setLamp(0, 0x80);
  setLamp(5, 0x01);
  EXPECT_EQ(paints.count, 0) << "painted before the hand-over's frames were all in";
  panel.showWaiting();
  EXPECT_EQ(paints.count, 1) << "not painted in the hand-over's own turn";
  EXPECT_TRUE(panel.isLit(0, 0));

  setLamp(11, 0x10);
  panel.showWaiting();
  EXPECT_EQ(paints.count, 1) << "painted again within a refresh";
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count > 1; }, 10 * LampPanel::kRepaintGap))
      << "a change within a refresh was never painted";
  QTest::qWait(2 * LampPanel::kRepaintGap);
  EXPECT_EQ(paints.count, 2) << "painted more than once for one change, or with nothing new";
}

// The window's thread busy (a long paint, a slow machine) while a packet is
// cut short and a good one follows: the line is read on its own thread, so
// the gap between them is seen, and nothing is run together.
TEST(MonitorWindowTest, ABusyWindowHoldsNoReadUp) {
  const auto packet = PacketOf(kLines);
  // Only where the machine itself held the reader up is a run left unsure; then it is tried afresh.
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    ListeningWindow listening;
    ASSERT_TRUE(listening.Listen()) << listening.error;
    monitor::PseudoTerminal& terminal = listening.terminal;
    monitor::MonitorWindow& window = listening.window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(5);

    std::thread program([&] {
      Sender sender(terminal.path());
      sender.Send(packet.data(), 7);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      sender.Send(packet.data(), packet.size());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the window's thread does nothing meanwhile
    program.join();

    QTest::qWait(300);
    if (window.unsureLabel->text() != QStringLiteral("Unsure: 0")) continue;
    EXPECT_EQ(window.framesLabel->text(), QStringLiteral("Frames received: 1"));
    EXPECT_EQ(window.malformedLabel->text(),
              QStringLiteral("Malformed packets: 1 (last: 7 bytes, the packet was cut short by an idle line)"));
    CheckLamps(window, OnScreen(window), kLines);
    return;
  }
  ADD_FAILURE() << "the reader was held up every time";
}

// A running process's environment's value of `name`.
QString EnvironmentOf(qint64 pid, const QByteArray& name) {
  QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  for (const QByteArray& entry : file.readAll().split('\0')) {
    if (entry.startsWith(name + '=')) return QString::fromLocal8Bit(entry.mid(name.size() + 1));
  }
  return QString();
}

// The built Orvanelle, started by the button on the monitor's own terminal,
// and how the two end.
TEST(MonitorWindowTest, StartsOrvanelleOnItsOwnTerminalAndTheyCloseTogether) {
  struct Case {
    const char* name;
    std::function<void(monitor::MonitorWindow&, pid_t)> end;
    bool monitorStays;
    QString said;
  };
  const Case cases[] = {
      {"the monitor closed", [](monitor::MonitorWindow& window, pid_t) { window.close(); }, false, QString()},
      {"Orvanelle closed", [](monitor::MonitorWindow&, pid_t pid) { ::kill(pid, SIGTERM); }, false, QString()},
      {"Orvanelle crashed", [](monitor::MonitorWindow&, pid_t pid) { ::kill(pid, SIGKILL); }, true,
       QString::fromStdString(monitor::OrvanelleCrashedMessage())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListeningWindow listening;
    ASSERT_TRUE(listening.Listen()) << listening.error;
    monitor::PseudoTerminal& terminal = listening.terminal;
    monitor::MonitorWindow& window = listening.window;
    window.orvanelle->setProgram(QStringLiteral(ORVANELLE_PROGRAM));
    window.setListeningOn(QString::fromStdString(terminal.path()), true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.startOrvanelleButton->isVisible());
    std::vector<std::pair<QProcess::ExitStatus, int>> ends;
    QObject::connect(window.orvanelle, &monitor::OrvanelleLauncher::ended, &window,
                     [&](bool, QProcess::ExitStatus status, int code) { ends.emplace_back(status, code); });

    QTest::mouseClick(window.startOrvanelleButton, Qt::LeftButton);
    ASSERT_TRUE(window.orvanelle->running());
    const auto pid = static_cast<pid_t>(window.orvanelle->processId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasOpen(pid, terminal.path()); }, 10000)) << "it never opened the line";
    EXPECT_EQ(EnvironmentOf(pid, "ORVANELLE_PORT").toStdString(), terminal.path());
    EXPECT_FALSE(window.startOrvanelleButton->isEnabled()) << "one Orvanelle at a time";
    EXPECT_EQ(window.orvanelleLabel->text().toStdString(), monitor::OrvanellePlayingMessage(terminal.path()));
    QTest::qWait(100);  // its window is up

    c.end(window, pid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.orvanelle->running(); }, 10000));
    ASSERT_EQ(ends.size(), 1u);
    if (c.monitorStays) {
      for (const QString& lock : LockFilesHeldBy(pid)) QFile::remove(lock);  // what the crash left behind
    } else {
      // Asked to end, either way, it closed as it does at a logout, releasing the port.
      EXPECT_EQ(ends[0], std::make_pair(QProcess::NormalExit, 128 + SIGTERM));
    }
    EXPECT_EQ(window.isVisible(), c.monitorStays);
    if (!c.said.isEmpty()) {
      EXPECT_EQ(window.orvanelleLabel->text().toStdString(), c.said.toStdString());
    }
    EXPECT_EQ(window.startOrvanelleButton->isEnabled(), c.monitorStays) << "it can be started again";
  }
}

TEST(MonitorWindowTest, CountsUnsureRunsApartFromMalformedOnes) {
  monitor::MonitorWindow window;
  window.show();
  window.Unsure({{}, 20, std::vector<std::uint8_t>(20, 1)});
  window.Unsure({{}, 1, {1}});
  const QString shown =
      QStringLiteral("Unsure: 2 (last: 1 byte, %1)").arg(QString::fromStdString(monitor::UnsureText()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.unsureLabel->text() == shown; }, 1000))
      << window.unsureLabel->text().toStdString();
  EXPECT_EQ(window.malformedLabel->text(), QStringLiteral("Malformed packets: 0"));
  EXPECT_EQ(window.framesLabel->text(), QStringLiteral("Frames received: 0"));
}

TEST(MonitorWindowTest, OffersOrvanelleOnlyOnItsOwnTerminalAndSaysWhyItCannotStart) {
  monitor::MonitorWindow window;
  window.setListeningOn(QStringLiteral("/dev/ttyUSB1"), false);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(window.startOrvanelleButton->isVisible()) << "Orvanelle goes on a port of its own there";

  const QString missing = QStringLiteral("/nonexistent/orvanelle");
  window.orvanelle->setProgram(missing);
  window.setListeningOn(QStringLiteral("/dev/pts/9"), true);
  ASSERT_TRUE(window.startOrvanelleButton->isVisible());
  QTest::mouseClick(window.startOrvanelleButton, Qt::LeftButton);
  EXPECT_EQ(window.orvanelleLabel->text().toStdString(), monitor::OrvanelleMissingMessage(missing.toStdString()));
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.startOrvanelleButton->isEnabled());
}

}  // namespace
