// The real orvanelle window plays into the real orvanelle-monitor's
// pseudo-terminal, and the monitor's --dump shows exactly what the encoder
// makes of the file, in order, at the file's pace. Beside that, the built
// monitor's words when it cannot open its line or loses it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "device/port_messages.h"
#include "monitor/dump_printer.h"
#include "monitor/monitor_messages.h"
#include "monitor/pseudo_terminal.h"
#include "sequence/sequence_parser.h"
#include "tests/support/controller_terminal.h"
#include "tests/support/message_box_answerer.h"
#include "tests/support/process_files.h"
#include "ui/main_window.h"

namespace {

// Data bytes equal to 1 on purpose: the start byte cannot frame them alone.
const char kTwoFrames[] =
    "# two frames, the first full of start bytes\n"
    "@100\n"
    "00000001.00000001.00000001.00000001\n"
    "00000001.00000001.00000001.00000001\n"
    "00000001.00000001.00000001.00000001\n"
    "\n"
    "@200\n"
    "10000000.00000000.00000000.00000000\n"
    "00000000.00000000.11111111.00000000\n"
    "00000000.00000000.00000000.00000001\n";

const char kOneFrame[] =
    "@100\n"
    "11111111.11111111.11111111.11111111\n"
    "00000000.00000000.00000000.00000000\n"
    "11111111.11111111.11111111.11111111\n";

class Monitor {
 public:
  Monitor() {
    process_.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QStringLiteral("--dump")});
    EXPECT_TRUE(process_.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return process_.canReadLine(); }, 5000)) << "no terminal path came";
    path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
  }
  ~Monitor() {
    process_.kill();
    process_.waitForFinished();
  }

  QString path() const { return path_; }
  qint64 processId() const { return process_.processId(); }

  // Waits until `count` lines have come after the path.
  QStringList WaitForLines(int count) {
    (void)QTest::qWaitFor(
        [&] {
          while (process_.canReadLine()) lines_ << QString::fromLocal8Bit(process_.readLine()).trimmed();
          return lines_.size() >= count;
        },
        5000);
    return lines_;
  }
  QByteArray errors() { return process_.readAllStandardError(); }

 private:
  QProcess process_;
  QString path_;
  QStringList lines_;
};

struct Played {
  std::vector<std::string> packets;  // hex, as the dump shows them
  std::vector<int> delays;
};

Played Encode(const std::string& text) {
  const auto parsed = sequence::ParseSequence(text, {});
  const auto& frames = std::get<sequence::Sequence>(parsed).encoded;
  Played played;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    played.packets.push_back(monitor::PacketLine(0, frames[i].packet).substr(2));
    played.delays.push_back(frames[i].delayMs);
  }
  return played;
}

// Plays `text` until the dump holds `count` lines in all, then closes the window.
void Play(Monitor& monitor, const QString& file, int count) {
  MessageBoxAnswerer answerer;
  auto window = std::make_unique<frmMain>();
  window->show();
  window->LoadSequence(file);
  monitor.WaitForLines(count);
  EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST(MonitorDumpTest, ShowsEveryPacketOrvanellePlaysInOrderAtTheFramesPace) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("two.seq"));
  const QString second = dir.filePath(QStringLiteral("one.seq"));
  std::ofstream(first.toStdString()) << kTwoFrames;
  std::ofstream(second.toStdString()) << kOneFrame;

  Monitor monitor;
  ASSERT_TRUE(monitor.path().startsWith(QStringLiteral("/dev/"))) << monitor.path().toStdString();
  qputenv("ORVANELLE_PORT", monitor.path().toLocal8Bit());

  constexpr int kPlayed = 6;
  Play(monitor, first, kPlayed);
  // The window is closed, the terminal stays: a program started later plays into it too.
  Play(monitor, second, kPlayed + 2);
  const QStringList lines = monitor.WaitForLines(kPlayed + 2);
  ASSERT_GE(lines.size(), kPlayed + 2);

  const Played two = Encode(kTwoFrames);
  const Played one = Encode(kOneFrame);
  long long previousMs = 0;
  int framed[2] = {0, 0};
  for (int i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].toStdString());
    ASSERT_FALSE(lines[i].startsWith(QStringLiteral("malformed")));
    // A reader the machine held up leaves a packet unsure, but never frames it wrongly.
    QStringList fields = lines[i].split(QLatin1Char(' '));
    const bool unsure = fields[0] == QStringLiteral("unsure");
    if (unsure) {
      ASSERT_GE(fields.size(), 5);
      EXPECT_EQ(fields[2], QStringLiteral("13"));
      fields = QStringList{fields[1], fields[4].chopped(1)};
    }
    ASSERT_EQ(fields.size(), 2);
    const long long ms = fields[0].toLongLong();
    if (i < kPlayed) {
      const std::size_t frame = static_cast<std::size_t>(i) % two.packets.size();
      EXPECT_EQ(fields[1].toStdString(), two.packets[frame]) << "packet " << i;
      if (i == 0) {
        EXPECT_EQ(ms, 0);
      } else {
        const int delay = two.delays[(frame + two.packets.size() - 1) % two.packets.size()];
        EXPECT_GE(ms - previousMs, delay - 30) << "gap before packet " << i;
        EXPECT_LE(ms - previousMs, delay + 30) << "gap before packet " << i;
      }
    } else {
      EXPECT_EQ(fields[1].toStdString(), one.packets[0]) << "packet " << i;
    }
    if (!unsure) ++framed[i < kPlayed ? 0 : 1];
    previousMs = ms;
  }
  EXPECT_GE(framed[0], kPlayed - 2) << "framed as they came, but for a rare hold-up";
  EXPECT_GE(framed[1], 1);
  EXPECT_TRUE(monitor.errors().isEmpty());
}

// The reader sleeps on a quiet line and dates its waking by the system's
// record of its waits, which a stop does not touch. Bytes that came apart
// while the monitor was stopped (Ctrl+Z, SIGSTOP) are read together after
// it: a packet's two halves with a gap between them are unsure, never a
// packet; a packet alone before and after is framed.
TEST(MonitorDumpTest, BytesThatCameApartWhileTheMonitorWasStoppedAreNoPacket) {
  Monitor monitor;
  const int line = ::open(monitor.path().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(line, 0);
  const std::uint8_t packet[sequence::kPacketSize] = {sequence::kStartOfFrame, 0x80, 0, 0, 0, 0, 0x01};
  const auto send = [&](std::size_t from, std::size_t to) {
    ASSERT_EQ(::write(line, packet + from, to - from), static_cast<ssize_t>(to - from));
  };
  const auto stopped = [&] {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(monitor.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "T";
  };
  constexpr int kStops = 5;
  QTest::qWait(20);
  for (int i = 0; i < kStops; ++i) {
    send(0, sizeof packet);
    QTest::qWait(20);
    ::kill(static_cast<pid_t>(monitor.processId()), SIGSTOP);
    ASSERT_TRUE(QTest::qWaitFor(stopped, 2000));
    send(0, 6);
    QTest::qWait(10);
    send(6, sizeof packet);
    ::kill(static_cast<pid_t>(monitor.processId()), SIGCONT);
    QTest::qWait(30);
  }
  send(0, sizeof packet);
  ::close(line);
  const QStringList lines = monitor.WaitForLines(2 * kStops + 1);
  ASSERT_EQ(lines.size(), 2 * kStops + 1);
  const std::string hex = monitor::PacketLine(0, sequence::FramePacket{1, 0x80, 0, 0, 0, 0, 0x01}).substr(2);
  int framed = 0;
  for (int i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].toStdString());
    const bool unsure = lines[i].startsWith(QStringLiteral("unsure "));
    if (unsure) {
      EXPECT_EQ(lines[i].section(QLatin1Char(' '), 2, 4).toStdString(), "13 bytes " + hex + ":");
    } else {
      EXPECT_EQ(i % 2, 0) << "bytes that came apart were framed as a packet";
      EXPECT_EQ(lines[i].section(QLatin1Char(' '), 1).toStdString(), hex);
      ++framed;
    }
  }
  EXPECT_GE(framed, kStops - 1) << "a packet alone is framed, but for a rare hold-up";
}

// The port messages are Orvanelle's own, never the toolkit's.
TEST(MonitorDumpTest, RefusesWhatItCannotUseInTheProgramsWords) {
  // A running Orvanelle holds this one.
  ControllerTerminal controller;
  controller.becomeTheProgramsPort();
  auto window = std::make_unique<frmMain>();
  const QString held = QFileInfo(controller.path()).canonicalFilePath();

  struct Case {
    QStringList arguments;
    int status;
    QString firstLine;
  };
  const Case cases[] = {
      {{QStringLiteral("--dump"), QStringLiteral("/dev/orvanelle-no-such-port")},
       1,
       QStringLiteral("orvanelle-monitor: cannot open /dev/orvanelle-no-such-port: No such file or directory")},
      {{QStringLiteral("--dump"), held},
       1,
       QStringLiteral("orvanelle-monitor: cannot open %1: the port is in use by another program").arg(held)},
      {{QStringLiteral("--loud")},
       2,
       QStringLiteral("orvanelle-monitor: unknown option --loud (see orvanelle-monitor --help)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    QProcess process;
    process.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), c.arguments);
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    const QStringList errors = QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'));
    EXPECT_EQ(errors[0].toStdString(), c.firstLine.toStdString());
    if (c.status == 2) {
      EXPECT_TRUE(errors[1].startsWith(QStringLiteral("usage: orvanelle-monitor")));
    }
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
  }
}

// Without a display the monitor still answers its command line: it reads it
// before the toolkit, which needs one, starts.
TEST(MonitorDumpTest, HelpAndAMistakeAreAnsweredWithoutADisplay) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  const struct {
    const char* argument;
    int status;
  } cases[] = {{"--help", 0}, {"--loud", 2}};
  for (const auto& c : cases) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QString::fromLatin1(c.argument)});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.argument;
    EXPECT_EQ(process.exitCode(), c.status) << c.argument;
    const QString said =
        QString::fromLocal8Bit(c.status == 0 ? process.readAllStandardOutput() : process.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("usage: orvanelle-monitor"))) << c.argument << ": " << said.toStdString();
  }
}

// A named port is read through the serial port library, on a thread of its
// own. A pseudo-terminal by name (the end of a pair, a virtual null-modem)
// takes no line time: a packet it hands over whole, on its own, is framed,
// where a real line's 13 bytes handed over at once might hide a gap.
// TERM, INT or HUP end --dump as the loss of its line does: the port
// closed and its lock gone, so the next program is not refused it.
TEST(MonitorDumpTest, EndedByTheSystemTheDumpLetsGoOfItsPortAndItsLock) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    monitor::PseudoTerminal line;
    std::string error;
    ASSERT_TRUE(line.Create(error)) << error;
    const QString device = QString::fromStdString(line.path());
    QProcess monitor;
    monitor.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QStringLiteral("--dump"), device});
    ASSERT_TRUE(monitor.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpen(monitor.processId(), line.path()); }, 5000));
    ASSERT_EQ(device::PortHolder(device).kind, device::OpenProblem::kInUse) << "the monitor took no lock";
    // Once it handles the signal itself, as it does from its start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CatchesSignal(monitor.processId(), signal); }, 5000));
    ::kill(static_cast<pid_t>(monitor.processId()), signal);
    ASSERT_TRUE(monitor.waitForFinished(5000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(monitor.exitCode(), 128 + signal);
    const device::OpenProblem after = device::PortHolder(device);
    EXPECT_NE(after.kind, device::OpenProblem::kInUse);
    EXPECT_NE(after.kind, device::OpenProblem::kStaleLock) << "left its lock " << after.lockFile.toStdString();
  }
}

TEST(MonitorDumpTest, ANamedPseudoTerminalFramesAPacketHandedOverWhole) {
  monitor::PseudoTerminal line;
  std::string error;
  ASSERT_TRUE(line.Create(error)) << error;
  QProcess monitor;
  monitor.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM),
                {QStringLiteral("--dump"), QString::fromStdString(line.path())});
  ASSERT_TRUE(monitor.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpen(monitor.processId(), line.path()); }, 5000));
  QTest::qWait(20);

  const sequence::FramePacket packet = {sequence::kStartOfFrame, 0x80};
  ASSERT_EQ(::write(line.master(), packet.data(), packet.size()), static_cast<ssize_t>(packet.size()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.canReadLine(); }, 5000));
  EXPECT_EQ(QString::fromLocal8Bit(monitor.readLine()).toStdString(), monitor::PacketLine(0, packet) + "\n");
  monitor.kill();
  monitor.waitForFinished();
  EXPECT_TRUE(monitor.readAllStandardError().isEmpty());
}

// Orvanelle playing into one end of a pair of pseudo-terminals that socat
// joins, the monitor listening on the other by name: every packet framed,
// in order, at the frames' pace; unsure only where the machine held a read up.
TEST(MonitorDumpTest, FramesWhatOrvanellePlaysThroughAJoinedPairOfTerminals) {
  const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
  if (socat.isEmpty()) GTEST_SKIP() << "socat is not installed (scripts/setup.sh installs it for the tests)";
  QTemporaryDir dir;
  const QString played = dir.filePath(QStringLiteral("A")), listened = dir.filePath(QStringLiteral("B"));
  QProcess pair;
  const QString end = QStringLiteral("pty,raw,echo=0,link=");
  pair.start(socat, {end + played, end + listened});
  ASSERT_TRUE(pair.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(played) && QFileInfo::exists(listened); }, 5000));

  QProcess monitor;
  monitor.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QStringLiteral("--dump"), listened});
  ASSERT_TRUE(monitor.waitForStarted());
  const std::string terminal = QFileInfo(listened).canonicalFilePath().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpen(monitor.processId(), terminal); }, 5000));
  const QString file = dir.filePath(QStringLiteral("two.seq"));
  std::ofstream(file.toStdString()) << kTwoFrames;
  qputenv("ORVANELLE_PORT", played.toLocal8Bit());

  constexpr int kPlayed = 8;
  QStringList lines;
  {
    MessageBoxAnswerer answerer;
    auto window = std::make_unique<frmMain>();
    window->show();
    window->LoadSequence(file);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          while (monitor.canReadLine()) lines << QString::fromLocal8Bit(monitor.readLine()).trimmed();
          return lines.size() >= kPlayed;
        },
        10000))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(answerer.boxes().isEmpty());
  }
  const Played two = Encode(kTwoFrames);
  int framed = 0;
  for (int i = 0; i < kPlayed; ++i) {
    SCOPED_TRACE(lines[i].toStdString());
    const std::string expected = two.packets[static_cast<std::size_t>(i) % two.packets.size()];
    if (lines[i].startsWith(QStringLiteral("unsure"))) {
      EXPECT_EQ(lines[i].section(QLatin1Char(' '), 2, 4).toStdString(), "13 bytes " + expected + ":");
      continue;
    }
    EXPECT_EQ(lines[i].section(QLatin1Char(' '), 1).toStdString(), expected) << "packet " << i;
    ++framed;
  }
  EXPECT_GE(framed, kPlayed - 2) << "framed as they came, but for a rare hold-up";
  monitor.kill();
  monitor.waitForFinished();
  EXPECT_TRUE(monitor.readAllStandardError().isEmpty());
  pair.terminate();
  pair.waitForFinished();
}

// A line that goes away ends the monitor with status 1 and one whole line on
// stderr naming it, escaped: a name holding a terminal escape or a newline
// neither reaches the terminal raw nor splits the message.
TEST(MonitorDumpTest, ALostLineIsNamedEscapedOnOneLine) {
  auto line = std::make_unique<monitor::PseudoTerminal>();
  std::string error;
  ASSERT_TRUE(line->Create(error)) << error;
  QTemporaryDir dir;
  const std::string name = dir.path().toStdString() + "/red\x1b[31m\nline";
  ASSERT_EQ(::symlink(line->path().c_str(), name.c_str()), 0);
  QProcess monitor;
  monitor.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QStringLiteral("--dump"), QString::fromStdString(name)});
  ASSERT_TRUE(monitor.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpen(monitor.processId(), line->path()); }, 5000));
  line.reset();
  ASSERT_TRUE(monitor.waitForFinished(10000));
  EXPECT_EQ(monitor.exitCode(), 1);
  const std::string err = monitor.readAllStandardError().toStdString();
  ASSERT_EQ(err.rfind("orvanelle-monitor: lost " + dir.path().toStdString() + "/red", 0), 0u) << err;
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_NE(err.find(": " + monitor::LineEndedText() + "\n"), std::string::npos) << err;
}

// With a window, the same words also go in a box, and the monitor ends only
// once the user has read it: started from a menu, it has no terminal.
TEST(MonitorDumpTest, ALostLineInTheWindowIsToldInABoxBeforeTheMonitorEnds) {
  auto line = std::make_unique<monitor::PseudoTerminal>();
  std::string error;
  ASSERT_TRUE(line->Create(error)) << error;
  const std::string device = line->path();
  QProcess monitor;
  monitor.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QString::fromStdString(device)});
  ASSERT_TRUE(monitor.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasOpen(monitor.processId(), device); }, 5000));
  line.reset();
  monitor.setReadChannel(QProcess::StandardError);
  QByteArray err;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (err += monitor.readAll()).endsWith('\n'); }, 5000)) << err.toStdString();
  EXPECT_EQ(err.toStdString(), monitor::LostDeviceMessage(device, monitor::LineEndedText()) + "\n");
  EXPECT_FALSE(monitor.waitForFinished(500)) << "it ended without waiting for the box to be read";
  monitor.kill();
  monitor.waitForFinished();
}

// A dump whose output fails says so once, on stderr, and ends with status 1:
// the disk full from the first line, or the reader of its pipe gone after it.
TEST(MonitorDumpTest, EndsSayingSoWhenItsOutputCannotBeWritten) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("out"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  struct Case {
    const char* name;
    QString output;
    QString reason;
  };
  const Case cases[] = {
      {"disk full", QStringLiteral("/dev/full"), QStringLiteral("No space left on device")},
      {"pipe closed after the terminal's path", fifo, QStringLiteral("Broken pipe")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pipe's reader is there before the monitor opens its end, and is not
    // handed down to the monitor, which would then read its own output.
    const int reader =
        c.output == fifo ? ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    QProcess monitor;
    monitor.setStandardOutputFile(c.output);
    monitor.start(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QStringLiteral("--dump")});
    ASSERT_TRUE(monitor.waitForStarted());
    if (reader >= 0) {
      std::string path;
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            char byte;
            while (::read(reader, &byte, 1) == 1) {
              if (byte == '\n') return true;
              path += byte;
            }
            return false;
          },
          5000));
      ::close(reader);
      const int line = ::open(path.c_str(), O_WRONLY | O_NOCTTY);
      ASSERT_GE(line, 0) << path;
      QTest::qWait(10);
      const std::uint8_t packet[sequence::kPacketSize] = {sequence::kStartOfFrame};
      ASSERT_EQ(::write(line, packet, sizeof packet), static_cast<ssize_t>(sizeof packet));
      ::close(line);
    }
    ASSERT_TRUE(monitor.waitForFinished(5000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(monitor.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(monitor.readAllStandardError()).toStdString(),
              QStringLiteral("orvanelle-monitor: cannot write to standard output: %1; the dump ends here\n")
                  .arg(c.reason)
                  .toStdString());
  }
}

}  // namespace
