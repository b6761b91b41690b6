// The built monitor as the system and run.sh treat it: asked to end, killed
// or crashing, it takes the Orvanelle it started with it; with its standard
// output or error a pipe nobody reads, it goes on to its window.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "monitor/monitor_messages.h"
#include "tests/support/process_files.h"

namespace {

// The one process whose parent is `parent`, or 0 while there is none.
qint64 ChildOf(qint64 parent) {
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // "pid (name) state ppid ...": the name may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toLongLong() == parent) return pid;
  }
  return 0;
}

// Gone, or ended and waiting for a parent that no longer reaps it.
bool Ended(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

std::unique_ptr<QProcess> StartProcess(const QString& program, const QStringList& arguments,
                                       const std::function<void()>& inChild = {}) {
  auto process = std::make_unique<QProcess>();
  if (inChild) process->setChildProcessModifier(inChild);
  process->start(program, arguments);
  EXPECT_TRUE(process->waitForStarted(5000));
  return process;
}

// The Orvanelle `monitor` started, once it plays into the monitor's terminal.
qint64 OrvanelleOf(QProcess& monitor) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.canReadLine(); }, 5000)) << "no terminal path came";
  const std::string terminal = monitor.readLine().trimmed().toStdString();
  qint64 orvanelle = 0;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (orvanelle = ChildOf(monitor.processId())) != 0; }, 5000))
      << "no Orvanelle was started";
  EXPECT_TRUE(QTest::qWaitFor([&] { return HasOpen(orvanelle, terminal); }, 10000))
      << "Orvanelle did not open " << terminal;
  return orvanelle;
}

TEST(MonitorEndingTest, HoweverTheMonitorIsEndedTheOrvanelleItStartedEnds) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    auto monitor = StartProcess(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), {QStringLiteral("--with-orvanelle")});
    const qint64 orvanelle = OrvanelleOf(*monitor);
    ASSERT_NE(orvanelle, 0);

    ::kill(static_cast<pid_t>(monitor->processId()), signal);
    ASSERT_TRUE(monitor->waitForFinished(10000));
    if (signal != SIGKILL) {
      EXPECT_EQ(monitor->exitStatus(), QProcess::NormalExit) << "the signal ended the monitor without its close";
      EXPECT_EQ(monitor->exitCode(), 128 + signal);
      EXPECT_TRUE(Ended(orvanelle)) << "the monitor closed before Orvanelle had ended";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(orvanelle); }, 10000)) << "Orvanelle plays on, orphaned";
    if (!Ended(orvanelle)) ::kill(static_cast<pid_t>(orvanelle), SIGKILL);
  }
}

// As after `orvanelle-monitor | head -c0`, or a log's tee that has ended.
TEST(MonitorEndingTest, AStandardOutputOrErrorNobodyReadsLeavesTheWindowUp) {
  struct Case {
    const char* name;
    int closed;               // the stream that is a pipe with no reader
    QStringList arguments;    // what makes the monitor write there at once
  };
  const Case cases[] = {
      {"standard output, where it names its terminal", STDOUT_FILENO, {}},
      {"standard error, where it says the port cannot be opened", STDERR_FILENO,
       {QStringLiteral("/dev/orvanelle-no-such-port")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int closed = c.closed;
    auto monitor = StartProcess(QStringLiteral(ORVANELLE_MONITOR_PROGRAM), c.arguments, [closed] {
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(126);
      ::close(ends[0]);
      ::dup2(ends[1], closed);
      ::close(ends[1]);
      ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    });
    QTest::qWait(1500);
    if (monitor->state() != QProcess::Running) {
      ADD_FAILURE() << "writing to a pipe nobody reads ended the monitor";
      continue;
    }
    ::kill(static_cast<pid_t>(monitor->processId()), SIGTERM);
    ASSERT_TRUE(monitor->waitForFinished(5000));
    EXPECT_EQ(monitor->exitStatus(), QProcess::NormalExit);
  }
}

// run.sh's demo, from the programs under test.
class LampsDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString build = QFileInfo(QStringLiteral(ORVANELLE_MONITOR_PROGRAM)).absolutePath();
    demo = StartProcess(QStringLiteral("bash"),
                        {QStringLiteral("-c"),
                         QStringLiteral("set -euo pipefail; source \"$0\"/scripts/lamps_demo.sh; "
                                        "play_into_lamps \"$1\""),
                         QStringLiteral(ORVANELLE_SOURCE_DIR), build});
    ASSERT_TRUE(QTest::qWaitFor([&] { return demo->canReadLine(); }, 10000)) << "the demo did not start";
    const QByteArray said = demo->readLine();
    const QByteArray before = "Playing into the lamp monitor on ";
    ASSERT_TRUE(said.startsWith(before)) << said.toStdString();
    const std::string terminal = said.mid(before.size(), said.indexOf(". Click") - before.size()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (monitor = ChildOf(demo->processId())) != 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (orvanelle = ChildOf(monitor)) != 0 && HasOpen(orvanelle, terminal); },
                                10000))
        << "Orvanelle does not play into " << terminal;
  }
  void TearDown() override {
    for (const qint64 pid : {orvanelle, monitor}) {
      if (pid != 0 && !Ended(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }

  std::unique_ptr<QProcess> demo;
  qint64 monitor = 0;
  qint64 orvanelle = 0;
};

TEST_F(LampsDemoTest, AKillOfTheScriptEndsBothQuietly) {
  ::kill(static_cast<pid_t>(demo->processId()), SIGTERM);
  ASSERT_TRUE(demo->waitForFinished(10000)) << "the script did not end";
  EXPECT_EQ(demo->exitCode(), 128 + SIGTERM);
  EXPECT_TRUE(Ended(monitor));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(orvanelle); }, 5000));
  EXPECT_FALSE(demo->readAllStandardError().contains("run.sh:")) << "an asked-for end is no crash";
}

TEST_F(LampsDemoTest, AMonitorThatCrashesIsSaidAndTakesOrvanelleWithIt) {
  // An abort, which a sanitizer's build also leaves to the system, where it would catch a SIGSEGV.
  ::kill(static_cast<pid_t>(monitor), SIGABRT);
  ASSERT_TRUE(demo->waitForFinished(10000)) << "the script did not end";
  EXPECT_EQ(demo->exitCode(), 128 + SIGABRT);
  EXPECT_TRUE(demo->readAllStandardError().contains(
      "run.sh: the lamp monitor ended unexpectedly (signal ABRT); Orvanelle, which played into it, ends with it\n"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(orvanelle); }, 10000)) << "Orvanelle plays on, orphaned";
}

TEST_F(LampsDemoTest, AnOrvanelleThatCrashesIsSaidAndTheMonitorListensOn) {
  ::kill(static_cast<pid_t>(orvanelle), SIGSEGV);
  QByteArray said;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        said += demo->readAllStandardError();
        return said.contains(monitor::ProgramSays(monitor::OrvanelleCrashedMessage()).c_str());
      },
      5000))
      << said.toStdString();
  EXPECT_EQ(demo->state(), QProcess::Running);
  ::kill(static_cast<pid_t>(demo->processId()), SIGTERM);
  ASSERT_TRUE(demo->waitForFinished(10000));
  EXPECT_TRUE(Ended(monitor));
}

}  // namespace
